// Creating objects by class identifier or ProgID: the class is looked up in
// the per-user registry, its module is loaded from the absolute path recorded
// at registration, and the module's DllGetClassObject hands out the factory.
#pragma once

#include "platform/com/RuntimeApi.h"
#include "platform/com/Unknown.h"

#include <string>

// Where the object may run; only in-process servers exist here.
enum CLSCTX : DWORD {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_REMOTE_SERVER = 0x10,
    CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
    CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
    CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
};

// The module entry points that activation calls, with C linkage:
//   extern "C" HRESULT DllGetClassObject(REFCLSID, REFIID, void**);
//   extern "C" HRESULT DllCanUnloadNow();   // S_OK when nothing is alive or locked
using LPFNGETCLASSOBJECT = HRESULT (*)(REFCLSID classId, REFIID iid, void** object);
using LPFNCANUNLOADNOW = HRESULT (*)();

// The class registered under the ProgID (looked up ignoring case).
// CO_E_CLASSSTRING when no class has that ProgID, E_INVALIDARG for a null
// argument, REGDB_E_READREGDB when the registry cannot be read.
MOVREL_RUNTIME_API HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* classId);

// The class object (factory) of the class, through interface iid.
// `context` must include CLSCTX_INPROC_SERVER; `serverInfo` is ignored.
// Results: E_POINTER (null object), REGDB_E_CLASSNOTREG (no in-process server
// registered), REGDB_E_READREGDB (registry unreadable, malformed, or not this
// user's own), CO_E_DLLNOTFOUND (relative path, missing or unloadable module),
// E_ACCESSDENIED (module file writable by everyone), CO_E_ERRORINDLL (no
// DllGetClassObject), else what the module's DllGetClassObject returns.
MOVREL_RUNTIME_API HRESULT CoGetClassObject(REFCLSID classId, DWORD context, void* serverInfo, REFIID iid,
                                            void** object);

// CoGetClassObject for IClassFactory, then CreateInstance(outer, iid, object).
MOVREL_RUNTIME_API HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID iid,
                                            void** object);

// Unloads the modules loaded by activation whose DllCanUnloadNow answers
// S_OK. Modules without DllCanUnloadNow stay loaded.
MOVREL_RUNTIME_API void CoFreeUnusedLibraries();

namespace movrel::platform {

// Why the last failed activation call of this thread failed (the module path
// and the loader's message, for example). Empty after a success.
MOVREL_RUNTIME_API const std::string& LastActivationFailure();

}  // namespace movrel::platform
