// What keeps the module in use besides its live objects: locks taken through
// IClassFactory::LockServer and references to the class factories that
// hosts still hold. DllCanUnloadNow says yes only when all are gone.
#pragma once

#include "platform/com/HResult.h"

namespace movrel::module {

// LockServer(TRUE) / LockServer(FALSE). An unlock without a lock is refused
// with E_UNEXPECTED, so that an unbalanced host cannot make the count go
// negative and unload the module under another host's lock.
HRESULT LockModule();
HRESULT UnlockModule();
long ModuleLockCount();

// References handed out on the static factories (through DllGetClassObject
// or their own QueryInterface and AddRef): a factory pointer points into the
// module's code, so the module must stay loaded while a host holds one.
// They return the count after the change.
long AddFactoryReference();
long ReleaseFactoryReference();
long FactoryReferenceCount();

// S_OK when no automation object is alive, no lock is held and no factory
// reference is out; S_FALSE otherwise.
HRESULT CanUnloadModule();

}  // namespace movrel::module
