/*
 * Loads a module by path to call one of its entry points, creates objects by ProgID, and tells
 * from an activation result whether registering may help. A host can chain the three: create, test
 * the failure with ActivationNeedsRegistration, call DllRegisterServer through CallModuleEntry,
 * then create again. No state is kept between calls.
 */
#include "platform/registry/ModuleEntry.h"

#include "platform/registry/Activation.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace movrel::platform {

HRESULT CallModuleEntry(const std::string& moduleFile, const char* entryName, std::string* reason)
{
    // The same rule as activation's: code that anybody could have replaced is
    // not loaded.
    struct stat info {};
    if (::stat(moduleFile.c_str(), &info) != 0) {
        *reason = std::strerror(errno);
        return CO_E_DLLNOTFOUND;
    }
    if (!S_ISREG(info.st_mode)) {
        *reason = "not a regular file";
        return CO_E_DLLNOTFOUND;
    }
    if (info.st_mode & S_IWOTH) {
        *reason = "it is writable by everyone, so it is not loaded";
        return E_ACCESSDENIED;
    }
    // RTLD_NOW makes a missing symbol fail here, with a reason, instead of in the middle of the
    // entry's work.
    void* module = ::dlopen(moduleFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* error = ::dlerror();
        *reason = error ? error : "cannot be loaded";
        return CO_E_DLLNOTFOUND;
    }
    using Entry = HRESULT (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(module, entryName));
    const HRESULT result = entry ? entry() : CO_E_ERRORINDLL;
    if (!entry)
        *reason = std::string("it has no ") + entryName;
    ::dlclose(module);
    return result;
}

HRESULT CreateInstanceByProgId(LPCOLESTR progId, REFIID iid, void** object)
{
    CLSID classId = CLSID_NULL;
    HRESULT result = CLSIDFromProgID(progId, &classId);
    // A ProgID that does not resolve returns its own error, and *object is left untouched.
    if (SUCCEEDED(result))
        result = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, iid, object);
    return result;
}

bool ActivationNeedsRegistration(HRESULT result)
{
    return result == CO_E_CLASSSTRING || result == REGDB_E_CLASSNOTREG || result == CO_E_DLLNOTFOUND;
}

}  // namespace movrel::platform
