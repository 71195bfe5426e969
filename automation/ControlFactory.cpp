#include "automation/ControlFactory.h"

#include <new>

#include "automation/CVQuarrinCtrl.h"
#include "automation/CVQuarrinPropPage.h"
#include "platform/com/ComPtr.h"

namespace {

// Queries a new object (holding its creation reference) for iid and drops
// the creation reference, so that the caller holds the only one.
template <class Make>
HRESULT CreateAndQuery(IUnknown* outer, const IID& iid, void** out, Make make)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;
    try {
        auto created = movrel::com::ComPtr<IUnknown>::Adopt(make());
        return created->QueryInterface(iid, out);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

}  // namespace

HRESULT CreateVQuarrinControl(IUnknown* outer, const IID& iid, void** out)
{
    return CreateAndQuery(outer, iid, out, [] {
        return static_cast<IUnknown*>(static_cast<IDualVQuarrin*>(movrel::CVQuarrinCtrl::Create()));
    });
}

HRESULT CreateVQuarrinPropPage(IUnknown* outer, const IID& iid, void** out)
{
    return CreateAndQuery(outer, iid, out, [] { return static_cast<IUnknown*>(movrel::CVQuarrinPropPage::Create()); });
}
