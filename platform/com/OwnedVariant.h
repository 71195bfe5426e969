// OwnedVariant: a VARIANT that clears itself, with makers for the simple
// types.
#pragma once

#include <new>
#include <string_view>
#include <utility>

#include "platform/com/Dispatch.h"
#include "platform/com/OwnedBstr.h"
#include "platform/com/RuntimeApi.h"
#include "platform/com/Variant.h"

namespace movrel::com {

class MOVREL_RUNTIME_API OwnedVariant {
public:
    OwnedVariant() { VariantInit(&value_); }
    // Takes over a value the caller owns (the caller's VARIANT is left empty).
    static OwnedVariant Adopt(VARIANT& owned)
    {
        OwnedVariant result;
        result.value_ = owned;
        VariantInit(&owned);
        return result;
    }
    // A deep copy (strings duplicated, interfaces referenced once more);
    // std::bad_alloc when memory runs out, std::invalid_argument for a type
    // this layer does not know.
    static OwnedVariant CopyOf(const VARIANT& source);

    static OwnedVariant Int16(SHORT v)
    {
        return Make(VT_I2, [v](VARIANT& x) { x.iVal = v; });
    }
    static OwnedVariant Int32(LONG v)
    {
        return Make(VT_I4, [v](VARIANT& x) { x.lVal = v; });
    }
    static OwnedVariant Float(FLOAT v)
    {
        return Make(VT_R4, [v](VARIANT& x) { x.fltVal = v; });
    }
    static OwnedVariant Double(DOUBLE v)
    {
        return Make(VT_R8, [v](VARIANT& x) { x.dblVal = v; });
    }
    static OwnedVariant Date(DATE v)
    {
        return Make(VT_DATE, [v](VARIANT& x) { x.date = v; });
    }
    static OwnedVariant Bool(bool v)
    {
        return Make(VT_BOOL, [v](VARIANT& x) { x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; });
    }
    static OwnedVariant Error(SCODE v)
    {
        return Make(VT_ERROR, [v](VARIANT& x) { x.scode = v; });
    }
    // The marker of an omitted optional argument.
    static OwnedVariant Missing() { return Error(DISP_E_PARAMNOTFOUND); }
    static OwnedVariant String(std::u16string_view text)
    {
        OwnedBstr made = OwnedBstr::Copy(text);
        return Make(VT_BSTR, [&made](VARIANT& x) { x.bstrVal = made.Detach(); });
    }
    // Takes over one reference / one string the caller owns.
    static OwnedVariant AdoptBstr(BSTR owned)
    {
        return Make(VT_BSTR, [owned](VARIANT& x) { x.bstrVal = owned; });
    }
    static OwnedVariant AdoptDispatch(IDispatch* owned)
    {
        return Make(VT_DISPATCH, [owned](VARIANT& x) { x.pdispVal = owned; });
    }
    static OwnedVariant AdoptUnknown(IUnknown* owned)
    {
        return Make(VT_UNKNOWN, [owned](VARIANT& x) { x.punkVal = owned; });
    }

    OwnedVariant(OwnedVariant&& other) noexcept : value_(other.value_) { VariantInit(&other.value_); }
    OwnedVariant& operator=(OwnedVariant&& other) noexcept
    {
        if (this != &other) {
            VariantClear(&value_);
            value_ = other.value_;
            VariantInit(&other.value_);
        }
        return *this;
    }
    OwnedVariant(const OwnedVariant&) = delete;
    OwnedVariant& operator=(const OwnedVariant&) = delete;
    ~OwnedVariant() { VariantClear(&value_); }

    VARIANT& Get() { return value_; }
    const VARIANT& Get() const { return value_; }
    VARTYPE Type() const { return value_.vt; }
    // Clears what is held and gives the VARIANT for an out-parameter.
    VARIANT* Put()
    {
        VariantClear(&value_);
        return &value_;
    }
    // Gives up ownership: the caller gets the value and must clear it.
    VARIANT Detach()
    {
        VARIANT out = value_;
        VariantInit(&value_);
        return out;
    }

private:
    template <class Fill>
    static OwnedVariant Make(VARTYPE vt, Fill fill)
    {
        OwnedVariant result;
        result.value_.vt = vt;
        fill(result.value_);
        return result;
    }

    VARIANT value_;
};

}  // namespace movrel::com
