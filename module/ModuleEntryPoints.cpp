// The module's entry points and its exit processing.
#include "module/MovrelModule.h"

#include "locale/ControlLanguage.h"
#include "module/ModuleFactories.h"
#include "module/ModuleLocks.h"
#include "module/ModuleRegistration.h"
#include "platform/registry/SelfRegistration.h"

#include <new>
#include <string>

namespace {

// When the module is unloaded (or the program ends), the locale library's set
// of resource modules is released, as the last thing the module does.
const movrel::locale::ResourceModuleExit g_resourceModuleExit;

// The file this code was loaded from, as the registry must record it.
std::string OwnModuleFile()
{
    const auto path = movrel::platform::ModuleFileContaining(
        reinterpret_cast<const void*>(&DllRegisterServer));
    return path ? *path : std::string();
}

// No exception may leave an entry point: its callers may not be C++. The
// registration steps catch their own; this is the last line.
template <class Step>
HRESULT Guarded(HRESULT onFailure, Step step) noexcept
{
    try {
        return step();
    } catch (...) {
        return onFailure;
    }
}

}  // namespace

extern "C" {

HRESULT DllRegisterServer()
{
    return Guarded(SELFREG_E_TYPELIB,
                   [] { return movrel::module::RegisterModuleServer(OwnModuleFile()); });
}

HRESULT DllUnregisterServer()
{
    return Guarded(SELFREG_E_TYPELIB, [] { return movrel::module::UnregisterModuleServer(); });
}

HRESULT DllGetClassObject(REFCLSID classId, REFIID iid, void** object)
{
    return Guarded(E_OUTOFMEMORY, [&] {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        movrel::module::ModuleClassFactory* factory = movrel::module::FindModuleFactory(classId);
        if (!factory)
            return CLASS_E_CLASSNOTAVAILABLE;
        return factory->QueryInterface(iid, object);
    });
}

HRESULT DllCanUnloadNow()
{
    return Guarded(S_FALSE, [] { return movrel::module::CanUnloadModule(); });
}

}  // extern "C"
