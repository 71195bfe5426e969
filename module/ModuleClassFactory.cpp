#include "module/ModuleClassFactory.h"

#include "module/ModuleLocks.h"

#include <new>

namespace movrel::module {

ModuleClassFactory::ModuleClassFactory(const CLSID& classId, CreateFunction create, RegistryFunction updateRegistry)
    : m_classId(classId), m_create(create), m_updateRegistry(updateRegistry)
{}

bool ModuleClassFactory::UpdateRegistry(bool doRegister, const std::string& modulePath) const
{
    return m_updateRegistry(doRegister, modulePath);
}

HRESULT ModuleClassFactory::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// The static object holds one reference of its own that is never released;
// what hosts hold comes on top of it.
ULONG ModuleClassFactory::AddRef()
{
    return static_cast<ULONG>(AddFactoryReference() + 1);
}

ULONG ModuleClassFactory::Release()
{
    return static_cast<ULONG>(ReleaseFactoryReference() + 1);
}

HRESULT ModuleClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    // No exception may leave a COM method: the caller may not even be C++.
    try {
        return m_create(nullptr, iid, object);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT ModuleClassFactory::LockServer(BOOL lock)
{
    return lock ? LockModule() : UnlockModule();
}

}  // namespace movrel::module
