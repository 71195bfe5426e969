// The module's entry points and its exit processing.
#include "module/MovrelModule.h"

#include "language/ControlLanguage.h"
#include "language/LocaleLibrary.h"
#include "module/ModuleFactories.h"
#include "module/ModuleLocks.h"
#include "module/ModuleRegistration.h"
#include "platform/registry/SelfRegistration.h"
#include "resources/ResourceAccess.h"

#include <new>
#include <string>

namespace {

// When the module is unloaded (or the program ends), the locale library's set
// of resource modules is released. Everything the release reaches is never
// destroyed (see language/NeverDestroyed.h), so the order of static destruction
// cannot take it away. The objects that come into being on first use (the
// locale library, the state of the set, the current resources) are still made
// here, before this object is complete, so that they outlive it as well: a
// second guard, should the release ever come to reach one of them.
class ModuleExit {
public:
    ModuleExit() noexcept
    {
        try {
            movrel::locale::CurrentLocaleLibrary();
            movrel::locale::ResourceModulesOpen();
            movrel::locale::CurrentResourceModule();
            movrel::resources::BuiltinResources();
            movrel::resources::CurrentResources();
        } catch (...) {
            // Nothing is open yet then; the close at exit has nothing to do.
        }
    }

private:
    movrel::locale::ResourceModuleExit m_closeResourceModules;
};

const ModuleExit g_moduleExit;

// The file this code was loaded from, as the registry must record it.
std::string OwnModuleFile()
{
    const auto path = movrel::platform::ModuleFileContaining(reinterpret_cast<const void*>(&DllRegisterServer));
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
    return Guarded(SELFREG_E_TYPELIB, [] { return movrel::module::RegisterModuleServer(OwnModuleFile()); });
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
