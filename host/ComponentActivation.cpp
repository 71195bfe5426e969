/*
 * Finds this program's module file, makes sure the registry names it, and creates the control by
 * its ProgID. CreateControl drives the sequence: it resolves the module, compares it with the
 * registered one, registers it when they differ, and only then activates. Paths are compared in
 * resolved form, with an empty string standing for one that does not resolve. Failures in
 * registering or activating become ComponentError with the HRESULT and any recorded reason.
 */
#include "host/ComponentActivation.h"

#include "host/HResultText.h"
#include "host/HostErrors.h"
#include "platform/registry/Activation.h"
#include "platform/registry/ModuleEntry.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryPath.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdlib>

#include <memory>
#include <optional>

namespace movrel::host {
namespace {

// Given a null buffer, realpath allocates the result with malloc, hence the free deleter.
std::string RealPath(const std::string& path)
{
    std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), &::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

std::string DirectoryOf(const std::string& path)
{
    // A file directly under the root gives an empty string, and the "/" the caller appends makes
    // that the root again; "/opt/bin/tool" gives "/opt/bin".
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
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
    return platform::CallModuleEntry(moduleFile, "DllRegisterServer", reason);
}

HRESULT UnregisterModuleFile(const std::string& moduleFile, std::string* reason)
{
    return platform::CallModuleEntry(moduleFile, "DllUnregisterServer", reason);
}

bool SameModuleFile(const std::string& one, const std::string& other)
{
    // Without the test for empty, two paths that both fail to resolve would count as the same
    // file.
    const std::string resolved = RealPath(one);
    return !resolved.empty() && resolved == RealPath(other);
}

void CheckRegistryVariable()
{
    // Unset and empty both pass; only a non-empty value that does not begin with a slash is
    // refused.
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
    // The lookup takes two steps, ProgID to class identifier and class identifier to module path.
    // A miss at either step gives "", which CreateControl treats as a reason to register, unlike
    // the nullopt of an unreadable registry.
    const std::optional<std::string> classId = document->ClassIdForProgId(kControlProgIdUtf8);
    const std::optional<platform::ClassRegistration> entry =
        classId ? document->FindClass(*classId) : std::optional<platform::ClassRegistration>();
    return entry ? entry->modulePath : std::string();
}

std::string DefaultModuleFile()
{
    // On Linux this link leads to the running executable, whatever name or directory it was
    // started from.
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
    // An empty registered path never equals the module, so a first registration takes this branch
    // as well as a replacement.
    if (!module.empty() && registered && !SameModuleFile(*registered, module)) {
        Register(module);
        notes << "quarrin: registered " << module << " in " << movrel::platform::RegistryFilePath()
              << (registered->empty() ? std::string() : ", replacing " + *registered) << "\n";
    }

    com::ComPtr<IUnknown> control;
    const HRESULT result = platform::CreateInstanceByProgId(kControlProgId, iid, control.PutVoid());
    if (SUCCEEDED(result))
        return control;
    // An empty module means the branch above registered nothing, so the missing file is named as
    // the cause instead of the bare activation result.
    if (platform::ActivationNeedsRegistration(result) && module.empty())
        throw ComponentError("the component is not registered, and its module " + moduleFile + " is missing");
    throw ComponentError(ActivationFailure(result));
}

std::string ModuleFileOf(IUnknown* object)
{
    // The object's first word is its vtable, which lies in the module's code.
    Dl_info info{};
    const void* vtable = *reinterpret_cast<void* const*>(object);
    // Unlike most calls here, dladdr returns zero for failure.
    if (::dladdr(vtable, &info) == 0 || !info.dli_fname)
        return {};
    const std::string real = RealPath(info.dli_fname);
    // The loader's own name is the fallback when the path no longer resolves, for instance after
    // the file was removed while loaded.
    return real.empty() ? info.dli_fname : real;
}

}  // namespace movrel::host
