// DllRegisterServer and DllUnregisterServer against a registry of the test's
// own, run in this process so that registry faults can be injected.
#include "module/MovrelModule.h"

#include "automation/MovrelIdentifiers.h"
#include "platform/registry/ComponentCategories.h"
#include "platform/registry/RegistryFaults.h"
#include "platform/registry/SelfRegistration.h"
#include "platform/registry/tests/TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unistd.h>
#include <vector>

namespace movrel::module {
namespace {

using movrel::platform::ClassKind;
using movrel::platform::FindRegisteredClass;
using movrel::platform::FindRegisteredTypeLibrary;
using movrel::platform::RegistryOperation;
using movrel::platform::ScopedRegistryFault;
using movrel::platform::testing::TemporaryRegistry;

// The tests call the two entry points directly and read the outcome back through the lookup
// functions or the parsed registry document. Together they pin down the order of work: registering
// writes the type library, the control class, the property page and then the two categories, while
// unregistering takes away the categories, then the type library, then the classes. A failing type
// library or class step ends the call with its own code, whereas category failures do not change
// the result. A scoped fault makes one kind of operation fail, and its optional count lets that
// many calls succeed first.
const std::string kControlId = com::GuidToString(CLSID_VQuarrin);
const std::string kScripting = com::GuidToString(CATID_SafeForScripting);
const std::string kInitializing = com::GuidToString(CATID_SafeForInitializing);

// The module code is linked into this test program, so the program is the
// file that registers itself.
std::string ThisProgram()
{
    // readlink does not terminate what it writes, so the string is built from the returned length.
    // On failure the length is -1 and the result is empty.
    char buffer[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

bool TypeLibraryRegistered()
{
    return FindRegisteredTypeLibrary(LIBID_MOVRELLib, 12, 0, 0x409).has_value();
}

// A class that is not registered and a class without categories both give an empty list. Tests
// that expect an empty list therefore also check that the class itself is there.
std::vector<std::string> ControlCategories()
{
    const auto control = FindRegisteredClass(CLSID_VQuarrin);
    return control ? control->implementedCategories : std::vector<std::string>();
}

class ModuleRegistration : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees entries left by another.
    TemporaryRegistry registry;
};

TEST_F(ModuleRegistration, RegistersTheTypeLibraryWithItsAttributes)
{
    ASSERT_EQ(DllRegisterServer(), S_OK) << movrel::platform::LastRegistrationFailure();
    const auto library = FindRegisteredTypeLibrary(LIBID_MOVRELLib, 12, 0, 0x409);
    ASSERT_TRUE(library);
    EXPECT_EQ(library->helpString, "Velquin Quarrin Library 12.0");
    EXPECT_EQ(library->flags, 2u) << "the library describes a control";
    EXPECT_EQ(library->helpDirectory, "");
    // The module path is that of the running program, because the code that registers itself is
    // linked into it.
    EXPECT_EQ(library->modulePath, ThisProgram());
}

TEST_F(ModuleRegistration, RegistersTheControlClassWithItsParameters)
{
    ASSERT_EQ(DllRegisterServer(), S_OK);
    const auto control = FindRegisteredClass(CLSID_VQuarrin);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->kind, ClassKind::Control);
    EXPECT_EQ(control->typeName, "VQuarrin Control");
    EXPECT_EQ(control->progId, "VelquinReports12.Quarrin.1");
    EXPECT_EQ(control->modulePath, ThisProgram());
    EXPECT_EQ(control->threadingModel, "Apartment");
    EXPECT_FALSE(control->insertable);
    EXPECT_EQ(control->toolboxBitmap, 1024);
    EXPECT_EQ(control->miscStatus, 0x20091u);
    ASSERT_TRUE(control->typeLibrary);
    // The class names its type library by identifier and version, and these must match the
    // library's own registration (12.0) for the two entries to belong together.
    EXPECT_EQ(control->typeLibrary->libraryId, com::GuidToString(LIBID_MOVRELLib));
    EXPECT_EQ(control->typeLibrary->majorVersion, 12);
    EXPECT_EQ(control->typeLibrary->minorVersion, 0);
    // Checks the opposite direction, from ProgID to class. The document gives identifiers as text,
    // hence the comparison with the GuidToString form.
    EXPECT_EQ(registry.Document().ClassIdForProgId("VelquinReports12.Quarrin.1"), kControlId);
}

TEST_F(ModuleRegistration, RegistersThePropertyPageWithoutAProgId)
{
    ASSERT_EQ(DllRegisterServer(), S_OK);
    const auto page = FindRegisteredClass(CLSID_VQuarrinPropPage);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->kind, ClassKind::PropertyPage);
    EXPECT_EQ(page->typeName, "VQuarrin Property Page");
    EXPECT_EQ(page->progId, "");
    EXPECT_EQ(page->modulePath, ThisProgram());
    // The lookup by ProgID must find nothing, which the page's empty progId field alone would not
    // prove.
    EXPECT_FALSE(registry.Document().ClassIdForProgId("VQUARRIN.VQuarrinPropPage.1"));
}

TEST_F(ModuleRegistration, MarksTheControlSafeForScriptingAndInitializing)
{
    ASSERT_EQ(DllRegisterServer(), S_OK);
    // Comparing vectors also checks the order, scripting before initializing, which is the order
    // of the two registration calls.
    EXPECT_EQ(ControlCategories(), (std::vector<std::string>{kScripting, kInitializing}));
    const auto page = FindRegisteredClass(CLSID_VQuarrinPropPage);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->implementedCategories.empty());
}

TEST_F(ModuleRegistration, FieldDefinitionAndRangeClassesAreNotRegistered)
{
    ASSERT_EQ(DllRegisterServer(), S_OK);
    EXPECT_FALSE(FindRegisteredClass(CLSID_IDBFIELDDEF));
    EXPECT_FALSE(FindRegisteredClass(CLSID_IDBFIELDRANGE));
    // Two entries, the control and its property page, so no further class has slipped in under
    // another identifier.
    EXPECT_EQ(registry.Document().ClassIds().size(), 2u);
}

TEST_F(ModuleRegistration, RegisteringTwiceGivesTheSameRegistry)
{
    ASSERT_EQ(DllRegisterServer(), S_OK);
    // Compares the complete text of the registry, which would also show a duplicated or reordered
    // entry that the lookups could miss.
    const std::string once = registry.Contents();
    ASSERT_EQ(DllRegisterServer(), S_OK);
    EXPECT_EQ(registry.Contents(), once);
}

TEST_F(ModuleRegistration, UnregisteringRemovesEverythingItRegistered)
{
    ASSERT_EQ(DllRegisterServer(), S_OK);
    ASSERT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_FALSE(TypeLibraryRegistered());
    EXPECT_FALSE(FindRegisteredClass(CLSID_VQuarrin));
    EXPECT_FALSE(FindRegisteredClass(CLSID_VQuarrinPropPage));
    const auto document = registry.Document();
    EXPECT_TRUE(document.ClassIds().empty());
    EXPECT_FALSE(document.ClassIdForProgId("VelquinReports12.Quarrin.1"));
}

// Removing an absent type library, class or category counts as success, so unregistering can be
// repeated without an error.
TEST_F(ModuleRegistration, UnregisteringWhatIsNotRegisteredSucceeds)
{
    EXPECT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_TRUE(registry.Document().ClassIds().empty());
}

TEST_F(ModuleRegistration, UnregisteringLeavesOtherRegistrationsAlone)
{
    movrel::platform::ControlClassDescription other;
    other.classId = {0x0D1B7A4E, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}};
    other.progId = "Other.Control.1";
    other.typeName = u"Other";
    other.modulePath = "/opt/other/libother.so";
    ASSERT_TRUE(movrel::platform::RegisterControlClass(other));
    ASSERT_EQ(DllRegisterServer(), S_OK);
    ASSERT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_TRUE(FindRegisteredClass(other.classId));
    // Three classes were registered at the peak, this one and the module's two; only this one may
    // remain.
    EXPECT_EQ(registry.Document().ClassIds().size(), 1u);
}

// Failures: each failing step gives its code, and what the steps before it
// did stays done.

TEST_F(ModuleRegistration, TypeLibraryFailureRegistersNothing)
{
    // The fault lasts until the end of the scope, so it covers the call below. Because the type
    // library is the first step, nothing at all gets written.
    ScopedRegistryFault fault(RegistryOperation::RegisterTypeLibrary);
    EXPECT_EQ(DllRegisterServer(), SELFREG_E_TYPELIB);
    EXPECT_FALSE(TypeLibraryRegistered());
    EXPECT_TRUE(registry.Document().ClassIds().empty());
}

TEST_F(ModuleRegistration, ClassFailureKeepsTheTypeLibraryAndRegistersNoCategory)
{
    ScopedRegistryFault fault(RegistryOperation::RegisterClass);
    EXPECT_EQ(DllRegisterServer(), SELFREG_E_CLASS);
    EXPECT_TRUE(TypeLibraryRegistered());
    EXPECT_FALSE(FindRegisteredClass(CLSID_VQuarrin));
    EXPECT_FALSE(FindRegisteredClass(CLSID_VQuarrinPropPage));
    // Categories belong to a class entry, so trying them after the class step failed could have
    // left an entry holding nothing else. The empty list shows that they are not tried.
    EXPECT_TRUE(registry.Document().ClassIds().empty()) << "not even a bare category entry";
}

TEST_F(ModuleRegistration, PropertyPageFailureKeepsTheControlClassWithoutCategories)
{
    // The count of 1 lets the first class registration through and fails the second, which is the
    // property page. The call ends there, so the control never gets its categories.
    ScopedRegistryFault fault(RegistryOperation::RegisterClass, 1);  // the control succeeds
    EXPECT_EQ(DllRegisterServer(), SELFREG_E_CLASS);
    EXPECT_TRUE(TypeLibraryRegistered());
    EXPECT_TRUE(FindRegisteredClass(CLSID_VQuarrin));
    EXPECT_FALSE(FindRegisteredClass(CLSID_VQuarrinPropPage));
    EXPECT_TRUE(ControlCategories().empty());
}

TEST_F(ModuleRegistration, CategoryFailuresAreIgnored)
{
    ScopedRegistryFault fault(RegistryOperation::RegisterCategories);
    EXPECT_EQ(DllRegisterServer(), S_OK);
    EXPECT_TRUE(FindRegisteredClass(CLSID_VQuarrin));
    // Both category calls have to fail for the list to stay empty: without a count the fault
    // applies to each matching call, not just to the first.
    EXPECT_TRUE(ControlCategories().empty());
}

TEST_F(ModuleRegistration, EachCategoryIsRegisteredOnItsOwn)
{
    ScopedRegistryFault fault(RegistryOperation::RegisterCategories, 1);  // the second fails
    EXPECT_EQ(DllRegisterServer(), S_OK);
    // Only scripting remains, since it is registered first and the count of 1 spares it. The two
    // categories are thus separate calls, and the failure of one does not undo the other.
    EXPECT_EQ(ControlCategories(), std::vector<std::string>{kScripting});
}

TEST_F(ModuleRegistration, MalformedRegistryFailsAtTheTypeLibraryAndStaysAsItWas)
{
    registry.Write("this is not a registry");
    EXPECT_EQ(DllRegisterServer(), SELFREG_E_TYPELIB);
    // Unregistering starts with the categories, but their failure is ignored, so the first error
    // to be reported is the type library's.
    EXPECT_EQ(DllUnregisterServer(), SELFREG_E_TYPELIB);
    EXPECT_EQ(registry.Contents(), "this is not a registry");
}

TEST_F(ModuleRegistration, TypeLibraryUnregistrationFailureKeepsTheClassesButNotTheCategories)
{
    ASSERT_EQ(DllRegisterServer(), S_OK);
    // Created after registration, so that only the unregistering call runs into it.
    ScopedRegistryFault fault(RegistryOperation::UnregisterTypeLibrary);
    EXPECT_EQ(DllUnregisterServer(), SELFREG_E_TYPELIB);
    EXPECT_TRUE(TypeLibraryRegistered());
    EXPECT_TRUE(FindRegisteredClass(CLSID_VQuarrin));
    EXPECT_TRUE(FindRegisteredClass(CLSID_VQuarrinPropPage));
    EXPECT_TRUE(ControlCategories().empty()) << "the categories go first";
}

TEST_F(ModuleRegistration, ClassUnregistrationFailureHasRemovedTheTypeLibrary)
{
    ASSERT_EQ(DllRegisterServer(), S_OK);
    ScopedRegistryFault fault(RegistryOperation::UnregisterClass);
    EXPECT_EQ(DllUnregisterServer(), SELFREG_E_CLASS);
    EXPECT_FALSE(TypeLibraryRegistered());
    // The control is still there because its removal failed, and the page because the call stops
    // at the first class that cannot be removed.
    EXPECT_TRUE(FindRegisteredClass(CLSID_VQuarrin));
    EXPECT_TRUE(FindRegisteredClass(CLSID_VQuarrinPropPage));
}

TEST_F(ModuleRegistration, CategoryUnregistrationFailureIsIgnored)
{
    ASSERT_EQ(DllRegisterServer(), S_OK);
    ScopedRegistryFault fault(RegistryOperation::UnregisterCategories);
    EXPECT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_FALSE(FindRegisteredClass(CLSID_VQuarrin)) << "the class goes with its categories";
}

}  // namespace
}  // namespace movrel::module
