// The four entry points of the component module libmovrel, with C linkage.
// Hosts normally reach them through the registry (CoCreateInstance and
// friends in platform/registry/Activation.h load the module and call
// DllGetClassObject); a host that links libmovrel directly, or a tool that
// registers it, may call them itself.
#pragma once

#include "platform/com/Unknown.h"

#if defined(MOVREL_BUILDING_MODULE)
#define MOVREL_MODULE_ENTRY __attribute__((visibility("default")))
#else
#define MOVREL_MODULE_ENTRY
#endif

extern "C" {

// Enters the type library MOVRELLib 12.0, the control class (ProgID
// "VelquinReports12.Quarrin.1") and its property page class into the per-user
// registry, then the control's two component categories. S_OK, or
// SELFREG_E_TYPELIB / SELFREG_E_CLASS naming the step that failed; the steps
// before it stay done.
MOVREL_MODULE_ENTRY HRESULT DllRegisterServer();

// Takes the categories, the type library and the two classes out again, in
// that order, with the same results.
MOVREL_MODULE_ENTRY HRESULT DllUnregisterServer();

// The class factory of the control or of its property page through iid.
// CLASS_E_CLASSNOTAVAILABLE for any other class (the field definition and
// range objects have no factory: the control hands them out).
MOVREL_MODULE_ENTRY HRESULT DllGetClassObject(REFCLSID classId, REFIID iid, void** object);

// S_OK when no object of the module is alive, no factory is locked and no
// factory reference is held, so that the module may be unloaded; else S_FALSE.
MOVREL_MODULE_ENTRY HRESULT DllCanUnloadNow();

}  // extern "C"
