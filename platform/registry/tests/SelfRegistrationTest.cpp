/*
 * Exercises the registration functions against a real file on disk. Before it calls a registration
 * function, a test creates a TemporaryRegistry, which points an environment variable at an unused
 * path; the functions take no path argument and still work on that file. The checks then read back
 * through the Find functions, the parsed document or the raw file contents. Failures show as a
 * false return with a text in LastRegistrationFailure, which is why many assertions stream it. The
 * last test needs no registry and instead maps addresses back to the module files that hold them.
 */
#include "platform/registry/SelfRegistration.h"

#include "platform/registry/RegistryFaults.h"

#include "TemporaryRegistry.h"
#include "TestModuleInterface.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <functional>
#include <memory>

namespace movrel::platform {
namespace {

using testing::TemporaryRegistry;

constexpr GUID kLibrary{0xFC513444, 0xA3B4, 0x4F90, {0xBD, 0x3E, 0x15, 0xF4, 0x18, 0x88, 0xBA, 0xB2}};
constexpr CLSID kControl{0x6E508861, 0x9DAE, 0x428C, {0x8A, 0x22, 0xE1, 0x30, 0x29, 0x08, 0x24, 0xC4}};
constexpr CLSID kPage{0x11E0D199, 0x4D14, 0x4A65, {0xB9, 0xE3, 0x1A, 0x49, 0x38, 0x73, 0xB0, 0xD5}};
// The two categories differ only in their last byte, so a comparison that stopped short of the
// whole GUID would take them for one.
constexpr GUID kCategoryA{0x12345678, 0x0000, 0x0000, {0, 0, 0, 0, 0, 0, 0, 1}};
constexpr GUID kCategoryB{0x12345678, 0x0000, 0x0000, {0, 0, 0, 0, 0, 0, 0, 2}};
const std::string kModule = "/opt/sample/libsample.so";
// The first half of a surrogate pair. With no second half after it the string is not valid UTF-16
// and has no UTF-8 form.
constexpr char16_t kLoneSurrogate = 0xD800;

// A description that registers successfully as it stands. Tests that need a variation change a
// field of their own copy.
ControlClassDescription SampleControl()
{
    ControlClassDescription d;
    d.classId = kControl;
    d.progId = "Sample.Control.1";
    // U+00E9 lies outside ASCII, so the name shows whether the text is really converted from
    // UTF-16 to UTF-8 on its way to the file.
    d.typeName = u"Sample Control \u00E9t\u00E9";
    d.toolboxBitmapId = 1024;
    d.registrationFlags = kRegisterApartmentThreading;
    d.miscStatus = 0x20091;
    d.typeLibraryId = kLibrary;
    d.typeLibraryMajorVersion = 12;
    d.typeLibraryMinorVersion = 0;
    d.modulePath = kModule;
    return d;
}

TEST(SelfRegistration, TypeLibraryIsRecordedWithEveryParameter)
{
    TemporaryRegistry registry;
    ASSERT_TRUE(RegisterTypeLibrary(kLibrary, 12, 0, 0x409, u"Sample Library 12.0", kModule, 2, "/opt/help"))
        << LastRegistrationFailure();
    // The lookup repeats the ID, both version numbers and the locale used for registration; the
    // values compared below are the ones that are not part of this key.
    const auto library = FindRegisteredTypeLibrary(kLibrary, 12, 0, 0x409);
    ASSERT_TRUE(library);
    EXPECT_EQ(library->libraryId, com::GuidToString(kLibrary));
    EXPECT_EQ(library->helpString, "Sample Library 12.0");
    EXPECT_EQ(library->helpDirectory, "/opt/help");
    EXPECT_EQ(library->flags, 2u);
    EXPECT_EQ(library->modulePath, kModule);
}

TEST(SelfRegistration, TypeLibraryUnregisteredWithLocaleZeroIsGoneInEveryLocale)
{
    TemporaryRegistry registry;
    ASSERT_TRUE(RegisterTypeLibrary(kLibrary, 12, 0, 0x409, u"Sample", kModule));
    // The entry was made under locale 0x409, yet removal with locale 0 must take it away, as the
    // lookup under 0x409 then shows.
    ASSERT_TRUE(UnregisterTypeLibrary(kLibrary, 12, 0, 0)) << LastRegistrationFailure();
    EXPECT_FALSE(FindRegisteredTypeLibrary(kLibrary, 12, 0, 0x409));
    // Removal is repeatable: an absent entry counts as success, so uninstalling twice does not
    // fail.
    EXPECT_TRUE(UnregisterTypeLibrary(kLibrary, 12, 0, 0)) << "removing what is not there succeeds";
}

TEST(SelfRegistration, ControlClassIsRecordedWithEveryParameter)
{
    TemporaryRegistry registry;
    ASSERT_TRUE(RegisterControlClass(SampleControl())) << LastRegistrationFailure();
    const auto found = FindRegisteredClass(kControl);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->kind, ClassKind::Control);
    EXPECT_EQ(found->progId, "Sample.Control.1");
    // Each U+00E9 becomes the two bytes C3 A9. The escape \xA9 ends before the "t" because that is
    // not a hexadecimal digit; a letter from a to f there would be read into the escape.
    EXPECT_EQ(found->typeName, "Sample Control \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(found->toolboxBitmap, 1024);
    EXPECT_EQ(found->threadingModel, "Apartment");
    EXPECT_FALSE(found->insertable);
    EXPECT_EQ(found->miscStatus, 0x20091u);
    // An assertion rather than an expectation, because the next lines dereference the optional and
    // must not run when it is empty.
    ASSERT_TRUE(found->typeLibrary);
    EXPECT_EQ(found->typeLibrary->libraryId, com::GuidToString(kLibrary));
    EXPECT_EQ(found->typeLibrary->majorVersion, 12);
    EXPECT_EQ(found->modulePath, kModule);
    // Checks the opposite direction, from ProgID to class ID, which the lookup by class ID above
    // does not cover.
    EXPECT_EQ(registry.Document().ClassIdForProgId("Sample.Control.1"), com::GuidToString(kControl));
}

TEST(SelfRegistration, RegistrationFlagsGiveThreadingModelAndInsertable)
{
    TemporaryRegistry registry;
    ControlClassDescription d = SampleControl();
    // Assigned, not combined with the sample's flag, so apartment threading is no longer requested
    // and the threading model must come back empty.
    d.registrationFlags = kRegisterInsertable;
    ASSERT_TRUE(RegisterControlClass(d));
    EXPECT_EQ(FindRegisteredClass(kControl)->threadingModel, "");
    EXPECT_TRUE(FindRegisteredClass(kControl)->insertable);
}

TEST(SelfRegistration, RefusesBadInputAndWritesNothing)
{
    TemporaryRegistry registry;
    // Each case spoils one field of an otherwise valid description, so a refusal can be traced to
    // that field.
    struct Case {
        const char* what;
        std::function<void(ControlClassDescription&)> spoil;
    } cases[] = {
        {"ProgID with a blank", [](ControlClassDescription& d) { d.progId = "Sample Control"; }},
        {"ProgID starting with a digit", [](ControlClassDescription& d) { d.progId = "1Sample"; }},
        {"relative module path", [](ControlClassDescription& d) { d.modulePath = "libsample.so"; }},
        {"empty module path", [](ControlClassDescription& d) { d.modulePath.clear(); }},
        {"unknown flags", [](ControlClassDescription& d) { d.registrationFlags = 0x80; }},
        {"type name with a lone surrogate", [](ControlClassDescription& d) { d.typeName += kLoneSurrogate; }},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that the damage of one case does not carry over and hide
        // whether the next is refused for its own reason.
        ControlClassDescription d = SampleControl();
        c.spoil(d);
        EXPECT_FALSE(RegisterControlClass(d)) << c.what;
        EXPECT_FALSE(LastRegistrationFailure().empty()) << c.what;
    }
    // The path rule holds for the other entry points too: neither "relative.so" nor "./lib.so"
    // starts at the root.
    EXPECT_FALSE(RegisterPropertyPageClass(kPage, u"Page", "relative.so"));
    EXPECT_FALSE(RegisterTypeLibrary(kLibrary, 1, 0, 0, u"Lib", "./lib.so"));
    const std::u16string broken = u"Sample " + std::u16string(1, kLoneSurrogate);
    EXPECT_FALSE(RegisterPropertyPageClass(kPage, broken, kModule));
    EXPECT_FALSE(RegisterTypeLibrary(kLibrary, 1, 0, 0, broken, kModule));
    EXPECT_FALSE(RegisterCategoryDescription(kCategoryA, 0x409, broken));
    // Matches the exact text of the latest failure, so the category call has to stay directly
    // before it.
    EXPECT_EQ(LastRegistrationFailure(), "category description is not valid UTF-16");
    // TemporaryRegistry makes the directory but not the file. Its absence here therefore shows
    // that none of the refused calls above wrote anything.
    EXPECT_FALSE(std::filesystem::exists(registry.Path()));
}

TEST(SelfRegistration, PropertyPageHasNoProgId)
{
    TemporaryRegistry registry;
    ASSERT_TRUE(RegisterPropertyPageClass(kPage, u"Sample Property Page", kModule)) << LastRegistrationFailure();
    const auto found = FindRegisteredClass(kPage);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->kind, ClassKind::PropertyPage);
    EXPECT_EQ(found->typeName, "Sample Property Page");
    EXPECT_EQ(found->progId, "");
    // The caller passes no threading flag for a property page; the apartment model is recorded
    // regardless.
    EXPECT_EQ(found->threadingModel, "Apartment");
    EXPECT_EQ(found->modulePath, kModule);
}

TEST(SelfRegistration, UnregisteringAClassWithItsProgIdRemovesBoth)
{
    TemporaryRegistry registry;
    ASSERT_TRUE(RegisterControlClass(SampleControl()));
    // Gives the class a category first, so the removal is tried on an entry that has more than its
    // basic registration.
    ASSERT_TRUE(RegisterClassCategories(kControl, CategoryRole::Implemented, &kCategoryA, 1));
    ASSERT_TRUE(UnregisterClass(kControl, "Sample.Control.1")) << LastRegistrationFailure();
    EXPECT_FALSE(FindRegisteredClass(kControl));
    EXPECT_FALSE(registry.Document().ClassIdForProgId("Sample.Control.1"));
    EXPECT_TRUE(UnregisterClass(kControl, "Sample.Control.1")) << "removing what is not there succeeds";
}

TEST(SelfRegistration, UnregisteringAClassWithoutProgIdLeavesProgIds)
{
    TemporaryRegistry registry;
    ASSERT_TRUE(RegisterControlClass(SampleControl()));
    ASSERT_TRUE(UnregisterClass(kControl));
    EXPECT_FALSE(FindRegisteredClass(kControl));
    // Without a ProgID argument only the class goes. The ProgID still resolves to a class ID for
    // which no class is registered, so callers that want both gone must pass it.
    EXPECT_TRUE(registry.Document().ClassIdForProgId("Sample.Control.1"));
}

TEST(SelfRegistration, CategoriesAreAddedOnceAndRemoved)
{
    TemporaryRegistry registry;
    ASSERT_TRUE(RegisterControlClass(SampleControl()));
    const GUID both[] = {kCategoryA, kCategoryB};
    ASSERT_TRUE(RegisterClassCategories(kControl, CategoryRole::Implemented, both, 2));
    // Category A is already present from the call before. The call succeeds and the list stays A,
    // B instead of becoming A, B, A.
    ASSERT_TRUE(RegisterClassCategories(kControl, CategoryRole::Implemented, &kCategoryA, 1));
    EXPECT_EQ(FindRegisteredClass(kControl)->implementedCategories,
              (std::vector<std::string>{com::GuidToString(kCategoryA), com::GuidToString(kCategoryB)}));

    ASSERT_TRUE(UnregisterClassCategories(kControl, CategoryRole::Implemented, &kCategoryA, 1));
    EXPECT_EQ(FindRegisteredClass(kControl)->implementedCategories,
              std::vector<std::string>{com::GuidToString(kCategoryB)});
    // A null array is refused when the count promises an element, but accepted with a count of
    // zero, where there is nothing to read.
    EXPECT_FALSE(RegisterClassCategories(kControl, CategoryRole::Implemented, nullptr, 1));
    EXPECT_TRUE(RegisterClassCategories(kControl, CategoryRole::Implemented, nullptr, 0));
}

TEST(SelfRegistration, ReRegisteringAClassKeepsItsCategories)
{
    TemporaryRegistry registry;
    ASSERT_TRUE(RegisterControlClass(SampleControl()));
    ASSERT_TRUE(RegisterClassCategories(kControl, CategoryRole::Implemented, &kCategoryA, 1));
    // The second registration must update the class entry in place; replacing it wholesale would
    // drop the category added in between.
    ASSERT_TRUE(RegisterControlClass(SampleControl()));
    EXPECT_EQ(FindRegisteredClass(kControl)->implementedCategories,
              std::vector<std::string>{com::GuidToString(kCategoryA)});
}

// Each step can be made to fail, as the module's failure paths need; a failed
// step leaves the registry file exactly as it was.
TEST(SelfRegistration, EveryStepFailsUnderItsInjectedFaultAndChangesNothing)
{
    // Pairs an operation to fail with a step that would otherwise alter the registry prepared in
    // the loop below. The last case fails the file write instead, reached through an
    // unregistration whose own operation is left alone.
    struct Case {
        RegistryOperation operation;
        const char* what;
        std::function<bool()> step;
    } cases[] = {
        {RegistryOperation::RegisterTypeLibrary, "register type library",
         [] { return RegisterTypeLibrary(kLibrary, 12, 0, 0x409, u"Other", "/opt/other.so"); }},
        {RegistryOperation::UnregisterTypeLibrary, "unregister type library",
         [] { return UnregisterTypeLibrary(kLibrary, 12, 0, 0); }},
        {RegistryOperation::RegisterClass, "register control",
         [] {
             // The new type name differs from the stored one, so a write that happened despite the
             // fault would show in the comparison of contents.
             ControlClassDescription d = SampleControl();
             d.typeName = u"Changed";
             return RegisterControlClass(d);
         }},
        {RegistryOperation::RegisterClass, "register property page",
         [] { return RegisterPropertyPageClass(kPage, u"Changed", kModule); }},
        {RegistryOperation::UnregisterClass, "unregister class", [] { return UnregisterClass(kControl); }},
        {RegistryOperation::RegisterCategories, "register categories",
         [] { return RegisterClassCategories(kControl, CategoryRole::Implemented, &kCategoryB, 1); }},
        {RegistryOperation::UnregisterCategories, "unregister categories",
         [] { return UnregisterClassCategories(kControl, CategoryRole::Implemented, &kCategoryA, 1); }},
        {RegistryOperation::WriteFile, "any write", [] { return UnregisterClass(kControl); }},
    };
    for (const Case& c : cases) {
        TemporaryRegistry registry;
        ASSERT_TRUE(RegisterTypeLibrary(kLibrary, 12, 0, 0x409, u"Sample", kModule));
        ASSERT_TRUE(RegisterControlClass(SampleControl()));
        ASSERT_TRUE(RegisterPropertyPageClass(kPage, u"Page", kModule));
        ASSERT_TRUE(RegisterClassCategories(kControl, CategoryRole::Implemented, &kCategoryA, 1));
        const std::string before = registry.Contents();

        // Armed only after the setup, which uses some of the same operations and would fail
        // itself. The fault must also end with each pass: the first case fails
        // RegisterTypeLibrary, which the setup of the second case needs to succeed.
        ScopedRegistryFault fault(c.operation);
        EXPECT_FALSE(c.step()) << c.what;
        EXPECT_FALSE(LastRegistrationFailure().empty()) << c.what;
        // Compares the whole text of the file, so even a rewrite with the same meaning but another
        // layout would be noticed.
        EXPECT_EQ(registry.Contents(), before) << c.what;
    }
}

TEST(SelfRegistration, AFaultCanLetEarlierRunsSucceed)
{
    TemporaryRegistry registry;
    // The count of 1 lets one run through. Controls and property pages share the RegisterClass
    // operation, so the control uses up that run and both page registrations after it fail.
    ScopedRegistryFault fault(RegistryOperation::RegisterClass, 1);
    EXPECT_TRUE(RegisterControlClass(SampleControl()));
    EXPECT_FALSE(RegisterPropertyPageClass(kPage, u"Page", kModule));
    EXPECT_FALSE(RegisterPropertyPageClass(kPage, u"Page", kModule));
    EXPECT_TRUE(FindRegisteredClass(kControl));
    EXPECT_FALSE(FindRegisteredClass(kPage));
}

TEST(SelfRegistration, AMalformedRegistryFailsEveryStepAndStaysAsItWas)
{
    TemporaryRegistry registry;
    // Cut off after the colon, so the text cannot parse as JSON.
    const std::string broken = "{ \"classes\": ";
    registry.Write(broken);
    EXPECT_FALSE(RegisterTypeLibrary(kLibrary, 12, 0, 0x409, u"Sample", kModule));
    EXPECT_NE(LastRegistrationFailure().find("not valid JSON"), std::string::npos) << LastRegistrationFailure();
    EXPECT_FALSE(RegisterControlClass(SampleControl()));
    // Unregistering an absent class succeeds elsewhere, but here it must fail: an unreadable
    // registry is not treated as an empty one.
    EXPECT_FALSE(UnregisterClass(kControl, "Sample.Control.1"));
    EXPECT_FALSE(UnregisterTypeLibrary(kLibrary, 12, 0, 0));
    EXPECT_FALSE(FindRegisteredClass(kControl));
    EXPECT_EQ(registry.Contents(), broken);
}

// Resolves symbolic links so that paths can be compared as text. A path that cannot be resolved
// gives an empty string.
std::string RealPath(const char* path)
{
    // With a null buffer realpath allocates the result with malloc, hence free as the deleter. It
    // returns null on failure, and unique_ptr then skips the deleter.
    std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path, nullptr), &::free);
    return resolved ? resolved.get() : "";
}

TEST(SelfRegistration, ModuleFileContainingFindsTheLibraryAndTheProgram)
{
    void* handle = ::dlopen(MOVREL_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(handle) << ::dlerror();
    const void* entry = ::dlsym(handle, "DllGetClassObject");
    ASSERT_TRUE(entry);
    // Has to run before dlclose, since the entry address may no longer belong to a loaded module
    // afterwards.
    EXPECT_EQ(ModuleFileContaining(entry), RealPath(MOVREL_TEST_MODULE));
    ::dlclose(handle);

    // Static, so that it lies within the program's own image; an ordinary local would be on the
    // stack, which belongs to no module file.
    static const int inThisProgram = 0;
    EXPECT_EQ(ModuleFileContaining(&inThisProgram), RealPath("/proc/self/exe"));
}

}  // namespace
}  // namespace movrel::platform
