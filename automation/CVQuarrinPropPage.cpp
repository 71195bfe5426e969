/*
 * Hands out the property page object and keeps its lifetime by reference counting. Create gives
 * the caller the first reference, each successful QueryInterface adds one, and the Release that
 * brings the count to 0 deletes the object.
 */
#include "automation/CVQuarrinPropPage.h"

#include "automation/MovrelIdentifiers.h"

namespace movrel {

CVQuarrinPropPage* CVQuarrinPropPage::Create()
{
    return new CVQuarrinPropPage();
}

HRESULT CVQuarrinPropPage::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPersist) {
        *object = static_cast<IPersist*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CVQuarrinPropPage::AddRef()
{
    return ++m_references;
}

ULONG CVQuarrinPropPage::Release()
{
    // The result is kept in a local because m_references is gone after the delete.
    const ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CVQuarrinPropPage::GetClassID(CLSID* classId)
{
    if (classId == nullptr)
        return E_POINTER;
    *classId = CLSID_VQuarrinPropPage;
    return S_OK;
}

}  // namespace movrel
