#include "host/ComponentActivation.h"

#include "host/HResultText.h"
#include "host/HostErrors.h"
#include "platform/registry/Activation.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryPath.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <memory>
#include <optional>

namespace movrel::host {
namespace {

std::string RealPath(const std::string& path)
{
    std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Activation results that registering the module can cure.
bool NeedsRegistration(HRESULT result)
{
    return result == CO_E_CLASSSTRING || result == REGDB_E_CLASSNOTREG || result == CO_E_DLLNOTFOUND;
}

HRESULT TryCreate(const IID& iid, com::ComPtr<IUnknown>* control)
{
    CLSID classId = CLSID_NULL;
    HRESULT result = CLSIDFromProgID(kControlProgId, &classId);
    if (SUCCEEDED(result))
        result = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, iid, control->PutVoid());
    return result;
}

// Loads the module file (a regular file nobody else may write, as activation
// requires), calls its entry point and lets it go.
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

// Registers the module, or says why it could not.
void Register(const std::string& module)
{
    std::string reason;
    const HRESULT registered = RegisterModuleFile(module, &reason);
    if (FAILED(registered))
        throw ComponentError("registering " + module + " failed: " + DescribeHResult(registered) +
                             (reason.empty() ? "" : ": " + reason));
}

std::string ActivationFailure(HRESULT result)
{
    std::string text = "creating VelquinReports12.Quarrin.1 failed: " + DescribeHResult(result);
    const std::string& reason = movrel::platform::LastActivationFailure();
    return reason.empty() ? text : text + ": " + reason;
}

}  // namespace

HRESULT RegisterModuleFile(const std::string& moduleFile, std::string* reason)
{
    return CallModuleEntry(moduleFile, "DllRegisterServer", reason);
}

HRESULT UnregisterModuleFile(const std::string& moduleFile, std::string* reason)
{
    return CallModuleEntry(moduleFile, "DllUnregisterServer", reason);
}

bool SameModuleFile(const std::string& one, const std::string& other)
{
    const std::string resolved = RealPath(one);
    return !resolved.empty() && resolved == RealPath(other);
}

void CheckRegistryVariable()
{
    const char* path = std::getenv(platform::kRegistryPathVariable);
    if (path && *path && *path != '/')
        throw InputError(std::string(platform::kRegistryPathVariable) + " must be an absolute path (got " + path + ")");
}

std::optional<std::string> RegisteredModuleFile()
{
    std::string error;
    const std::optional<platform::RegistryDocument> document =
        platform::RegistryFile::ForCurrentUser().Read(&error, platform::RegistryFile::Trust::OwnedByUser);
    if (!document)
        return std::nullopt;
    const std::optional<std::string> classId = document->ClassIdForProgId(kControlProgIdUtf8);
    const std::optional<platform::ClassRegistration> entry =
        classId ? document->FindClass(*classId) : std::optional<platform::ClassRegistration>();
    return entry ? entry->modulePath : std::string();
}

std::string DefaultModuleFile()
{
    const std::string program = RealPath("/proc/self/exe");
    if (!program.empty() && program == RealPath(MOVREL_HOST_BUILD_FILE))
        return MOVREL_MODULE_BUILD_FILE;
    return DirectoryOf(program) + "/" + MOVREL_MODULE_FROM_PROGRAM_DIRECTORY;
}

com::ComPtr<IUnknown> CreateControl(const IID& iid, const std::string& moduleFile, std::ostream& notes)
{
    // A program uses the module it was built or installed with: another
    // build's (or a sanitized one, which cannot load here) registered last
    // is replaced. A registry that cannot be read is left to activation,
    // which says why; a module of ours that is missing leaves whatever is
    // registered in use.
    const std::string module = RealPath(moduleFile);
    const std::optional<std::string> registered = RegisteredModuleFile();
    if (!module.empty() && registered && !SameModuleFile(*registered, module)) {
        Register(module);
        notes << "quarrin: registered " << module << " in " << movrel::platform::RegistryFilePath()
              << (registered->empty() ? std::string() : ", replacing " + *registered) << "\n";
    }

    com::ComPtr<IUnknown> control;
    const HRESULT result = TryCreate(iid, &control);
    if (SUCCEEDED(result))
        return control;
    if (NeedsRegistration(result) && module.empty())
        throw ComponentError("the component is not registered, and its module " + moduleFile + " is missing");
    throw ComponentError(ActivationFailure(result));
}

std::string ModuleFileOf(IUnknown* object)
{
    // The object's first word is its vtable, which lies in the module's code.
    Dl_info info{};
    const void* vtable = *reinterpret_cast<void* const*>(object);
    if (::dladdr(vtable, &info) == 0 || !info.dli_fname)
        return {};
    const std::string real = RealPath(info.dli_fname);
    return real.empty() ? info.dli_fname : real;
}

}  // namespace movrel::host
