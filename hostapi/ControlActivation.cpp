#include "hostapi/ControlActivation.h"

#include "hostapi/Error.h"
#include "platform/registry/Activation.h"

#include <QString>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace movrel::hostapi {

namespace {

HRESULT TryActivate(com::ComPtr<IDualVQuarrin>* control)
{
    CLSID classId = CLSID_NULL;
    HRESULT result = CLSIDFromProgID(kControlProgId, &classId);
    if (SUCCEEDED(result))
        result = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IDualVQuarrin, control->PutVoid());
    return result;
}

// Activation results that registering the module can cure.
bool NeedsRegistration(HRESULT result)
{
    return result == CO_E_CLASSSTRING || result == REGDB_E_CLASSNOTREG || result == CO_E_DLLNOTFOUND;
}

[[noreturn]] void Fail(HRESULT result, const QString& what, const std::string& reason)
{
    QString message = what + QStringLiteral(" (0x%1)").arg(static_cast<quint32>(result), 8, 16, QLatin1Char('0'));
    if (!reason.empty())
        message += QStringLiteral(": ") + QString::fromStdString(reason);
    throw Error(result, message);
}

// The same rule as activation's: code that anybody could have replaced is
// not loaded.
HRESULT RegisterModule(const std::string& file, std::string* reason)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        *reason = file + ": " + std::strerror(errno);
        return CO_E_DLLNOTFOUND;
    }
    if (!S_ISREG(info.st_mode) || (info.st_mode & S_IWOTH) != 0) {
        *reason = file + " is not a regular file that only its owner may write";
        return E_ACCESSDENIED;
    }
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* error = ::dlerror();
        *reason = error != nullptr ? error : file + " cannot be loaded";
        return CO_E_DLLNOTFOUND;
    }
    using Entry = HRESULT (*)();
    auto registerServer = reinterpret_cast<Entry>(::dlsym(module, "DllRegisterServer"));
    const HRESULT result = registerServer != nullptr ? registerServer() : CO_E_ERRORINDLL;
    if (registerServer == nullptr)
        *reason = file + " has no DllRegisterServer";
    ::dlclose(module);
    return result;
}

}  // namespace

std::string ModuleBesideLibrary()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&ModuleBesideLibrary), &info) == 0 || info.dli_fname == nullptr)
        return "libmovrel.so";
    std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/libmovrel.so";
}

com::ComPtr<IDualVQuarrin> ActivateControl()
{
    com::ComPtr<IDualVQuarrin> control;
    HRESULT result = TryActivate(&control);
    if (SUCCEEDED(result))
        return control;
    if (!NeedsRegistration(result))
        Fail(result, QStringLiteral("Creating the VelquinReports12.Quarrin.1 control failed"),
             movrel::platform::LastActivationFailure());
    std::string reason;
    const HRESULT registered = RegisterModule(ModuleBesideLibrary(), &reason);
    if (FAILED(registered))
        Fail(registered, QStringLiteral("The component is not registered, and registering it failed"), reason);
    result = TryActivate(&control);
    if (FAILED(result))
        Fail(result, QStringLiteral("Creating the VelquinReports12.Quarrin.1 control failed"),
             movrel::platform::LastActivationFailure());
    return control;
}

}  // namespace movrel::hostapi
