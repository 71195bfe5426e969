/*
 * Exercises activation end to end: a class is registered in a temporary registry, created through
 * the COM-style functions, and the module behind it is watched as it is loaded and unloaded. The
 * fixture registers the test class before each test and asks for unused modules to be freed
 * afterwards, so that one test's module does not linger into the next. Some tests then damage the
 * registry, the path or the file permissions and check both the error code and the text of
 * LastActivationFailure. The exact counts expected rest on the test module's counters, which live
 * as long as its loaded copy.
 */
#include "platform/registry/Activation.h"

#include "platform/com/ComPtr.h"
#include "platform/registry/SelfRegistration.h"

#include "TemporaryRegistry.h"
#include "TestModuleInterface.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <filesystem>

namespace movrel::platform {
namespace {

using com::ComPtr;
using testing::TemporaryRegistry;

constexpr char16_t kProgId[] = u"Registry.TestObject.1";

// Goes through RegisterControlClass, so the path must be absolute, but the file need not exist.
// Registering the same class again with another path is how a test points it at a different
// module.
bool RegisterTestClass(const CLSID& classId, const std::string& modulePath,
                       const std::string& progId = "Registry.TestObject.1")
{
    ControlClassDescription d;
    d.classId = classId;
    d.progId = progId;
    d.typeName = u"Registry Test Object";
    d.registrationFlags = kRegisterApartmentThreading;
    d.modulePath = modulePath;
    return RegisterControlClass(d);
}

// Writes a class entry by hand, as a damaged or hostile registry might hold it.
void WriteClassEntry(const TemporaryRegistry& registry, const CLSID& classId, const std::string& modulePath)
{
    // Edits the document directly because RegisterControlClass would refuse the relative path a
    // test wants to store. A failed ASSERT leaves only this helper, not the test that called it.
    std::string error;
    ASSERT_TRUE(registry.File().Update(
        [&](RegistryDocument& document, std::string*) {
            ClassRegistration entry;
            entry.classId = com::GuidToString(classId);
            entry.modulePath = modulePath;
            return document.PutClass(entry);
        },
        &error))
        << error;
}

// RTLD_NOLOAD yields a handle only when the module is already in the process, so asking never
// loads it. A successful dlopen still adds a reference, which dlclose gives back; without that the
// module could not be unloaded later.
bool IsLoaded(const char* path)
{
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    ::dlclose(handle);
    return true;
}

// Uses EXPECT because ASSERT needs a void function; on failure the test goes on with the value 0.
LONG NextOf(const ComPtr<ITestCounter>& counter)
{
    LONG value = 0;
    EXPECT_EQ(counter->Next(&value), S_OK);
    return value;
}

class Activation : public ::testing::Test {
protected:
    // The registry member is constructed before SetUp runs, so the temporary registry is in place
    // when the class is registered.
    void SetUp() override { ASSERT_TRUE(RegisterTestClass(CLSID_RegistryTestObject, MOVREL_TEST_MODULE)); }
    // Pointers local to the test body are released by now, so the module can report that it is
    // unused and be unloaded.
    void TearDown() override { CoFreeUnusedLibraries(); }

    TemporaryRegistry registry;
};

TEST_F(Activation, CreatesAnObjectThroughTheRegisteredModule)
{
    ComPtr<ITestCounter> counter;
    ASSERT_EQ(
        CoCreateInstance(CLSID_RegistryTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, counter.PutVoid()),
        S_OK)
        << LastActivationFailure();
    ASSERT_TRUE(counter);
    LONG value = 0;
    EXPECT_EQ(counter->Next(&value), S_OK);
    // Only the sign is checked, because the counter belongs to the loaded module and not to the
    // object.
    EXPECT_GT(value, 0);
    EXPECT_TRUE(LastActivationFailure().empty());
}

TEST_F(Activation, CreatesByProgIdFoundIgnoringCase)
{
    // The second spelling differs from the registered one only in case and must lead to the same
    // class.
    for (const char16_t* name : {kProgId, u"registry.testobject.1"}) {
        CLSID classId = CLSID_NULL;
        ASSERT_EQ(CLSIDFromProgID(name, &classId), S_OK) << LastActivationFailure();
        EXPECT_EQ(classId, CLSID_RegistryTestObject);
        ComPtr<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(classId, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid()), S_OK);
    }
}

TEST_F(Activation, UnknownProgIdsAreInvalidClassStrings)
{
    // Starts as a real identifier, so that the check for CLSID_NULL proves the failing call
    // cleared it.
    CLSID classId = CLSID_RegistryTestObject;
    EXPECT_EQ(CLSIDFromProgID(u"Registry.Nothing.1", &classId), CO_E_CLASSSTRING);
    EXPECT_EQ(classId, CLSID_NULL);
    EXPECT_NE(LastActivationFailure().find("Registry.Nothing.1"), std::string::npos);
    // An empty name and one with a non-ASCII letter count as bad class strings, whereas null
    // pointers are argument errors.
    EXPECT_EQ(CLSIDFromProgID(u"", &classId), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(u"Registry.T\u00E9st.1", &classId), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(nullptr, &classId), E_INVALIDARG);
    EXPECT_EQ(CLSIDFromProgID(kProgId, nullptr), E_INVALIDARG);
}

TEST_F(Activation, OneModuleLoadServesEveryActivation)
{
    ComPtr<ITestCounter> first;
    ComPtr<ITestCounter> second;
    ASSERT_EQ(
        CoCreateInstance(CLSID_RegistryTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, first.PutVoid()),
        S_OK);
    ASSERT_EQ(
        CoCreateInstance(CLSID_RegistryTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, second.PutVoid()),
        S_OK);
    // Two copies of the module would each count from zero; with one shared copy, a first value of
    // 1 makes the second object return 2.
    const LONG a = NextOf(first);
    EXPECT_EQ(NextOf(second), a + 1) << "both objects count in one copy of the module";
}

TEST_F(Activation, UnusedModulesAreUnloadedAndLoadedAgainOnDemand)
{
    ComPtr<ITestCounter> counter;
    ASSERT_EQ(
        CoCreateInstance(CLSID_RegistryTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, counter.PutVoid()),
        S_OK);
    NextOf(counter);
    // The object is still held, so DllCanUnloadNow answers S_FALSE and the module stays.
    CoFreeUnusedLibraries();
    EXPECT_TRUE(IsLoaded(MOVREL_TEST_MODULE)) << "a live object keeps its module";
    NextOf(counter);

    counter.Reset();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(IsLoaded(MOVREL_TEST_MODULE));

    ASSERT_EQ(
        CoCreateInstance(CLSID_RegistryTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter, counter.PutVoid()),
        S_OK);
    // Unloading discarded the counter that had reached 2, so the new copy starts from zero and
    // returns 1.
    EXPECT_EQ(NextOf(counter), 1) << "a fresh copy of the module";
}

TEST_F(Activation, AHeldOrLockedFactoryKeepsItsModule)
{
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(
        CoGetClassObject(CLSID_RegistryTestObject, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.PutVoid()),
        S_OK)
        << LastActivationFailure();
    // The factory reference and the lock count together in the module: 1 after CoGetClassObject, 2
    // after LockServer, and 1 after Reset, which is enough to keep it loaded.
    ASSERT_EQ(factory->LockServer(1), S_OK);
    factory.Reset();
    CoFreeUnusedLibraries();
    EXPECT_TRUE(IsLoaded(MOVREL_TEST_MODULE));

    ASSERT_EQ(
        CoGetClassObject(CLSID_RegistryTestObject, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.PutVoid()),
        S_OK);
    // The second factory reference raises the count from 1 to 2; unlocking and releasing bring it
    // to 0, and the module may go.
    ASSERT_EQ(factory->LockServer(0), S_OK);
    factory.Reset();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(IsLoaded(MOVREL_TEST_MODULE));
}

TEST_F(Activation, WhatTheModuleRefusesIsPassedOn)
{
    // A non-null start value shows that a failed call clears the output pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoGetClassObject(CLSID_RegistryTestObject, CLSCTX_INPROC_SERVER, nullptr, IID_ITestCounter, &object),
              E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);

    ComPtr<IUnknown> outer;
    ASSERT_EQ(CoCreateInstance(CLSID_RegistryTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, outer.PutVoid()),
              S_OK);
    // A non-null outer object asks for aggregation, which the module's factory refuses before it
    // creates anything.
    EXPECT_EQ(CoCreateInstance(CLSID_RegistryTestObject, outer.Get(), CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              CLASS_E_NOAGGREGATION);
    // Here the object is created but does not know the requested interface, so the factory
    // destroys it again.
    EXPECT_EQ(CoCreateInstance(CLSID_RegistryTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_IClassFactory, &object),
              E_NOINTERFACE);

    // Registered for the module, but the module does not serve it.
    ASSERT_TRUE(RegisterTestClass(CLSID_RegistryTestUnserved, MOVREL_TEST_MODULE, "Registry.Unserved.1"));
    // The registry leads to the module, whose DllGetClassObject knows a single class. This differs
    // from REGDB_E_CLASSNOTREG, where no server is found in the registry.
    EXPECT_EQ(CoCreateInstance(CLSID_RegistryTestUnserved, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(Activation, ClassesNotRegisteredAreReportedSo)
{
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_RegistryTestUnserved, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);

    // Passing the ProgID removes its mapping as well, so the lookup by name below fails too.
    ASSERT_TRUE(UnregisterClass(CLSID_RegistryTestObject, "Registry.TestObject.1"));
    EXPECT_EQ(CoCreateInstance(CLSID_RegistryTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    CLSID classId;
    EXPECT_EQ(CLSIDFromProgID(kProgId, &classId), CO_E_CLASSSTRING);
}

TEST_F(Activation, AnEntryWithCategoriesOnlyIsNoServer)
{
    const GUID category{0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 9}};
    // This stores categories for a class that was never registered, so its entry has no module
    // path to load.
    ASSERT_TRUE(RegisterClassCategories(CLSID_RegistryTestUnserved, CategoryRole::Implemented, &category, 1));
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_RegistryTestUnserved, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
}

TEST_F(Activation, OnlyInProcessServersExist)
{
    void* object = nullptr;
    // The class is registered and its module is present, but a context without the in-process bit
    // must not find it.
    EXPECT_EQ(CoCreateInstance(CLSID_RegistryTestObject, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoCreateInstance(CLSID_RegistryTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr),
              E_POINTER);
    EXPECT_EQ(CoGetClassObject(CLSID_RegistryTestObject, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, nullptr),
              E_POINTER);
}

TEST_F(Activation, ARelativeModulePathIsNeverLoaded)
{
    const std::string relative = std::filesystem::path(MOVREL_TEST_MODULE).filename().string();
    WriteClassEntry(registry, CLSID_RegistryTestUnserved, relative);
    // Even from the module's own directory, where the relative name would resolve.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(MOVREL_TEST_MODULE).parent_path());
    void* object = nullptr;
    const HRESULT result =
        CoCreateInstance(CLSID_RegistryTestUnserved, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object);
    // The working directory belongs to the whole process, so it is put back before the results are
    // checked.
    std::filesystem::current_path(previous);
    EXPECT_EQ(result, CO_E_DLLNOTFOUND);
    EXPECT_NE(LastActivationFailure().find("not absolute"), std::string::npos) << LastActivationFailure();
    EXPECT_FALSE(IsLoaded(MOVREL_TEST_MODULE));
}

TEST_F(Activation, AMissingModuleIsReportedWithItsPath)
{
    const std::string missing = registry.Directory() + "/gone.so";
    // Registration succeeds because only the form of the path is checked then; the absent file
    // shows at activation.
    ASSERT_TRUE(RegisterTestClass(CLSID_RegistryTestUnserved, missing, "Registry.Gone.1"));
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_RegistryTestUnserved, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              CO_E_DLLNOTFOUND);
    EXPECT_NE(LastActivationFailure().find(missing), std::string::npos) << LastActivationFailure();
}

TEST_F(Activation, AFileThatIsNoLibraryIsNotLoaded)
{
    const std::string fake = registry.Directory() + "/fake.so";
    // The temporary stream is destroyed at the end of the statement, so the text is written and
    // the file closed before activation opens it.
    std::ofstream(fake) << "not a shared library";
    ASSERT_TRUE(RegisterTestClass(CLSID_RegistryTestUnserved, fake, "Registry.Fake.1"));
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_RegistryTestUnserved, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              CO_E_DLLNOTFOUND);
}

TEST_F(Activation, AModuleWithoutEntryPointIsAnErrorInTheModule)
{
    ASSERT_TRUE(RegisterTestClass(CLSID_RegistryTestUnserved, MOVREL_TEST_MODULE_WITHOUT_ENTRY, "Registry.NoEntry.1"));
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_RegistryTestUnserved, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              CO_E_ERRORINDLL);
    // The module must be unloaded again once the entry point is not found, without waiting for
    // CoFreeUnusedLibraries.
    EXPECT_FALSE(IsLoaded(MOVREL_TEST_MODULE_WITHOUT_ENTRY));
}

TEST_F(Activation, AModuleWritableByEveryoneIsNotLoaded)
{
    const std::string copy = registry.Directory() + "/copy.so";
    std::filesystem::copy_file(MOVREL_TEST_MODULE, copy);
    // Set with chmod because its mode is not reduced by the umask, so the write bit for others is
    // certain to be there.
    ASSERT_EQ(::chmod(copy.c_str(), 0777), 0);
    // Replaces the path entered by SetUp, so activation of the same class now leads to the copy.
    ASSERT_TRUE(RegisterTestClass(CLSID_RegistryTestObject, copy));
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_RegistryTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              E_ACCESSDENIED);
    EXPECT_FALSE(IsLoaded(copy.c_str()));
}

TEST_F(Activation, ARegistryOthersCanWriteIsNotBelieved)
{
    // The content is still valid; the permissions alone must make activation reject the registry,
    // before any module is loaded.
    ASSERT_EQ(::chmod(registry.Path().c_str(), 0666), 0);
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_RegistryTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_READREGDB);
    EXPECT_NE(LastActivationFailure().find("writable by others"), std::string::npos) << LastActivationFailure();
    EXPECT_FALSE(IsLoaded(MOVREL_TEST_MODULE));
}

TEST_F(Activation, AMalformedRegistryIsAReadFailure)
{
    // This is well-formed JSON with a number under "classes", so it is the structure that is
    // rejected. Both lookups must report a read failure instead of an unknown class.
    registry.Write("{\"classes\": 3}");
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_RegistryTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_READREGDB);
    CLSID classId;
    EXPECT_EQ(CLSIDFromProgID(kProgId, &classId), REGDB_E_READREGDB);
}

}  // namespace
}  // namespace movrel::platform
