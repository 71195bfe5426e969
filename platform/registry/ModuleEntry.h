// What hosts do to make the control when it may not be registered yet:
// create it by its ProgID and, when that fails for want of a registration,
// call the module file's DllRegisterServer as a registration tool does.
#pragma once

#include "platform/com/RuntimeApi.h"
#include "platform/com/Unknown.h"

#include <string>

namespace movrel::platform {

// Loads the module file (a regular file nobody else may write, as activation
// requires), calls its entry point (an HRESULT function without arguments,
// such as DllRegisterServer) and lets it go. The entry's result, or
// CO_E_DLLNOTFOUND, E_ACCESSDENIED or CO_E_ERRORINDLL with the reason in
// *reason ("not a regular file", "it has no DllRegisterServer", ...).
MOVREL_RUNTIME_API HRESULT CallModuleEntry(const std::string& moduleFile, const char* entryName, std::string* reason);

// CLSIDFromProgID, then CoCreateInstance in process through iid.
MOVREL_RUNTIME_API HRESULT CreateInstanceByProgId(LPCOLESTR progId, REFIID iid, void** object);

// Whether an activation result is one that registering the module can cure:
// no such ProgID, no such class, or the module registered is gone.
MOVREL_RUNTIME_API bool ActivationNeedsRegistration(HRESULT result);

}  // namespace movrel::platform
