// Self-registration of the module into the per-user registry.
#pragma once

#include "platform/com/HResult.h"

#include <string>

namespace movrel::module {

// DllRegisterServer for the module file at modulePath (absolute):
//   1. the type library (with the attributes of its description), else
//      SELFREG_E_TYPELIB and nothing else is done;
//   2. every factory's class, else SELFREG_E_CLASS (the type library stays);
//   3. the control's categories safe-for-scripting and safe-for-initializing,
//      each through the categories manager, results ignored;
//   4. S_OK.
HRESULT RegisterModuleServer(const std::string& modulePath);

// DllUnregisterServer:
//   1. the control's two categories, results ignored;
//   2. the type library, else SELFREG_E_TYPELIB (the classes stay);
//   3. every factory's class, else SELFREG_E_CLASS;
//   4. S_OK.
HRESULT UnregisterModuleServer();

// The per-class registrations that the factories run.
bool UpdateControlRegistry(bool doRegister, const std::string& modulePath);
bool UpdatePropertyPageRegistry(bool doRegister, const std::string& modulePath);

}  // namespace movrel::module
