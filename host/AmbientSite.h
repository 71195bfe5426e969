// The site the host hands the control: it answers the ambient property
// LocaleID (DISPID_AMBIENT_LOCALEID, a property get without arguments) with
// the locale identifier it was made with, and nothing else.
#pragma once

#include "automation/MovrelInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"

#include <atomic>

namespace movrel::host {

class AmbientLocaleSite final : public IDispatch {
public:
    // A new site with one reference, the caller's.
    static com::ComPtr<AmbientLocaleSite> Create(ULONG localeId);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override;

private:
    explicit AmbientLocaleSite(ULONG localeId) : m_localeId(localeId) {}
    ~AmbientLocaleSite() = default;

    std::atomic<ULONG> m_references{1};
    const ULONG m_localeId;
};

// Hands control the site (through IQuarrinEmbedding) for the life of the
// object and takes it back at the end, so that neither keeps the other
// alive. ComponentError when the control refuses it.
class ScopedClientSite {
public:
    ScopedClientSite(IUnknown* control, IUnknown* site);
    ~ScopedClientSite();
    ScopedClientSite(const ScopedClientSite&) = delete;
    ScopedClientSite& operator=(const ScopedClientSite&) = delete;

private:
    com::ComPtr<IQuarrinEmbedding> m_embedding;
};

}  // namespace movrel::host
