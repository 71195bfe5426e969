/*
 * Exercises the in-memory registry document through its public calls, with no file involved. Tests
 * build a document with PutClass, AddClassCategories, PutTypeLibrary and similar calls, or parse
 * one from literal text, and then query it. Many of them query a copy that has been written out
 * and parsed again, so a value that the document holds but does not serialise shows up as a
 * failure. Identifiers are expected to compare in one canonical form, whichever form the caller
 * used. Refused input is expected to leave the document unchanged, and malformed text to yield a
 * message that names the offending part.
 */
#include "platform/registry/RegistryDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace movrel::platform {
namespace {

// The identifiers here are already canonical, with braces and upper-case digits, so they can be
// compared directly with what the document returns. This one has no letters, so it looks the same
// in either case; kClassB is the one that shows whether lower case is converted.
const std::string kClassA = "{11111111-2222-3333-4444-555555555555}";
const std::string kClassB = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";
const std::string kLibrary = "{0F0E0D0C-0B0A-0908-0706-050403020100}";
const std::string kCategory1 = "{12345678-0000-0000-0000-000000000001}";
const std::string kCategory2 = "{12345678-0000-0000-0000-000000000002}";

// Builds a registration with a value in nearly every field, so that a round trip has something to
// lose. Both arguments are stored unchecked, which lets the refusal tests hand malformed ones to
// PutClass. An empty progId makes a class without a ProgID.
ClassRegistration ControlClass(const std::string& classId, const std::string& progId)
{
    ClassRegistration c;
    c.classId = classId;
    c.kind = ClassKind::Control;
    c.typeName = "Sample Control";
    c.progId = progId;
    c.modulePath = "/opt/sample/libsample.so";
    c.threadingModel = "Apartment";
    c.toolboxBitmap = 1024;
    c.miscStatus = 0x20091;
    // This is set unconditionally, so a test may dereference typeLibrary on the result without
    // checking it first.
    c.typeLibrary = TypeLibraryReference{kLibrary, 12, 0};
    return c;
}

// Passes the document through its text form, so that later checks see only what was really
// written. A parse failure is recorded with its message and an empty document is returned, which
// lets the calling test go on to its own checks.
RegistryDocument Reparsed(const RegistryDocument& document)
{
    std::string error;
    auto parsed = RegistryDocument::Parse(document.Serialize(), &error);
    EXPECT_TRUE(parsed) << error;
    return parsed ? *parsed : RegistryDocument();
}

// Braces must be present on both sides or on neither, and the result has both and upper-case
// digits: "aaaaaaaa-..." becomes "{AAAAAAAA-...}". The rejected texts each break one thing:
// nothing at all, one brace missing, a digit outside the hexadecimal range, a wrong separator,
// trailing text, or round brackets.
TEST(CanonicalIdentifier, AcceptsTheUsualFormsAndNothingElse)
{
    struct Case {
        const char* text;
        const char* canonical;  // nullptr: rejected
    } cases[] = {
        {"{11111111-2222-3333-4444-555555555555}", "{11111111-2222-3333-4444-555555555555}"},
        {"aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee", "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}"},
        {"{aBcDeF01-2345-6789-abcd-ef0123456789}", "{ABCDEF01-2345-6789-ABCD-EF0123456789}"},
        {"", nullptr},
        {"{11111111-2222-3333-4444-555555555555", nullptr},
        {"11111111-2222-3333-4444-555555555555}", nullptr},
        {"{11111111-2222-3333-4444-55555555555G}", nullptr},
        {"{11111111+2222-3333-4444-555555555555}", nullptr},
        {"{11111111-2222-3333-4444-555555555555}x", nullptr},
        {"(11111111-2222-3333-4444-555555555555)", nullptr},
    };
    for (const Case& c : cases) {
        const auto result = CanonicalIdentifier(c.text);
        // The expected text is wrapped in an optional, so an unexpected rejection compares as
        // unequal and is reported, where dereferencing an empty result would be undefined.
        if (c.canonical)
            EXPECT_EQ(result, std::optional<std::string>(c.canonical)) << c.text;
        else
            EXPECT_FALSE(result) << c.text;
    }
}

TEST(ProgIdRules, LetterFirstThenLettersDigitsDotsUnderscores)
{
    EXPECT_TRUE(IsValidProgId("VelquinReports12.Quarrin.1"));
    EXPECT_TRUE(IsValidProgId("A_b.C"));
    // The length limit is tested from both sides: 39 characters pass and 40 do not.
    EXPECT_TRUE(IsValidProgId(std::string(39, 'x')));
    EXPECT_FALSE(IsValidProgId(std::string(40, 'x')));
    EXPECT_FALSE(IsValidProgId(""));
    EXPECT_FALSE(IsValidProgId("1Sample"));
    EXPECT_FALSE(IsValidProgId("Sample Control"));
    // In memory this text is Sample/..\x, so it covers both slash characters, neither of which
    // belongs to the permitted set.
    EXPECT_FALSE(IsValidProgId("Sample/..\\x"));
}

// Checks the fields one by one after writing and parsing, because a key that is written under one
// name and read under another would only show up here.
TEST(RegistryDocument, ClassSurvivesTheRoundTripThroughText)
{
    RegistryDocument document;
    ASSERT_TRUE(document.PutClass(ControlClass(kClassA, "Sample.Control.1")));

    const auto found = Reparsed(document).FindClass(kClassA);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->kind, ClassKind::Control);
    EXPECT_EQ(found->typeName, "Sample Control");
    EXPECT_EQ(found->progId, "Sample.Control.1");
    EXPECT_EQ(found->modulePath, "/opt/sample/libsample.so");
    EXPECT_EQ(found->threadingModel, "Apartment");
    EXPECT_FALSE(found->insertable);
    EXPECT_EQ(found->toolboxBitmap, 1024);
    EXPECT_EQ(found->miscStatus, 0x20091u);
    // The reference is optional, so it has to be asserted before the three checks below
    // dereference it.
    ASSERT_TRUE(found->typeLibrary);
    EXPECT_EQ(found->typeLibrary->libraryId, kLibrary);
    EXPECT_EQ(found->typeLibrary->majorVersion, 12);
    EXPECT_EQ(found->typeLibrary->minorVersion, 0);
    // The ProgID mapping is looked up separately from the class entry, so finding progId in the
    // entry above does not prove that the mapping was written too.
    EXPECT_EQ(Reparsed(document).ClassIdForProgId("Sample.Control.1"), kClassA);
}

// The class is stored under a lower-case identifier without braces and must be found by the
// canonical form and by a lower-case one with braces. ClassIds shows that only one entry was made,
// under the canonical key. Text that is no identifier simply finds nothing.
TEST(RegistryDocument, FindsClassesByAnyFormOfTheirIdentifier)
{
    RegistryDocument document;
    ASSERT_TRUE(document.PutClass(ControlClass("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee", "")));
    EXPECT_TRUE(document.FindClass(kClassB));
    EXPECT_TRUE(document.FindClass("{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}"));
    EXPECT_EQ(document.ClassIds(), std::vector<std::string>{kClassB});
    EXPECT_FALSE(document.FindClass("not an id"));
}

// Each call gets one malformed argument and must return false. Comparing the serialised text
// before and after catches partial changes as well, such as a class entry added before its library
// identifier was checked.
TEST(RegistryDocument, RefusesInvalidInputAndChangesNothing)
{
    RegistryDocument document;
    const std::string before = document.Serialize();
    EXPECT_FALSE(document.PutClass(ControlClass("bad", "Sample.1")));
    EXPECT_FALSE(document.PutClass(ControlClass(kClassA, "Bad ProgID")));
    // The class identifier is valid and the ProgID is empty, so the library identifier set below
    // is the only possible reason for a refusal.
    ClassRegistration badLibrary = ControlClass(kClassA, "");
    badLibrary.typeLibrary->libraryId = "nope";
    EXPECT_FALSE(document.PutClass(badLibrary));
    // With a valid category this call would create an entry for the unregistered class, so the
    // final comparison also shows that the category is checked before that entry is made.
    EXPECT_FALSE(document.AddClassCategories(kClassA, CategoryRole::Implemented, {"nope"}));
    EXPECT_FALSE(document.PutTypeLibrary(TypeLibraryRegistration{"nope", 1, 0, 0, "", "", 0, "/x"}));
    EXPECT_EQ(document.Serialize(), before);
}

// The mapping is stored in the spelling used at registration, and lookups in all lower or all
// upper case must still reach it. The last check makes sure that a name differing in one character
// does not.
TEST(RegistryDocument, ProgIdsAreFoundIgnoringCase)
{
    RegistryDocument document;
    ASSERT_TRUE(document.PutClass(ControlClass(kClassA, "Sample.Control.1")));
    EXPECT_EQ(document.ClassIdForProgId("sample.control.1"), kClassA);
    EXPECT_EQ(document.ClassIdForProgId("SAMPLE.CONTROL.1"), kClassA);
    EXPECT_FALSE(document.ClassIdForProgId("Sample.Control.2"));
}

// Putting the same class again replaces its registration. If the first ProgID stayed mapped, a
// lookup by the old name would still lead to a class that no longer claims it.
TEST(RegistryDocument, ChangingTheProgIdDropsTheOldMapping)
{
    RegistryDocument document;
    ASSERT_TRUE(document.PutClass(ControlClass(kClassA, "Sample.Control.1")));
    ASSERT_TRUE(document.PutClass(ControlClass(kClassA, "Sample.Control.2")));
    EXPECT_FALSE(document.ClassIdForProgId("Sample.Control.1"));
    EXPECT_EQ(document.ClassIdForProgId("Sample.Control.2"), kClassA);
}

// The second class claims the same ProgID in another case, which must replace the mapping and not
// add a second one beside it. From then on the name belongs to kClassB, and what happens to
// kClassA must not affect it.
TEST(RegistryDocument, AProgIdTakenOverByAnotherClassMapsToTheNewOne)
{
    RegistryDocument document;
    ASSERT_TRUE(document.PutClass(ControlClass(kClassA, "Sample.Control.1")));
    ASSERT_TRUE(document.PutClass(ControlClass(kClassB, "sample.control.1")));
    EXPECT_EQ(document.ClassIdForProgId("Sample.Control.1"), kClassB);
    // Removing the first class with its old ProgID leaves the new owner's mapping.
    EXPECT_TRUE(document.RemoveClass(kClassA, "Sample.Control.1"));
    EXPECT_EQ(document.ClassIdForProgId("Sample.Control.1"), kClassB);
}

// RemoveClass drops a ProgID mapping only when the caller passes that ProgID. For kClassA both the
// entry and the name disappear. For kClassB the empty ProgID leaves "Sample.Other.1" mapped
// although the class itself can no longer be found, so a caller that wants both gone has to supply
// the name.
TEST(RegistryDocument, RemovingAClassWithOrWithoutItsProgId)
{
    RegistryDocument document;
    ASSERT_TRUE(document.PutClass(ControlClass(kClassA, "Sample.Control.1")));
    ASSERT_TRUE(document.PutClass(ControlClass(kClassB, "Sample.Other.1")));

    EXPECT_TRUE(document.RemoveClass(kClassA, "Sample.Control.1"));
    EXPECT_FALSE(document.FindClass(kClassA));
    EXPECT_FALSE(document.ClassIdForProgId("Sample.Control.1"));

    EXPECT_TRUE(document.RemoveClass(kClassB, ""));
    EXPECT_FALSE(document.FindClass(kClassB));
    EXPECT_EQ(document.ClassIdForProgId("Sample.Other.1"), kClassB);

    // kClassA was removed above, so there is no entry left and the call reports that by returning
    // false.
    EXPECT_FALSE(document.RemoveClass(kClassA, ""));
}

// Categories are added apart from the registration, so PutClass has to carry them over when it is
// called again for the same class. The list passed here names kCategory1 twice; the stored list
// holds it once, in the order of first appearance.
TEST(RegistryDocument, CategoriesOutliveReregistrationButNotRemoval)
{
    RegistryDocument document;
    ASSERT_TRUE(document.PutClass(ControlClass(kClassA, "")));
    ASSERT_TRUE(document.AddClassCategories(kClassA, CategoryRole::Implemented, {kCategory1, kCategory2, kCategory1}));
    ASSERT_TRUE(document.PutClass(ControlClass(kClassA, "")));
    EXPECT_EQ(Reparsed(document).FindClass(kClassA)->implementedCategories,
              (std::vector<std::string>{kCategory1, kCategory2}));

    ASSERT_TRUE(document.RemoveClassCategories(kClassA, CategoryRole::Implemented, {kCategory1}));
    EXPECT_EQ(document.FindClass(kClassA)->implementedCategories, std::vector<std::string>{kCategory2});

    // Removal discards the categories together with the entry, so registering the class afterwards
    // starts with none. Only an uninterrupted entry keeps them.
    ASSERT_TRUE(document.RemoveClass(kClassA, ""));
    ASSERT_TRUE(document.PutClass(ControlClass(kClassA, "")));
    EXPECT_TRUE(document.FindClass(kClassA)->implementedCategories.empty());
}

// Categories may arrive before the class is registered. The document then holds an entry with
// categories but no module path, so finding a class does not by itself mean that it has a module.
// Removing the last category removes that entry too.
TEST(RegistryDocument, CategoriesOfAnUnregisteredClassMakeABareEntryThatGoesWithThem)
{
    RegistryDocument document;
    ASSERT_TRUE(document.AddClassCategories(kClassA, CategoryRole::Implemented, {kCategory1}));
    const auto bare = document.FindClass(kClassA);
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->modulePath.empty());
    EXPECT_EQ(bare->implementedCategories, std::vector<std::string>{kCategory1});

    ASSERT_TRUE(document.RemoveClassCategories(kClassA, CategoryRole::Implemented, {kCategory1}));
    EXPECT_FALSE(document.FindClass(kClassA));
    // kClassB never had an entry. Removing a category that is not there counts as success, unlike
    // RemoveClass, which returns false for an absent class.
    EXPECT_TRUE(document.RemoveClassCategories(kClassB, CategoryRole::Implemented, {kCategory1}));
}

// One class holds a different category in each role, and neither may appear in the other list,
// even after parsing. The bare entry lasts as long as either list has something in it: removing
// the implemented category leaves it in place, and removing the required one as well makes it
// disappear.
TEST(RegistryDocument, RequiredAndImplementedCategoriesAreKeptApart)
{
    RegistryDocument document;
    ASSERT_TRUE(document.AddClassCategories(kClassA, CategoryRole::Implemented, {kCategory1}));
    ASSERT_TRUE(document.AddClassCategories(kClassA, CategoryRole::Required, {kCategory2}));
    auto found = Reparsed(document).FindClass(kClassA);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->implementedCategories, std::vector<std::string>{kCategory1});
    EXPECT_EQ(found->requiredCategories, std::vector<std::string>{kCategory2});

    ASSERT_TRUE(document.RemoveClassCategories(kClassA, CategoryRole::Implemented, {kCategory1}));
    ASSERT_TRUE(document.FindClass(kClassA)) << "still holds a required category";
    EXPECT_TRUE(document.FindClass(kClassA)->implementedCategories.empty());
    ASSERT_TRUE(document.RemoveClassCategories(kClassA, CategoryRole::Required, {kCategory2}));
    EXPECT_FALSE(document.FindClass(kClassA));
}

// Each description belongs to a pair of category and locale. Asking for 0x40C, which was never
// stored, gives nothing, so there is no fallback to another locale. RemoveCategory takes no locale
// and drops the category as a whole.
TEST(RegistryDocument, CategoryDescriptionsPerLocale)
{
    RegistryDocument document;
    ASSERT_TRUE(document.PutCategoryDescription(kCategory1, 0x409, "Safe things"));
    ASSERT_TRUE(document.PutCategoryDescription(kCategory1, 0x407, "Sichere Dinge"));
    const RegistryDocument reparsed = Reparsed(document);
    EXPECT_EQ(reparsed.CategoryDescription(kCategory1, 0x409), std::optional<std::string>("Safe things"));
    EXPECT_EQ(reparsed.CategoryDescription(kCategory1, 0x407), std::optional<std::string>("Sichere Dinge"));
    EXPECT_FALSE(reparsed.CategoryDescription(kCategory1, 0x40C));
    EXPECT_FALSE(document.PutCategoryDescription("nope", 0x409, "x"));
    ASSERT_TRUE(document.RemoveCategory(kCategory1));
    EXPECT_FALSE(document.CategoryDescription(kCategory1, 0x409));
}

// A type library is keyed by identifier, major and minor version, and locale. The initialisers
// list those four first, then help string, help directory, flags and module path. Two locales of
// version 12.0 have different modules, which shows that the second did not overwrite the first,
// while version 11.2 is stored under locale 0.
TEST(RegistryDocument, TypeLibrariesByVersionAndLocale)
{
    RegistryDocument document;
    ASSERT_TRUE(document.PutTypeLibrary({kLibrary, 12, 0, 0x409, "Sample Library 12.0", "", 2, "/opt/a.so"}));
    ASSERT_TRUE(document.PutTypeLibrary({kLibrary, 12, 0, 0x407, "Sample Library 12.0", "", 2, "/opt/b.so"}));
    ASSERT_TRUE(document.PutTypeLibrary({kLibrary, 11, 2, 0, "Old", "/opt/help", 0, "/opt/old.so"}));

    const RegistryDocument reparsed = Reparsed(document);
    const auto english = reparsed.FindTypeLibrary(kLibrary, 12, 0, 0x409);
    ASSERT_TRUE(english);
    EXPECT_EQ(english->helpString, "Sample Library 12.0");
    EXPECT_EQ(english->flags, 2u);
    EXPECT_EQ(english->modulePath, "/opt/a.so");
    EXPECT_EQ(reparsed.FindTypeLibrary(kLibrary, 12, 0, 0x407)->modulePath, "/opt/b.so");
    EXPECT_EQ(reparsed.FindTypeLibrary(kLibrary, 11, 2, 0)->helpDirectory, "/opt/help");
    EXPECT_TRUE(reparsed.FindTypeLibrary(kLibrary, 12, 0, 0)) << "locale 0 finds any locale";
    // The version must match exactly, so 12.0 does not answer for 12.1. A locale other than 0 must
    // match exactly as well.
    EXPECT_FALSE(reparsed.FindTypeLibrary(kLibrary, 12, 1, 0x409));
    EXPECT_FALSE(reparsed.FindTypeLibrary(kLibrary, 12, 0, 0x40C));

    EXPECT_TRUE(document.RemoveTypeLibrary(kLibrary, 12, 0, 0x407));
    EXPECT_FALSE(document.FindTypeLibrary(kLibrary, 12, 0, 0x407));
    EXPECT_TRUE(document.FindTypeLibrary(kLibrary, 12, 0, 0x409));

    // Only locale 0x409 of version 12.0 is left at this point, since 0x407 was removed above.
    // Version 11.2 must survive, because the wildcard covers locales and not versions, and a
    // repeated removal finds nothing and returns false.
    EXPECT_TRUE(document.RemoveTypeLibrary(kLibrary, 12, 0, 0)) << "locale 0 removes every locale";
    EXPECT_FALSE(document.FindTypeLibrary(kLibrary, 12, 0, 0x409));
    EXPECT_TRUE(document.FindTypeLibrary(kLibrary, 11, 2, 0));
    EXPECT_FALSE(document.RemoveTypeLibrary(kLibrary, 12, 0, 0));
}

// Members that the code has no field for must survive a change, both at the top level ("note") and
// inside a class entry ("vendorExtra"). PutClass therefore has to update the existing entry of
// kClassA and may not replace it with a fresh one.
TEST(RegistryDocument, KeepsWhatItDoesNotKnow)
{
    const std::string text = R"({
        "format": "movrel-registry", "version": 1, "note": "kept",
        "classes": { "{11111111-2222-3333-4444-555555555555}":
                     { "kind": "control", "inprocServer": "/x.so", "vendorExtra": [1, 2] } }
    })";
    std::string error;
    auto document = RegistryDocument::Parse(text, &error);
    ASSERT_TRUE(document) << error;
    ASSERT_TRUE(document->PutClass(ControlClass(kClassA, "Sample.Control.1")));
    const std::string written = document->Serialize();
    // The search includes the blank after the colon, so it depends on the layout that Serialize
    // uses as well as on the content.
    EXPECT_NE(written.find("\"note\": \"kept\""), std::string::npos) << written;
    EXPECT_NE(written.find("vendorExtra"), std::string::npos) << written;
}

// The text has neither braces around its identifiers nor a format or version, and must still
// parse. Class keys, category lists and the targets of ProgIDs all have to be converted; if one of
// them were missed, the lookups with canonical identifiers would fail.
TEST(RegistryDocument, CanonicalisesIdentifiersWrittenByHand)
{
    const std::string text = R"({ "classes": { "11111111-2222-3333-4444-555555555555": { "kind": "class",
        "implementedCategories": ["12345678-0000-0000-0000-000000000001"] } },
        "progIds": { "Sample.1": "11111111-2222-3333-4444-555555555555" } })";
    std::string error;
    auto document = RegistryDocument::Parse(text, &error);
    ASSERT_TRUE(document) << error;
    EXPECT_TRUE(document->FindClass(kClassA));
    EXPECT_EQ(document->FindClass(kClassA)->implementedCategories, std::vector<std::string>{kCategory1});
    EXPECT_EQ(document->ClassIdForProgId("Sample.1"), kClassA);
}

// An empty text, one of white space only and an empty object all give a document without classes
// and not an error.
TEST(RegistryDocument, EmptyTextIsAnEmptyRegistry)
{
    for (const char* text : {"", "  \n", "{}"}) {
        std::string error;
        auto document = RegistryDocument::Parse(text, &error);
        ASSERT_TRUE(document) << text << ": " << error;
        EXPECT_TRUE(document->ClassIds().empty());
    }
}

// A higher version number is not a parse error: the document can be read, and IsFromNewerFormat
// tells the caller about it. Version 1 is not marked, and the second text also shows that the
// format member may be absent.
TEST(RegistryDocument, ANewerFormatIsReadButMarked)
{
    std::string error;
    auto document = RegistryDocument::Parse(R"({"format": "movrel-registry", "version": 2})", &error);
    ASSERT_TRUE(document) << error;
    EXPECT_TRUE(document->IsFromNewerFormat());
    EXPECT_FALSE(RegistryDocument::Parse(R"({"version": 1})", &error)->IsFromNewerFormat());
}

// Each text has one defect, and the message must point to it. Some sit just past a limit:
// 4294967296 is 2^32, one more than 32 bits can hold, and 70000 does not fit in 16 bits. The
// "twice" case writes one identifier with and without braces, which become the same key once
// canonicalised. The locale "409" fails because it lacks the 0x prefix.
TEST(RegistryDocument, MalformedDocumentsAreRejectedWithTheReason)
{
    // The quotes are part of the value, so that it can be joined into the texts below either as a
    // key or as a string value.
    const std::string a = "\"{11111111-2222-3333-4444-555555555555}\"";
    // These are strings and not character pointers because many of the texts are joined with +,
    // and a pointer into such a temporary would dangle before the loop runs.
    struct Case {
        std::string text;
        std::string reason;  // a part of the message
    } cases[] = {
        {"{\"classes\": {", "not valid JSON"},
        {"[1, 2]", "JSON object"},
        {"\"text\"", "not valid JSON"},
        {R"({"format": "something else"})", "format"},
        {R"({"version": 0})", "version"},
        {R"({"version": "1"})", "version"},
        {R"({"classes": []})", "classes"},
        {R"({"classes": {"not-an-id": {}}})", "classes/not-an-id"},
        {"{\"classes\": {" + a + ": 5}}", "expected an object"},
        {"{\"classes\": {" + a + ": {}, \"11111111-2222-3333-4444-555555555555\": {}}}", "twice"},
        {"{\"classes\": {" + a + ": {\"kind\": \"gadget\"}}}", "kind"},
        {"{\"classes\": {" + a + ": {\"typeName\": 7}}}", "typeName"},
        {"{\"classes\": {" + a + ": {\"inprocServer\": null}}}", "inprocServer"},
        {"{\"classes\": {" + a + ": {\"insertable\": 1}}}", "insertable"},
        {"{\"classes\": {" + a + ": {\"toolboxBitmap\": 1.5}}}", "toolboxBitmap"},
        {"{\"classes\": {" + a + ": {\"miscStatus\": -1}}}", "miscStatus"},
        {"{\"classes\": {" + a + ": {\"miscStatus\": 4294967296}}}", "miscStatus"},
        {"{\"classes\": {" + a + ": {\"typeLibrary\": {\"id\": \"x\", \"version\": \"1.0\"}}}}", "typeLibrary/id"},
        {"{\"classes\": {" + a + ": {\"typeLibrary\": {\"id\": " + a + ", \"version\": \"1\"}}}}",
         "typeLibrary/version"},
        {"{\"classes\": {" + a + ": {\"implementedCategories\": [\"x\"]}}}", "implementedCategories"},
        {"{\"classes\": {" + a + ": {\"implementedCategories\": {}}}}", "implementedCategories"},
        {R"({"progIds": {"Sample.1": 12}})", "progIds/Sample.1"},
        {R"({"progIds": []})", "progIds"},
        {"{\"typeLibraries\": {" + a + ": {\"twelve\": {}}}}", "twelve"},
        {"{\"typeLibraries\": {" + a + ": {\"12.0\": {\"locales\": {\"409\": \"/x\"}}}}}", "409"},
        {"{\"typeLibraries\": {" + a + ": {\"12.0\": {\"locales\": {\"0x409\": 3}}}}}", "module path"},
        {"{\"typeLibraries\": {" + a + ": {\"12.0\": {\"flags\": \"2\"}}}}", "flags"},
        {"{\"typeLibraries\": {" + a + ": {\"70000.0\": {}}}}", "70000.0"},
        {"{\"classes\": {" + a + ": {\"requiredCategories\": [1]}}}", "requiredCategories"},
        {R"({"categories": []})", "categories"},
        {R"({"categories": {"x": {}}})", "categories/x"},
        {"{\"categories\": {" + a + ": {\"0x0409\": 5}}}", "description"},
        {"{\"categories\": {" + a + ": {\"en\": \"x\"}}}", "locale"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(RegistryDocument::Parse(c.text, &error)) << c.text;
        // Only a part of the message is required, usually the path to the bad member, so the
        // wording around it can change without breaking the test.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
    }
}

}  // namespace
}  // namespace movrel::platform
