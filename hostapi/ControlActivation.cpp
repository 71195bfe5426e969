/*
 * Creates the control by its ProgID and, where activation asks for it, registers the module in
 * between. ActivateControl makes the first attempt with TryActivate, hands the path from
 * ModuleBesideLibrary to RegisterModule and then tries once more. A failure at any of these steps
 * ends in Fail, which throws Error with that step's HRESULT.
 */
#include "hostapi/ControlActivation.h"

#include "hostapi/Error.h"
#include "platform/registry/Activation.h"
#include "platform/registry/ModuleEntry.h"

#include <QString>

#include <dlfcn.h>

namespace movrel::hostapi {

namespace {

[[noreturn]] void Fail(HRESULT result, const QString& what, const std::string& reason)
{
    QString message = what + QStringLiteral(" (0x%1)").arg(static_cast<quint32>(result), 8, 16, QLatin1Char('0'));
    if (!reason.empty())
        message += QStringLiteral(": ") + QString::fromStdString(reason);
    throw Error(result, message);
}

// Registers the module file, as a registration tool does.
HRESULT RegisterModule(const std::string& file, std::string* reason)
{
    const HRESULT result = platform::CallModuleEntry(file, "DllRegisterServer", reason);
    // Puts the file's name before the reason. An empty reason stays empty, so that Fail adds
    // nothing after the code.
    if (FAILED(result) && !reason->empty())
        *reason = file + ": " + *reason;
    return result;
}

HRESULT TryActivate(com::ComPtr<IDualVQuarrin>* control)
{
    return platform::CreateInstanceByProgId(kControlProgId, IID_IDualVQuarrin, control->PutVoid());
}

}  // namespace

std::string ModuleBesideLibrary()
{
    Dl_info info{};
    // The address of this very function makes dladdr name the library that contains it. If that
    // fails, the bare file name without a directory is the answer.
    if (::dladdr(reinterpret_cast<void*>(&ModuleBesideLibrary), &info) == 0 || info.dli_fname == nullptr)
        return "libmovrel.so";
    std::string path = info.dli_fname;
    const auto slash = path.rfind('/');
    // "/opt/lib/libhost.so" gives "/opt/lib/libmovrel.so", and a path without a slash gives
    // "./libmovrel.so".
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/libmovrel.so";
}

com::ComPtr<IDualVQuarrin> ActivateControl()
{
    com::ComPtr<IDualVQuarrin> control;
    HRESULT result = TryActivate(&control);
    if (SUCCEEDED(result))
        return control;
    // Registering is tried only for results that call for it; every other failure is reported as
    // it came.
    if (!platform::ActivationNeedsRegistration(result))
        Fail(result, QStringLiteral("Creating the VelquinReports12.Quarrin.1 control failed"),
             movrel::platform::LastActivationFailure());
    std::string reason;
    const HRESULT registered = RegisterModule(ModuleBesideLibrary(), &reason);
    if (FAILED(registered))
        Fail(registered, QStringLiteral("The component is not registered, and registering it failed"), reason);
    // The second attempt is the last, so a module that registers but still cannot be activated
    // ends in an Error and not in a loop.
    result = TryActivate(&control);
    if (FAILED(result))
        Fail(result, QStringLiteral("Creating the VelquinReports12.Quarrin.1 control failed"),
             movrel::platform::LastActivationFailure());
    return control;
}

}  // namespace movrel::hostapi
