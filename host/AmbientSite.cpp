/*
 * Implements a minimal automation object that offers a single value, the locale identifier,
 * through IDispatch::Invoke, and a guard that lends such an object to a control. A caller holds
 * the site by reference count and passes it to the guard. The guard asks the control for its
 * embedding interface, sets the site, and sets null again when it is destroyed.
 */
#include "host/AmbientSite.h"

#include "host/HResultText.h"
#include "host/HostErrors.h"
#include "platform/com/Guid.h"
#include "platform/com/Variant.h"

namespace movrel::host {

com::ComPtr<AmbientLocaleSite> AmbientLocaleSite::Create(ULONG localeId)
{
    return com::ComPtr<AmbientLocaleSite>::Adopt(new AmbientLocaleSite(localeId));
}

HRESULT AmbientLocaleSite::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // One pointer serves both interfaces, because IDispatch derives singly from IUnknown; the
    // reference added here belongs to the caller.
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG AmbientLocaleSite::AddRef()
{
    return ++m_references;
}

ULONG AmbientLocaleSite::Release()
{
    // The count is kept in a local, since m_references is gone once the object deletes itself.
    const ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT AmbientLocaleSite::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT AmbientLocaleSite::GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo)
{
    if (typeInfo)
        *typeInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT AmbientLocaleSite::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT AmbientLocaleSite::Invoke(DISPID member, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                  EXCEPINFO*, UINT*)
{
    if (member != DISPID_AMBIENT_LOCALEID)
        return DISP_E_MEMBERNOTFOUND;
    if (iid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    // The flags are tested as a bit, so a get combined with DISPATCH_METHOD passes too.
    if (!(flags & DISPATCH_PROPERTYGET) || !params || params->cArgs != 0)
        return DISP_E_MEMBERNOTFOUND;
    if (!result)
        return E_INVALIDARG;
    VariantInit(result);
    result->vt = VT_UI4;
    result->ulVal = m_localeId;
    return S_OK;
}

ScopedClientSite::ScopedClientSite(IUnknown* control, IUnknown* site)
{
    const HRESULT found = control->QueryInterface(IID_IQuarrinEmbedding, m_embedding.PutVoid());
    if (FAILED(found))
        throw ComponentError("QueryInterface(IQuarrinEmbedding) failed: " + DescribeHResult(found));
    const HRESULT set = m_embedding->SetClientSite(site);
    if (FAILED(set)) {
        // The destructor does not run when a constructor throws, so the site is withdrawn here.
        m_embedding->SetClientSite(nullptr);
        throw ComponentError("IQuarrinEmbedding::SetClientSite failed: " + DescribeHResult(set));
    }
}

ScopedClientSite::~ScopedClientSite()
{
    m_embedding->SetClientSite(nullptr);
}

}  // namespace movrel::host
