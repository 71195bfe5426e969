/*
 * Turns ProgIDs and class identifiers into factories and objects. CoCreateInstance gets its
 * factory from CoGetClassObject, which finds the module path in the user's registry file, has the
 * process-wide LoadedModules table open the module, and calls its entry point. A mutex guards that
 * table, and a count of running calls keeps FreeUnused from closing a module whose entry point is
 * executing. Results pass through Fail or Succeed, which keep the reason for LastActivationFailure
 * separately for each thread.
 */
#include "Activation.h"

#include "ComponentCategories.h"
#include "RegistryFile.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace movrel::platform {
namespace {

// LastActivationFailure returns a reference to this string, so a caller who wants to keep the text
// must copy it before the thread's next activation call.
thread_local std::string t_lastFailure;

HRESULT Fail(HRESULT result, std::string message)
{
    t_lastFailure = std::move(message);
    return result;
}

// The result is passed through, so a success code other than S_OK reaches the caller.
HRESULT Succeed(HRESULT result)
{
    t_lastFailure.clear();
    return result;
}

// Modules loaded by activation stay loaded (a factory or object handed out
// points into them) until CoFreeUnusedLibraries finds them unused.
class LoadedModules {
public:
    // A module in use by a running DllGetClassObject call: never unloaded meanwhile.
    class Use {
    public:
        Use() = default;
        Use(LoadedModules* owner, std::string path, LPFNGETCLASSOBJECT entry)
            : m_owner(owner), m_path(std::move(path)), m_entry(entry)
        {}
        // An empty or moved-from Use has no owner, so each count taken by Load is given back
        // exactly once.
        ~Use()
        {
            if (m_owner)
                m_owner->EndUse(m_path);
        }
        Use(Use&& other) noexcept
            : m_owner(std::exchange(other.m_owner, nullptr)), m_path(std::move(other.m_path)), m_entry(other.m_entry)
        {}
        Use& operator=(Use&& other) noexcept
        {
            // Without this test, assigning a Use to itself would give its count back while it
            // still refers to the module.
            if (this != &other) {
                if (m_owner)
                    m_owner->EndUse(m_path);
                m_owner = std::exchange(other.m_owner, nullptr);
                m_path = std::move(other.m_path);
                m_entry = other.m_entry;
            }
            return *this;
        }
        LPFNGETCLASSOBJECT Entry() const { return m_entry; }

    private:
        LoadedModules* m_owner = nullptr;
        std::string m_path;
        LPFNGETCLASSOBJECT m_entry = nullptr;
    };

    // Opens the module on first request and counts one more use. `use` must be empty on entry:
    // assigning over a live one would call EndUse, which locks m_mutex again while it is held
    // here. The temporary Use below causes no such call, since the move takes its owner away.
    HRESULT Load(const std::string& path, Use* use)
    {
        // Held during Open as well, so two threads asking for the same new path load it once and
        // share the entry.
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_modules.find(path);
        if (found == m_modules.end()) {
            Module module;
            const HRESULT result = Open(path, &module);
            // A failed module is not recorded, so a later request tries the file again.
            if (FAILED(result))
                return result;
            found = m_modules.emplace(path, module).first;
        }
        ++found->second.users;
        *use = Use(this, path, found->second.getClassObject);
        return S_OK;
    }

    void FreeUnused()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_modules.begin(); it != m_modules.end();) {
            Module& module = it->second;
            // The lock is held from the question to the erase, so no Load can hand out the module
            // in between. The module is asked before dlclose, because canUnloadNow points into its
            // code.
            if (module.users == 0 && module.canUnloadNow && module.canUnloadNow() == S_OK) {
                ::dlclose(module.handle);
                it = m_modules.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Module {
        void* handle = nullptr;
        LPFNGETCLASSOBJECT getClassObject = nullptr;
        LPFNCANUNLOADNOW canUnloadNow = nullptr;
        // Counts calls in progress, not objects. It is back at 0 once CoGetClassObject returns,
        // even if the factory lives on; from then on only the module's DllCanUnloadNow speaks for
        // it.
        int users = 0;
    };

    // The file checks come before dlopen, because loading already runs the module's initialisers.
    // *module is filled only when nothing can fail any more.
    static HRESULT Open(const std::string& path, Module* module)
    {
        // Only the file that was registered is loaded: a relative path would
        // make the loader search, or depend on the working directory.
        if (path.empty() || path.front() != '/')
            return Fail(CO_E_DLLNOTFOUND, "registered module path is not absolute: " + path);
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            return Fail(CO_E_DLLNOTFOUND, "registered module not found: " + path + ": " + std::strerror(errno));
        if (!S_ISREG(info.st_mode))
            return Fail(CO_E_DLLNOTFOUND, "registered module is not a regular file: " + path);
        // Only the write bit for others counts: mode 0755 passes, 0757 is refused.
        if (info.st_mode & S_IWOTH)
            return Fail(E_ACCESSDENIED, "registered module is writable by everyone, not loaded: " + path);

        // RTLD_NOW makes an unresolved function fail here, with a message, instead of at its first
        // call. RTLD_LOCAL keeps the module's symbols from serving modules loaded later.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // dlerror clears the message when it is read, so it is called once and kept.
            const char* reason = ::dlerror();
            return Fail(CO_E_DLLNOTFOUND, "cannot load " + path + ": " + (reason ? reason : "unknown error"));
        }
        auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(::dlsym(handle, "DllGetClassObject"));
        if (!getClassObject) {
            ::dlclose(handle);
            return Fail(CO_E_ERRORINDLL, "module has no DllGetClassObject: " + path);
        }
        module->handle = handle;
        module->getClassObject = getClassObject;
        // May be null, since this entry point is optional; FreeUnused checks for that.
        module->canUnloadNow = reinterpret_cast<LPFNCANUNLOADNOW>(::dlsym(handle, "DllCanUnloadNow"));
        return S_OK;
    }

    void EndUse(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_modules.find(path);
        if (found != m_modules.end())
            --found->second.users;
    }

    std::mutex m_mutex;
    std::map<std::string, Module> m_modules;
};

LoadedModules& Modules()
{
    static LoadedModules modules;
    return modules;
}

// ProgIDs are ASCII; anything else cannot name a class.
bool AsciiText(LPCOLESTR text, std::string* ascii)
{
    // Appends to *ascii, so the caller passes an empty string; after a refusal it may hold the
    // characters before the bad one.
    for (; *text; ++text) {
        if (*text > 0x7F)
            return false;
        ascii->push_back(static_cast<char>(*text));
    }
    return true;
}

}  // namespace

const std::string& LastActivationFailure()
{
    return t_lastFailure;
}

}  // namespace movrel::platform

using movrel::platform::Fail;
using movrel::platform::RegistryFile;
using movrel::platform::Succeed;

// Goes from the ProgID to the registered text and from there to a parsed identifier. Once the
// arguments are accepted, *classId is CLSID_NULL on each failure.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* classId)
{
    if (!progId || !classId)
        return Fail(E_INVALIDARG, "no ProgID or no place for the class identifier");
    *classId = CLSID_NULL;
    std::string name;
    if (!movrel::platform::AsciiText(progId, &name) || name.empty())
        return Fail(CO_E_CLASSSTRING, "not a ProgID");

    std::string error;
    const auto document = RegistryFile::ForCurrentUser().Read(&error);
    if (!document)
        return Fail(REGDB_E_READREGDB, error);
    const auto registered = document->ClassIdForProgId(name);
    if (!registered)
        return Fail(CO_E_CLASSSTRING, "no class is registered with the ProgID " + name);
    const auto parsed = movrel::com::ParseGuid(*registered);
    if (!parsed)
        return Fail(REGDB_E_READREGDB, "registry holds an invalid class identifier for " + name);
    *classId = *parsed;
    return Succeed(S_OK);
}

HRESULT CoGetClassObject(REFCLSID classId, DWORD context, void* /*serverInfo*/, REFIID iid, void** object)
{
    if (!object)
        return Fail(E_POINTER, "no place for the class object");
    *object = nullptr;
    // CLSCTX_ALL is 0x17 and contains the bit 0x1, so it passes; CLSCTX_LOCAL_SERVER alone is 0x4
    // and is refused.
    if ((context & CLSCTX_INPROC_SERVER) == 0)
        return Fail(REGDB_E_CLASSNOTREG, "only in-process servers are available");
    // Answered before the registry is read, so the built-in categories manager needs no
    // registration and no registry file.
    if (classId == CLSID_StdComponentCategoriesMgr)
        return Succeed(movrel::platform::ComponentCategoriesManagerFactory()->QueryInterface(iid, object));

    // The registry names the code to load: it must be this user's own file.
    std::string error;
    const auto document = RegistryFile::ForCurrentUser().Read(&error, RegistryFile::Trust::OwnedByUser);
    if (!document)
        return Fail(REGDB_E_READREGDB, error);
    const std::string classText = movrel::com::GuidToString(classId);
    const auto registration = document->FindClass(classText);
    if (!registration || registration->modulePath.empty())
        return Fail(REGDB_E_CLASSNOTREG, "class not registered: " + classText);

    // Lives until the function returns, so the module stays counted as in use while its entry
    // point runs.
    movrel::platform::LoadedModules::Use use;
    const HRESULT loaded = movrel::platform::Modules().Load(registration->modulePath, &use);
    if (FAILED(loaded))
        return loaded;  // the reason is recorded already
    const HRESULT result = use.Entry()(classId, iid, object);
    if (FAILED(result))
        return Fail(result, "the module's DllGetClassObject refused class " + classText);
    return Succeed(result);
}

HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID iid, void** object)
{
    if (!object)
        return Fail(E_POINTER, "no place for the object");
    *object = nullptr;
    IClassFactory* factory = nullptr;
    const HRESULT got =
        CoGetClassObject(classId, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    // CoGetClassObject has recorded the reason already; another Fail would overwrite it with a
    // vaguer one.
    if (FAILED(got))
        return got;
    // Guards against a module that reports success but leaves the pointer null.
    if (!factory)
        return Fail(E_UNEXPECTED, "the module gave no class factory");
    const HRESULT created = factory->CreateInstance(outer, iid, object);
    // Released before the result is checked, so the failure path does not leak the factory.
    factory->Release();
    if (FAILED(created))
        return Fail(created, "the class factory refused to create the object");
    return Succeed(created);
}

void CoFreeUnusedLibraries()
{
    movrel::platform::Modules().FreeUnused();
}
