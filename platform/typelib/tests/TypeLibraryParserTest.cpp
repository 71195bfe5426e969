/*
 * Feeds short type library descriptions to ParseTypeLibrary and checks both of its outcomes. One
 * test parses a valid text and walks the resulting library, entries, members and parameters; the
 * parameterised test expects no library and an error containing a given piece of text. The
 * descriptions are put together from shared opening blocks plus the lines a case is about, so the
 * line numbers in the expected errors depend on how long those blocks are.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/typelib/TypeLibraryParser.h"

namespace {

using movrel::typelib::EntryKind;
using movrel::typelib::MemberKind;
using movrel::typelib::ParseTypeLibrary;

const std::string kHeader = "library L\n"
                            "    uuid {00000000-0000-4000-8000-000000000001}\n"
                            "    version 1.0\n"
                            "end\n";

TEST(TypeLibraryParser, ReadsEntriesMembersAndParameters)
{
    // The text mixes forms that are easy to break: escaped quotes, a trailing # comment, a
    // negative identifier, a hexadecimal enum value, and a parameter whose type is the interface
    // still being described.
    const auto parsed = ParseTypeLibrary(
        kHeader +
        "interface IThing : IDispatch\n"
        "    uuid {00000000-0000-4000-8000-000000000002}\n"
        "    flags dual oleautomation\n"
        "    helpstring \"A \\\"quoted\\\" thing\"   # comment\n"
        "    propget 7 Name([out, retval] BSTR* pName) : HRESULT\n"
        "    method -4 Items([in] long Index, [in, optional] VARIANT x, [out, retval] IThing** pp) : HRESULT\n"
        "end\n"
        "enum E\n    eA = -1\n    eB = 0x10\nend\n"
        "classid Extra {00000000-0000-4000-8000-000000000003}\n");
    // ASSERT rather than EXPECT, because the next line dereferences the result; on failure the
    // parser's error is printed.
    ASSERT_TRUE(parsed.library) << parsed.error;
    const auto& lib = *parsed.library;
    EXPECT_EQ(lib.library.name, "L");
    EXPECT_EQ(lib.library.majorVersion, 1);
    // Three items follow the library block but only two are entries: the classid line goes to
    // classIdentifiers instead. The assertion also guards the indexing below.
    ASSERT_EQ(lib.entries.size(), 2u);
    const auto& thing = lib.entries[0];
    EXPECT_EQ(thing.kind, EntryKind::Interface);
    EXPECT_EQ(thing.base, "IDispatch");
    EXPECT_TRUE(thing.HasFlag("dual"));
    // The parsed text has lost its enclosing quotes, the backslashes before the inner quotes and
    // the comment that followed it.
    EXPECT_EQ(thing.helpString, "A \"quoted\" thing");
    ASSERT_EQ(thing.members.size(), 2u);
    EXPECT_EQ(thing.members[0].kind, MemberKind::PropertyGet);
    EXPECT_EQ(thing.members[0].id, 7);
    const auto& items = thing.members[1];
    EXPECT_EQ(items.id, -4);
    ASSERT_EQ(items.parameters.size(), 3u);
    EXPECT_TRUE(items.parameters[0].in);
    EXPECT_TRUE(items.parameters[1].optional);
    EXPECT_TRUE(items.parameters[2].retval);
    EXPECT_EQ(items.parameters[2].type.ToString(), "IThing**");
    EXPECT_EQ(lib.entries[1].enumMembers[0].value, -1);
    // Written as 0x10 in the description, so this covers hexadecimal values, as the line before
    // covers negative ones.
    EXPECT_EQ(lib.entries[1].enumMembers[1].value, 16);
    ASSERT_EQ(lib.classIdentifiers.size(), 1u);
    EXPECT_EQ(lib.classIdentifiers[0].name, "Extra");
}

struct BadCase {
    // Becomes the last part of the test's name through the lambda at the end of the instantiation,
    // so it must be unique among the cases and hold only characters gtest accepts in a name, which
    // excludes spaces and hyphens.
    const char* name;
    std::string text;
    const char* error;  // the error must contain this
};

class TypeLibraryParserRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(TypeLibraryParserRefuses, WithTheLineAndTheReason)
{
    const auto parsed = ParseTypeLibrary(GetParam().text);
    EXPECT_FALSE(parsed.library);
    // A substring search, so a case can leave out the line number and give only the reason. An
    // empty expectation would match every message.
    EXPECT_NE(parsed.error.find(GetParam().error), std::string::npos) << parsed.error;
}

const std::string kIface = "interface I : IDispatch\n    uuid {00000000-0000-4000-8000-000000000002}\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, TypeLibraryParserRefuses,
    ::testing::Values(
        BadCase{"NoLibrary", "enum E\n  a = 1\nend\n", "line 1: the library block must come first"},
        BadCase{"Empty", "", "no library block"}, BadCase{"MissingEnd", kHeader + kIface, "missing 'end' of I"},
        BadCase{"BadGuid", "library L\n  uuid {1234}\nend\n", "line 2: malformed identifier"},
        BadCase{"NoLibraryUuid", "library L\n  version 1.0\nend\n", "the library has no uuid"},
        BadCase{"BadVersion", "library L\n  version 12\nend\n", "line 2: version must be MAJOR.MINOR"},
        BadCase{"UnknownKeyword", kHeader + "widget W\nend\n", "line 5: unknown block 'widget'"},
        BadCase{"UnknownFlag", kHeader + kIface + "    flags shiny\nend\n", "line 7: flag 'shiny' is not allowed"},
        BadCase{"UnknownType", kHeader + kIface + "    method 1 M([in] wibble x) : HRESULT\nend\n",
                "line 7: unknown or invalid type wibble"},
        BadCase{"NotHresult", kHeader + kIface + "    method 1 M() : long\nend\n", "line 7: M must return HRESULT"},
        BadCase{"RetvalNotLast",
                kHeader + kIface + "    method 1 M([out, retval] long* p, [in] long x) : HRESULT\nend\n",
                "must be the last"},
        BadCase{"OutByValue", kHeader + kIface + "    method 1 M([out, retval] long p) : HRESULT\nend\n",
                "unknown or invalid type long"},
        BadCase{"OptionalLong", kHeader + kIface + "    method 1 M([in, optional] long p) : HRESULT\nend\n",
                "only VARIANT parameters can be optional"},
        BadCase{"PropgetWithoutRetval", kHeader + kIface + "    propget 1 P() : HRESULT\nend\n",
                "a propget needs one [out, retval] parameter"},
        BadCase{"DuplicateId", kHeader + kIface + "    method 1 A() : HRESULT\n    method 1 B() : HRESULT\nend\n",
                "line 8: identifier 1 is already used by A"},
        BadCase{"NamesDifferOnlyInCase",
                kHeader + kIface + "    method 1 Name() : HRESULT\n    method 2 NAME() : HRESULT\nend\n",
                "NAME already has the identifier 1"},
        BadCase{"DuplicateEntry", kHeader + "enum E\n  a = 1\nend\nenum E\n  b = 1\nend\n", "a second entry named E"},
        BadCase{"DuplicateEnumMember", kHeader + "enum E\n  a = 1\nend\nenum F\n  a = 2\nend\n",
                "enumeration member a is defined twice"},
        BadCase{"SameGuidTwice",
                kHeader + "interface I : IUnknown\n  uuid {00000000-0000-4000-8000-000000000001}\nend\n",
                "I has the identifier of L"},
        BadCase{"UnknownBase", kHeader + "interface I : IMissing\n  uuid {00000000-0000-4000-8000-000000000002}\nend\n",
                "unknown base interface IMissing"},
        BadCase{"DualNotDispatch",
                kHeader + "interface I : IUnknown\n  uuid {00000000-0000-4000-8000-000000000002}\n  flags dual\nend\n",
                "a dual interface must derive from IDispatch"},
        BadCase{"ClassOfUnknown",
                kHeader +
                    "coclass C\n  uuid {00000000-0000-4000-8000-000000000002}\n  interface INone [default]\nend\n",
                "INone is not a known interface"},
        BadCase{"UnterminatedString", kHeader + kIface + "    helpstring \"open\nend\n", "line 7: unterminated string"},
        BadCase{"StringNotUtf8", kHeader + kIface + "    helpstring \"Gr\xC3(\"\nend\n",
                "line 7: a string that is not valid UTF-8"},
        BadCase{"HugeId", kHeader + kIface + "    method 99999999999 M() : HRESULT\nend\n",
                "member identifier out of range"},
        BadCase{"StrayCharacter", kHeader + kIface + "    method 1 M() : HRESULT;\nend\n", "unexpected character ';'"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

}  // namespace
