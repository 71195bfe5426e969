#include "host/ComponentActivation.h"

#include "host/HResultText.h"
#include "host/HostErrors.h"
#include "platform/registry/Activation.h"
#include "platform/registry/RegistryPath.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <memory>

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

std::string ActivationFailure(HRESULT result)
{
    std::string text = "creating VelquinReports12.Quarrin.1 failed: " + DescribeHResult(result);
    const std::string& reason = movrel::platform::LastActivationFailure();
    return reason.empty() ? text : text + ": " + reason;
}

}  // namespace

HRESULT RegisterModuleFile(const std::string& moduleFile, std::string* reason)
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
    auto registerServer = reinterpret_cast<Entry>(::dlsym(module, "DllRegisterServer"));
    const HRESULT result = registerServer ? registerServer() : CO_E_ERRORINDLL;
    if (!registerServer)
        *reason = "it has no DllRegisterServer";
    ::dlclose(module);
    return result;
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
    com::ComPtr<IUnknown> control;
    HRESULT result = TryCreate(iid, &control);
    if (SUCCEEDED(result))
        return control;
    if (!NeedsRegistration(result))
        throw ComponentError(ActivationFailure(result));

    const std::string module = RealPath(moduleFile);
    if (module.empty())
        throw ComponentError("the component is not registered, and its module " + moduleFile + " is missing");
    std::string reason;
    const HRESULT registered = RegisterModuleFile(module, &reason);
    if (FAILED(registered))
        throw ComponentError("registering " + module + " failed: " + DescribeHResult(registered) +
                             (reason.empty() ? "" : ": " + reason));
    notes << "quarrin: registered " << module << " in " << movrel::platform::RegistryFilePath() << "\n";

    result = TryCreate(iid, &control);
    if (FAILED(result))
        throw ComponentError(ActivationFailure(result));
    return control;
}

}  // namespace movrel::host
