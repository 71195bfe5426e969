// VariantChangeType: the coercions of automation arguments between the
// simple types. Everything that would depend on the user's locale (text to
// number, number to text with a fraction, booleans as words) is refused
// rather than guessed.
#include <cfloat>
#include <cmath>
#include <string>

#include "platform/com/Bstr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/HResult.h"
#include "platform/com/Variant.h"
#include "platform/com/VariantReference.h"
#include "platform/com/VariantTime.h"

namespace {

// A numeric source value. long double holds every 64-bit integer exactly.
struct Number {
    long double value = 0;
    bool integral = true;  // came from an integer type (no rounding needed)
};

// Expects a by-value source; a tag with VT_BYREF would reach the default case. On a mismatch
// number is left unchanged. Strings, interfaces, VT_NULL and VT_ERROR have no numeric reading.
HRESULT ReadNumber(const VARIANT& source, Number& number)
{
    switch (source.vt) {
    case VT_EMPTY:
        number = {0, true};
        return S_OK;
    case VT_BOOL:
        // VARIANT_TRUE is -1, so true converts to -1 in a signed type, not to 1.
        number = {static_cast<long double>(source.boolVal), true};
        return S_OK;
    case VT_I1:
        number = {static_cast<long double>(source.cVal), true};
        return S_OK;
    case VT_UI1:
        number = {static_cast<long double>(source.bVal), true};
        return S_OK;
    case VT_I2:
        number = {static_cast<long double>(source.iVal), true};
        return S_OK;
    case VT_UI2:
        number = {static_cast<long double>(source.uiVal), true};
        return S_OK;
    case VT_I4:
        number = {static_cast<long double>(source.lVal), true};
        return S_OK;
    case VT_UI4:
        number = {static_cast<long double>(source.ulVal), true};
        return S_OK;
    case VT_INT:
        number = {static_cast<long double>(source.intVal), true};
        return S_OK;
    case VT_UINT:
        number = {static_cast<long double>(source.uintVal), true};
        return S_OK;
    case VT_I8:
        number = {static_cast<long double>(source.llVal), true};
        return S_OK;
    case VT_UI8:
        number = {static_cast<long double>(source.ullVal), true};
        return S_OK;
    case VT_R4:
        number = {static_cast<long double>(source.fltVal), false};
        return S_OK;
    case VT_R8:
        number = {static_cast<long double>(source.dblVal), false};
        return S_OK;
    case VT_DATE:
        number = {static_cast<long double>(source.date), false};
        return S_OK;
    case VT_CY:
        // Currency is stored as a count of ten-thousandths: 12500 reads as 1.25. It is marked as
        // not integral so that a conversion to an integer type rounds it.
        number = {static_cast<long double>(source.cyVal.int64) / 10000.0L, false};
        return S_OK;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// VT_BOOL and VT_CY are left out although both are stored as integers. Convert handles them as
// targets separately, and ToString refuses them as sources.
bool IsIntegerType(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
        return true;
    default:
        return false;
    }
}

// Both limits are inclusive. Any tag not listed gets the VT_UI8 range, so callers must pass a type
// that IsIntegerType accepts.
void IntegerRange(VARTYPE vt, long double& low, long double& high)
{
    switch (vt) {
    case VT_I1:
        low = -128.0L;
        high = 127.0L;
        break;
    case VT_UI1:
        low = 0;
        high = 255.0L;
        break;
    case VT_I2:
        low = -32768.0L;
        high = 32767.0L;
        break;
    case VT_UI2:
        low = 0;
        high = 65535.0L;
        break;
    case VT_I4:
    case VT_INT:
        low = -2147483648.0L;
        high = 2147483647.0L;
        break;
    case VT_UI4:
    case VT_UINT:
        low = 0;
        high = 4294967295.0L;
        break;
    case VT_I8:
        low = -9223372036854775808.0L;
        high = 9223372036854775807.0L;
        break;
    default:
        low = 0;
        high = 18446744073709551615.0L;
        break;  // VT_UI8
    }
}

HRESULT ToInteger(const Number& number, VARTYPE type, VARIANT& out)
{
    // NaN compares false against both limits, so it would pass the range check below and reach a
    // cast with no defined result.
    if (std::isnan(number.value))
        return DISP_E_OVERFLOW;
    // The current rounding mode is to nearest with halves to even.
    const long double rounded = number.integral ? number.value : std::nearbyint(number.value);
    long double low = 0;
    long double high = 0;
    IntegerRange(type, low, high);
    // The range is tested after rounding: for VT_UI1, 255.4 becomes 255 and fits, while 255.5
    // becomes 256 and overflows. Infinities stay infinite through rounding and are refused here.
    if (rounded < low || rounded > high)
        return DISP_E_OVERFLOW;
    // The tag is written only once the value is known to fit, so a failure leaves out untouched.
    out.vt = type;
    switch (type) {
    case VT_I1:
        out.cVal = static_cast<CHAR>(rounded);
        break;
    case VT_UI1:
        out.bVal = static_cast<BYTE>(rounded);
        break;
    case VT_I2:
        out.iVal = static_cast<SHORT>(rounded);
        break;
    case VT_UI2:
        out.uiVal = static_cast<USHORT>(rounded);
        break;
    case VT_I4:
        out.lVal = static_cast<LONG>(rounded);
        break;
    case VT_INT:
        out.intVal = static_cast<INT>(rounded);
        break;
    case VT_UI4:
        out.ulVal = static_cast<ULONG>(rounded);
        break;
    case VT_UINT:
        out.uintVal = static_cast<UINT>(rounded);
        break;
    case VT_I8:
        out.llVal = static_cast<LONGLONG>(rounded);
        break;
    default:
        out.ullVal = static_cast<ULONGLONG>(rounded);
        break;
    }
    return S_OK;
}

HRESULT ToFloating(const Number& number, VARTYPE type, VARIANT& out)
{
    const long double v = number.value;
    switch (type) {
    case VT_R4:
        // Only finite values can overflow. Infinities and NaN pass through, as both floating types
        // can represent them.
        if (std::isfinite(v) && std::fabs(v) > static_cast<long double>(FLT_MAX))
            return DISP_E_OVERFLOW;
        out.vt = VT_R4;
        out.fltVal = static_cast<float>(v);
        return S_OK;
    case VT_R8:
        if (std::isfinite(v) && std::fabs(v) > static_cast<long double>(DBL_MAX))
            return DISP_E_OVERFLOW;
        out.vt = VT_R8;
        out.dblVal = static_cast<double>(v);
        return S_OK;
    case VT_DATE:
        // The limits are a whole day wider than the range and excluded, which leaves room for a
        // time of day on the first and last days: -657434.75 is 18:00 on the first day and passes,
        // -657435 does not. The negated form also refuses NaN, for which both comparisons are
        // false.
        if (!(v > movrel::com::kFirstVariantDay - 1.0L && v < movrel::com::kLastVariantDay + 1.0L)) {
            return DISP_E_OVERFLOW;
        }
        out.vt = VT_DATE;
        out.date = static_cast<double>(v);
        return S_OK;
    default: {  // VT_CY
        if (std::isnan(v))
            return DISP_E_OVERFLOW;
        // Scales to ten-thousandths before rounding: 1.23456 becomes 12345.6, then 12346, which
        // stands for 1.2346. The range check must follow the scaling, since an integer such as
        // 10^15 fits 64 bits but 10^19 does not.
        const long double scaled = std::nearbyint(v * 10000.0L);
        if (scaled < -9223372036854775808.0L || scaled > 9223372036854775807.0L)
            return DISP_E_OVERFLOW;
        out.vt = VT_CY;
        out.cyVal.int64 = static_cast<LONGLONG>(scaled);
        return S_OK;
    }
    }
}

HRESULT ToString(const VARIANT& source, VARIANT& out)
{
    std::string digits;
    if (source.vt == VT_EMPTY) {
        // the empty string
    } else if (source.vt == VT_UI8) {
        digits = std::to_string(source.ullVal);
    } else if (IsIntegerType(source.vt)) {
        Number number;
        // The result needs no check: ReadNumber handles each type that IsIntegerType accepts.
        ReadNumber(source, number);
        digits = std::to_string(static_cast<long long>(number.value));
    } else {
        return DISP_E_TYPEMISMATCH;
    }
    // Widening char by char is enough, as the text holds only ASCII digits and a minus sign.
    const std::u16string text(digits.begin(), digits.end());
    BSTR converted = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (converted == nullptr)
        return E_OUTOFMEMORY;
    out.vt = VT_BSTR;
    out.bstrVal = converted;
    return S_OK;
}

HRESULT ToInterface(const VARIANT& source, VARTYPE type, VARIANT& out)
{
    if (type == VT_DISPATCH && source.vt == VT_UNKNOWN) {
        IDispatch* dispatch = nullptr;
        // A null VT_UNKNOWN converts to a null VT_DISPATCH and counts as success.
        if (source.punkVal != nullptr) {
            void* obtained = nullptr;
            if (FAILED(source.punkVal->QueryInterface(IID_IDispatch, &obtained)) || obtained == nullptr) {
                return DISP_E_TYPEMISMATCH;
            }
            dispatch = static_cast<IDispatch*>(obtained);
        }
        // QueryInterface has already added the reference that out now owns, so no AddRef follows.
        out.vt = VT_DISPATCH;
        out.pdispVal = dispatch;
        return S_OK;
    }
    if (type == VT_UNKNOWN && source.vt == VT_DISPATCH) {
        // IDispatch derives from IUnknown, so the pointer needs no query, but out needs its own
        // reference beside the one source keeps.
        if (source.pdispVal != nullptr)
            source.pdispVal->AddRef();
        out.vt = VT_UNKNOWN;
        out.punkVal = source.pdispVal;
        return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

// Converts a by-value source into a new value that out owns.
HRESULT Convert(const VARIANT& source, VARTYPE type, VARIANT& out)
{
    // Copies without any range check, and is the only way VT_NULL, VT_ERROR or VT_EMPTY can be a
    // successful target type. VariantCopy clears out first, so out must be initialised.
    if (source.vt == type)
        return VariantCopy(&out, &source);
    if (IsIntegerType(type) || type == VT_R4 || type == VT_R8 || type == VT_DATE || type == VT_CY || type == VT_BOOL) {
        Number number;
        const HRESULT read = ReadNumber(source, number);
        if (FAILED(read))
            return read;
        // Tested without rounding: 0.25 becomes true, although it would convert to the integer 0.
        if (type == VT_BOOL) {
            out.vt = VT_BOOL;
            out.boolVal = number.value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
        return IsIntegerType(type) ? ToInteger(number, type, out) : ToFloating(number, type, out);
    }
    switch (type) {
    case VT_BSTR:
        return ToString(source, out);
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return ToInterface(source, type, out);
    default:
        return DISP_E_TYPEMISMATCH;  // VT_EMPTY, VT_NULL, VT_ERROR from another type
    }
}

}  // namespace

// Works in three steps: view the source by value, convert into a local VARIANT, then replace the
// target. The target is not touched until the conversion has succeeded.
HRESULT VariantChangeType(VARIANTARG* target, const VARIANTARG* source, USHORT /*flags*/, VARTYPE type)
{
    if (target == nullptr || source == nullptr)
        return E_INVALIDARG;
    if (!movrel::com::IsSupportedVariantType(source->vt))
        return DISP_E_BADVARTYPE;
    // VT_BYREF is tested separately because IsSupportedVariantType accepts by-reference tags,
    // which make no sense as the type of a new value.
    if ((type & VT_BYREF) != 0 || !movrel::com::IsSupportedVariantType(type)) {
        return DISP_E_BADVARTYPE;
    }
    VARIANT view;
    HRESULT hr = movrel::com::ReadThroughReference(*source, view);
    if (FAILED(hr))
        return hr;
    VARIANT converted;
    // Convert may clear this value through VariantCopy, and the other conversions set just the tag
    // and one member.
    VariantInit(&converted);
    hr = Convert(view, type, converted);
    // Nothing is freed here, so a conversion that fails must not leave anything owned in
    // converted.
    if (FAILED(hr))
        return hr;
    // The conversion owns its own copy, so clearing target is safe even when it
    // is the source.
    hr = VariantClear(target);
    // Reached when the target's old tag is unsupported. The converted value would otherwise leak
    // its string or reference.
    if (FAILED(hr)) {
        VariantClear(&converted);
        return hr;
    }
    *target = converted;
    return S_OK;
}
