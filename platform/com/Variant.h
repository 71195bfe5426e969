// VARIANT: the self-describing value of automation calls. The layout is the
// one every automation peer uses: the 16-bit type tag vt, three reserved
// 16-bit words, then an 8-byte aligned union that is two pointers wide (the
// widest member is the record pair), so a VARIANT is 24 bytes with 64-bit
// pointers and 16 with 32-bit ones.
#pragma once

#include <cstddef>

#include "platform/com/ComTypes.h"
#include "platform/com/Guid.h"
#include "platform/com/RuntimeApi.h"

class IUnknown;
class IDispatch;

// Type tags. VT_BYREF marks a pointer to a value of the base type; VT_ARRAY
// (safe arrays) is recognised but not supported by this layer.
enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_PTR = 26,
    VT_SAFEARRAY = 27,
    VT_CARRAY = 28,
    VT_USERDEFINED = 29,
    VT_LPSTR = 30,
    VT_LPWSTR = 31,
    VT_RECORD = 36,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

struct VariantRecordReference {
    void* pvRecord;
    void* pRecInfo;
};

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        LONGLONG* pllVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        CY* pcyVal;
        DATE* pdate;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        VARIANT* pvarVal;
        void* byref;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
        CHAR* pcVal;
        USHORT* puiVal;
        ULONG* pulVal;
        ULONGLONG* pullVal;
        INT* pintVal;
        UINT* puintVal;
        VariantRecordReference brecVal;
    };
};
using VARIANTARG = VARIANT;

static_assert(sizeof(VARIANT) == 8 + 2 * sizeof(void*), "VARIANT layout");
static_assert(offsetof(VARIANT, vt) == 0 && offsetof(VARIANT, lVal) == 8, "VARIANT layout");

// Flags of VariantChangeType; accepted and ignored (no locale-dependent
// conversion is done, see the function).
inline constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
inline constexpr USHORT VARIANT_ALPHABOOL = 0x02;
inline constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x04;
inline constexpr USHORT VARIANT_LOCALBOOL = 0x10;

// Sets vt to VT_EMPTY (and the rest to zero) without freeing anything.
MOVREL_RUNTIME_API void VariantInit(VARIANTARG* value);

// Frees what the value owns (a BSTR, a reference to an interface; nothing for
// a by-reference value) and leaves it VT_EMPTY. E_INVALIDARG for null,
// DISP_E_BADVARTYPE (value untouched) for a type tag this layer does not know.
MOVREL_RUNTIME_API HRESULT VariantClear(VARIANTARG* value);

// Clears *target, then makes it a copy of *source: strings are duplicated,
// interfaces gain a reference, by-reference values copy the pointer.
// source == target does nothing. E_OUTOFMEMORY leaves *target VT_EMPTY.
MOVREL_RUNTIME_API HRESULT VariantCopy(VARIANTARG* target, const VARIANTARG* source);

// Like VariantCopy, but a by-reference source is copied as the value it
// points to (one level; a VT_VARIANT reference to another reference is
// E_INVALIDARG, as is a null reference).
MOVREL_RUNTIME_API HRESULT VariantCopyInd(VARIANT* target, const VARIANTARG* source);

// Converts *source (a by-reference source is read through its pointer) to
// type `type` into *target (which may be source itself; it is cleared first).
// Numbers, booleans and dates convert among each other (fractions rounded to
// the nearest integer, halves to even; out of range is DISP_E_OVERFLOW);
// VT_EMPTY converts to 0, false or the empty string; integers convert to
// their decimal text; VT_UNKNOWN to VT_DISPATCH through QueryInterface.
// Everything else, in particular text to number and VT_NULL to anything, is
// DISP_E_TYPEMISMATCH; an unknown type tag is DISP_E_BADVARTYPE. On failure
// *target is left as it was.
MOVREL_RUNTIME_API HRESULT VariantChangeType(VARIANTARG* target, const VARIANTARG* source, USHORT flags, VARTYPE type);

namespace movrel::com {

// True when vt is a type tag this layer handles (by value or VT_BYREF).
MOVREL_RUNTIME_API bool IsSupportedVariantType(VARTYPE vt);

}  // namespace movrel::com
