// The built libmovrel as hosts meet it: registered like any module (loaded,
// DllRegisterServer called), then created through activation by ProgID and
// by class identifier, and unloaded when nothing of it is in use.
#include "automation/MovrelInterfaces.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/OwnedBstr.h"
#include "platform/registry/Activation.h"
#include "platform/registry/SelfRegistration.h"
#include "platform/registry/tests/TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <thread>

namespace movrel::module {
namespace {

using com::ComPtr;
using movrel::platform::testing::TemporaryRegistry;

// Each test starts from a fixture that registers the built shared object in a temporary registry,
// then goes through the COM activation calls, so control passes from a registry entry to the
// module's class factory and on to the object. Registration has to come first, because the lookups
// by ProgID and by class read what it wrote. The order of release matters too: a control, a
// factory, a server lock or a thread's own data can each keep the module loaded, so code that
// could pin it runs on short-lived threads and CoFreeUnusedLibraries is called once they have
// ended.
const char kModule[] = MOVREL_MODULE_FILE;

// With a null buffer realpath allocates the result with malloc, so the deleter is free and not
// delete. A path that cannot be resolved gives an empty string.
std::string RealPath(const char* path)
{
    std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path, nullptr), &::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

bool ModuleLoaded()
{
    // RTLD_NOLOAD yields a handle only if the module is already in the process, so asking does not
    // load it. A successful call still adds a reference, which must be closed again or the
    // question itself would keep the module loaded.
    void* handle = ::dlopen(kModule, RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    ::dlclose(handle);
    return true;
}

// A thread that calls into the module leaves per-thread data there, and the
// loader keeps a module loaded until the threads that hold such data end. So
// whatever must not pin the module runs on a thread of its own.
template <class Work>
void OnItsOwnThread(Work work)
{
    // Joining before the return lets callers capture locals by reference, and it means the
    // thread's per-thread data is gone when the caller goes on.
    std::thread thread(work);
    thread.join();
}

// Separates three outcomes: CO_E_DLLNOTFOUND if the file does not load, CO_E_ERRORINDLL if it
// lacks the entry point, otherwise the entry point's own result. The handle is closed only after
// the call, since the function's address is valid only while the module is loaded.
HRESULT CallEntry(const char* name)
{
    void* handle = ::dlopen(kModule, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return CO_E_DLLNOTFOUND;
    using Entry = HRESULT (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, name));
    const HRESULT result = entry ? entry() : CO_E_ERRORINDLL;
    ::dlclose(handle);
    return result;
}

// What a registration tool does: load the module, call one entry point, let go.
HRESULT CallRegistrationEntry(const char* name)
{
    HRESULT result = E_UNEXPECTED;
    OnItsOwnThread([&] { result = CallEntry(name); });
    return result;
}

class ModuleActivation : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can take registration
    // for granted.
    void SetUp() override { ASSERT_EQ(CallRegistrationEntry("DllRegisterServer"), S_OK); }
    void TearDown() override { CoFreeUnusedLibraries(); }

    // Uses EXPECT because ASSERT needs a function that returns void. A failed creation therefore
    // comes back as an empty pointer, which callers have to check before use.
    ComPtr<IDualVQuarrin> CreateControl()
    {
        CLSID classId = CLSID_NULL;
        EXPECT_EQ(CLSIDFromProgID(u"VelquinReports12.Quarrin.1", &classId), S_OK);
        ComPtr<IDualVQuarrin> control;
        EXPECT_EQ(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IDualVQuarrin, control.PutVoid()), S_OK)
            << movrel::platform::LastActivationFailure();
        return control;
    }

    // Being a member, it exists before SetUp registers anything and outlives TearDown, so the
    // whole test works on this registry.
    TemporaryRegistry registry;
};

TEST_F(ModuleActivation, TheModuleRegistersItsOwnFile)
{
    const auto control = movrel::platform::FindRegisteredClass(CLSID_VQuarrin);
    ASSERT_TRUE(control);
    // The registry holds the resolved path, not the spelling the module was loaded by, so the
    // expected side is resolved as well.
    EXPECT_EQ(control->modulePath, RealPath(kModule));
    const auto library = movrel::platform::FindRegisteredTypeLibrary(LIBID_MOVRELLib, 12, 0, 0x409);
    ASSERT_TRUE(library);
    EXPECT_EQ(library->modulePath, RealPath(kModule));
}

TEST_F(ModuleActivation, TheProgIdNamesTheControlClass)
{
    CLSID classId = CLSID_NULL;
    ASSERT_EQ(CLSIDFromProgID(u"VelquinReports12.Quarrin.1", &classId), S_OK);
    EXPECT_EQ(classId, CLSID_VQuarrin);
    // The same ProgID in lower case must find the same class: the lookup ignores case.
    ASSERT_EQ(CLSIDFromProgID(u"velquinreports12.quarrin.1", &classId), S_OK);
    EXPECT_EQ(classId, CLSID_VQuarrin);
    EXPECT_EQ(CLSIDFromProgID(u"VQUARRIN.VQuarrinPropPage.1", &classId), CO_E_CLASSSTRING)
        << "the property page is registered without a ProgID";
}

TEST_F(ModuleActivation, AControlCreatedByProgIdWorks)
{
    ComPtr<IDualVQuarrin> control = CreateControl();
    ASSERT_TRUE(control);
    ASSERT_EQ(control->AddField(), S_OK);
    ComPtr<IDualIDBFieldDef> field;
    ASSERT_EQ(control->GetField(0, field.Put()), S_OK);
    com::OwnedBstr name = com::OwnedBstr::Copy(u"Country");
    ASSERT_EQ(field->put_fieldName(name.Get()), S_OK);
    ASSERT_EQ(field->put_fieldType(vqStringField), S_OK);
    ASSERT_EQ(control->AddRange(), S_OK);
    ComPtr<IDualIDBFieldRange> range;
    ASSERT_EQ(control->GetRange(0, range.Put()), S_OK);
    ComPtr<IDualIDBFieldDef> rangeField;
    // The range finds its field by name, so the field must have been added and named before this
    // call.
    ASSERT_EQ(range->SetRangeFieldByName(name.Get(), rangeField.Put()), S_OK);
    ASSERT_EQ(range->put_Operation(vqSelectEqual), S_OK);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    // The variant owns this string and VariantClear frees it after AddValue. The selection text is
    // built later and still contains USA, so the range must not rely on the caller's string.
    value.bstrVal = SysAllocString(u"USA");
    LONG index = -1;
    ASSERT_EQ(range->AddValue(value, &index), S_OK);
    VariantClear(&value);
    EXPECT_EQ(index, 0);

    com::OwnedBstr text;
    // The first argument picks the notation: 0 puts the field name in braces, 1 writes it bare.
    // One field, one range and one value give {Country} = "USA" and Country = "USA".
    ASSERT_EQ(control->GetSelectionString(0, text.Put()), S_OK);
    EXPECT_EQ(text.ToU16String(), u"{Country} = \"USA\"");
    ASSERT_EQ(control->GetSelectionString(1, text.Put()), S_OK);
    EXPECT_EQ(text.ToU16String(), u"Country = \"USA\"");
}

// The module brings its selection dialog: Show reaches it (here it finds no
// display, as the platform named cannot exist) instead of answering E_NOTIMPL.
TEST_F(ModuleActivation, ShowRunsTheModulesSelectionDialog)
{
    ComPtr<IDualVQuarrin> control = CreateControl();
    ASSERT_TRUE(control);
    const char* platform = getenv("QT_QPA_PLATFORM");
    // Copied because setenv may invalidate the text that getenv returned. The pointer is
    // afterwards only tested for null, which tells a variable that was unset from one that was set
    // but empty and so decides between unsetenv and setenv.
    const std::string saved = platform ? platform : "";
    setenv("QT_QPA_PLATFORM", "nosuchplatform", 1);
    LONG accepted = -1;
    const HRESULT shown = control->Show(&accepted);
    if (platform)
        setenv("QT_QPA_PLATFORM", saved.c_str(), 1);
    else
        unsetenv("QT_QPA_PLATFORM");
    // HRESULT is signed and failure codes are negative, so the value is cast before it is compared
    // with the unsigned literal.
    EXPECT_EQ(static_cast<ULONG>(shown), 0xA0040001u);  // no display available, not E_NOTIMPL
}

TEST_F(ModuleActivation, TheControlAndItsPageAreCreatedByClassIdentifier)
{
    ComPtr<IDispatch> control;
    ASSERT_EQ(CoCreateInstance(CLSID_VQuarrin, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, control.PutVoid()), S_OK);
    ComPtr<IQuarrinMode> mode;
    ASSERT_EQ(control.QueryInto(IID_IQuarrinMode, mode), S_OK);
    EXPECT_EQ(mode->SetSearchMode(1), S_OK);

    ComPtr<IUnknown> page;
    ASSERT_EQ(CoCreateInstance(CLSID_VQuarrinPropPage, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, page.PutVoid()),
              S_OK)
        << movrel::platform::LastActivationFailure();
}

// The two halves fail at different places. Without an entry activation stops at the registry with
// REGDB_E_CLASSNOTREG; with an entry it gets as far as the module, whose refusal is
// CLASS_E_CLASSNOTAVAILABLE.
TEST_F(ModuleActivation, FieldDefinitionAndRangeClassesCannotBeCreated)
{
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_IDBFIELDDEF, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoCreateInstance(CLSID_IDBFIELDRANGE, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);

    // Even a registry that names the module for them gets no factory from it.
    std::string error;
    ASSERT_TRUE(registry.File().Update(
        [](movrel::platform::RegistryDocument& document, std::string*) {
            for (const CLSID& classId : {CLSID_IDBFIELDDEF, CLSID_IDBFIELDRANGE}) {
                movrel::platform::ClassRegistration entry;
                entry.classId = com::GuidToString(classId);
                entry.modulePath = RealPath(kModule);
                if (!document.PutClass(entry))
                    return false;
            }
            return true;
        },
        &error))
        << error;
    EXPECT_EQ(CoCreateInstance(CLSID_IDBFIELDDEF, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(CoCreateInstance(CLSID_IDBFIELDRANGE, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
}

TEST_F(ModuleActivation, TheModuleIsUnloadedOnlyWhenNothingOfItIsInUse)
{
    // An ASSERT that fails in this lambda leaves only the lambda, so the checks after the join
    // still run.
    OnItsOwnThread([this] {
        ComPtr<IDualVQuarrin> control = CreateControl();
        ASSERT_TRUE(control);
        ComPtr<IClassFactory> factory;
        ASSERT_EQ(CoGetClassObject(CLSID_VQuarrin, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.PutVoid()),
                  S_OK);
        ASSERT_EQ(factory->LockServer(1), S_OK);
        // The lock has to outlive the factory pointer that took it: after this release and the
        // control's, it alone keeps the module loaded.
        factory.Reset();

        CoFreeUnusedLibraries();
        EXPECT_TRUE(ModuleLoaded()) << "a control and a lock are alive";
        control.Reset();
        CoFreeUnusedLibraries();
        EXPECT_TRUE(ModuleLoaded()) << "the lock is held";

        // A newly obtained factory gives the lock back, so the lock counts for the module and not
        // for one factory pointer. Afterwards this factory is the last thing in use.
        ASSERT_EQ(CoGetClassObject(CLSID_VQuarrin, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.PutVoid()),
                  S_OK);
        ASSERT_EQ(factory->LockServer(0), S_OK);
        CoFreeUnusedLibraries();
        EXPECT_TRUE(ModuleLoaded()) << "the factory is held";
        factory.Reset();
    });
    // The control, lock and factory are gone and the thread has ended, so this call can really
    // unload the module. Inside the thread its own data could still have held it.
    CoFreeUnusedLibraries();
    EXPECT_FALSE(ModuleLoaded());

    // And it loads again for the next host.
    OnItsOwnThread([this] { EXPECT_TRUE(CreateControl()); });
}

TEST_F(ModuleActivation, UnregisteringEndsActivation)
{
    ASSERT_EQ(CallRegistrationEntry("DllUnregisterServer"), S_OK);
    CLSID classId = CLSID_NULL;
    EXPECT_EQ(CLSIDFromProgID(u"VelquinReports12.Quarrin.1", &classId), CO_E_CLASSSTRING);
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_VQuarrin, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(registry.Document().ClassIds().empty());
}

TEST_F(ModuleActivation, TheModuleShowsOnlyItsEntryPoints)
{
    void* handle = ::dlopen(kModule, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(handle) << ::dlerror();
    // dlsym matches names exactly, so these four must be exported under their plain, unmangled
    // names.
    for (const char* entry : {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow"})
        EXPECT_TRUE(::dlsym(handle, entry)) << entry;
    for (const char* internal : {"CreateVQuarrinControl", "CreateVQuarrinPropPage", "_ZN6movrel15LiveObjectCountEv",
                                 "SysAllocString", "SetErrorInfo", "CoCreateInstance"})
        EXPECT_FALSE(::dlsym(handle, internal)) << internal;
    ::dlclose(handle);
}

}  // namespace
}  // namespace movrel::module
