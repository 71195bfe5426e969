/*
 * Releases, duplicates and dereferences VARIANT values. Clearing, copying and dereferencing check
 * the type tag first, because the tag alone decides which union member is valid and whether it
 * owns a string or an interface reference. For a by-reference source, VariantCopyInd combines the
 * other operations: it takes a borrowed view of the pointed-to value, makes an owning copy of it,
 * then clears the target and stores the copy there. A target must already hold a valid tag, from
 * VariantInit for instance, since copying into it clears what it held.
 */
#include "platform/com/Variant.h"

#include <cstring>

#include "platform/com/Bstr.h"
#include "platform/com/HResult.h"
#include "platform/com/Dispatch.h"
#include "platform/com/VariantReference.h"

namespace movrel::com {
namespace {

bool IsPlainValueType(VARTYPE base)
{
    switch (base) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
        return true;
    default:
        return false;
    }
}

}  // namespace

// VT_VARIANT is accepted only by reference, VT_EMPTY and VT_NULL only by value. Array tags fail
// because the VT_ARRAY bit stays in the compared value: VT_ARRAY | VT_I4 is 0x2003, which matches
// no case.
bool IsSupportedVariantType(VARTYPE vt)
{
    if ((vt & VT_BYREF) != 0) {
        const VARTYPE base = static_cast<VARTYPE>(vt & ~VT_BYREF);
        return IsPlainValueType(base) || base == VT_VARIANT;
    }
    return vt == VT_EMPTY || vt == VT_NULL || IsPlainValueType(vt);
}

HRESULT ReadThroughReference(const VARIANT& source, VARIANT& view)
{
    std::memset(&view, 0, sizeof view);
    if (!IsSupportedVariantType(source.vt))
        return DISP_E_BADVARTYPE;
    if ((source.vt & VT_BYREF) == 0) {
        view = source;
        return S_OK;
    }
    if (source.byref == nullptr)
        return E_INVALIDARG;
    const VARTYPE base = static_cast<VARTYPE>(source.vt & ~VT_BYREF);
    // The VT_VARIANT case replaces this tag along with the whole view. When that case fails, the
    // view keeps the tag VT_VARIANT without a value, so it must not be used after an error.
    view.vt = base;
    switch (base) {
    case VT_I2:
        view.iVal = *source.piVal;
        break;
    case VT_I4:
        view.lVal = *source.plVal;
        break;
    case VT_R4:
        view.fltVal = *source.pfltVal;
        break;
    case VT_R8:
        view.dblVal = *source.pdblVal;
        break;
    case VT_CY:
        view.cyVal = *source.pcyVal;
        break;
    case VT_DATE:
        view.date = *source.pdate;
        break;
    case VT_BSTR:
        view.bstrVal = *source.pbstrVal;
        break;
    case VT_DISPATCH:
        view.pdispVal = *source.ppdispVal;
        break;
    case VT_ERROR:
        view.scode = *source.pscode;
        break;
    case VT_BOOL:
        view.boolVal = *source.pboolVal;
        break;
    case VT_UNKNOWN:
        view.punkVal = *source.ppunkVal;
        break;
    case VT_I1:
        view.cVal = *source.pcVal;
        break;
    case VT_UI1:
        view.bVal = *source.pbVal;
        break;
    case VT_UI2:
        view.uiVal = *source.puiVal;
        break;
    case VT_UI4:
        view.ulVal = *source.pulVal;
        break;
    case VT_I8:
        view.llVal = *source.pllVal;
        break;
    case VT_UI8:
        view.ullVal = *source.pullVal;
        break;
    case VT_INT:
        view.intVal = *source.pintVal;
        break;
    case VT_UINT:
        view.uintVal = *source.puintVal;
        break;
    case VT_VARIANT:
        // One level only: a reference to a reference is not a value.
        if ((source.pvarVal->vt & VT_BYREF) != 0)
            return E_INVALIDARG;
        // A target tagged plain VT_VARIANT, without VT_BYREF, is refused here too.
        if (!IsSupportedVariantType(source.pvarVal->vt))
            return DISP_E_BADVARTYPE;
        view = *source.pvarVal;
        break;
    default:
        return DISP_E_BADVARTYPE;
    }
    return S_OK;
}

}  // namespace movrel::com

void VariantInit(VARIANTARG* value)
{
    if (value != nullptr)
        std::memset(value, 0, sizeof *value);
}

HRESULT VariantClear(VARIANTARG* value)
{
    if (value == nullptr)
        return E_INVALIDARG;
    if (!movrel::com::IsSupportedVariantType(value->vt))
        return DISP_E_BADVARTYPE;
    switch (value->vt) {
    case VT_BSTR:
        SysFreeString(value->bstrVal);
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        if (value->punkVal != nullptr) {
            IUnknown* held = value->vt == VT_DISPATCH ? static_cast<IUnknown*>(value->pdispVal) : value->punkVal;
            held->Release();
        }
        break;
    default:
        break;  // by-reference values and plain numbers own nothing
    }
    // Runs for by-reference values and numbers as well. A second clear then finds VT_EMPTY and has
    // nothing to free.
    std::memset(value, 0, sizeof *value);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* target, const VARIANTARG* source)
{
    if (target == nullptr || source == nullptr)
        return E_INVALIDARG;
    // Must come before the clear below, which would free the string that is about to be
    // duplicated.
    if (target == source)
        return S_OK;
    // Checked before the target is cleared, so an unsupported source leaves the target as it was.
    if (!movrel::com::IsSupportedVariantType(source->vt))
        return DISP_E_BADVARTYPE;
    const HRESULT cleared = VariantClear(target);
    if (FAILED(cleared))
        return cleared;

    // The plain copy is enough for numbers, by-reference pointers and null strings or interfaces.
    // Owned members are replaced or gain a reference below.
    VARIANT copy = *source;
    if (source->vt == VT_BSTR && source->bstrVal != nullptr) {
        // Copying by byte length keeps embedded zeros and an odd last byte: a 3-byte string counts
        // as 1 unit, so copying by units would keep only 2 bytes.
        copy.bstrVal =
            SysAllocStringByteLen(reinterpret_cast<const char*>(source->bstrVal), SysStringByteLen(source->bstrVal));
        if (copy.bstrVal == nullptr)
            return E_OUTOFMEMORY;
    } else if ((source->vt == VT_DISPATCH || source->vt == VT_UNKNOWN) && source->punkVal != nullptr) {
        IUnknown* held = source->vt == VT_DISPATCH ? static_cast<IUnknown*>(source->pdispVal) : source->punkVal;
        held->AddRef();
    }
    *target = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* target, const VARIANTARG* source)
{
    if (target == nullptr || source == nullptr)
        return E_INVALIDARG;
    if ((source->vt & VT_BYREF) == 0)
        return VariantCopy(target, source);
    VARIANT view;
    // The view borrows what the source points to, so it is never cleared here.
    HRESULT hr = movrel::com::ReadThroughReference(*source, view);
    if (FAILED(hr))
        return hr;
    VARIANT copy;
    VariantInit(&copy);
    // The copy is complete before the target is cleared, because the source may point at the
    // target itself or at something the target owns.
    hr = VariantCopy(&copy, &view);
    if (FAILED(hr))
        return hr;
    hr = VariantClear(target);
    // The target held an unsupported tag. The finished copy has no other owner, so it is freed
    // here.
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *target = copy;
    return S_OK;
}
