/*
 * Carries one window number to the control through a reference-counted COM object that deletes
 * itself on its last release.
 */
#include "hostapi/HostWindowSite.h"

namespace movrel::hostapi {

com::ComPtr<IUnknown> HostWindowSite::Create(ULONGLONG window)
{
    // The count starts at 1, so Adopt takes that reference over instead of adding a second.
    return com::ComPtr<IUnknown>::Adopt(new HostWindowSite(window));
}

HRESULT HostWindowSite::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (iid != IID_IUnknown && iid != IID_IQuarrinSiteWindow) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IQuarrinSiteWindow*>(this);
    AddRef();
    return S_OK;
}

ULONG HostWindowSite::AddRef()
{
    return ++m_references;
}

ULONG HostWindowSite::Release()
{
    // Kept in a local because m_references is gone once the object is deleted.
    const ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT HostWindowSite::GetWindow(ULONGLONG* window)
{
    if (window == nullptr)
        return E_POINTER;
    *window = m_window;
    return S_OK;
}

}  // namespace movrel::hostapi
