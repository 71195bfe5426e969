// HRESULT values: bit 31 is the severity (1 = failure), bits 16..28 the
// facility, bits 0..15 the code within it.
#pragma once

#include "platform/com/ComTypes.h"

inline constexpr ULONG SEVERITY_SUCCESS = 0;
// Shifted to bit 31 by MakeHResult, this makes the signed HRESULT negative, which is how FAILED
// recognises a failure.
inline constexpr ULONG SEVERITY_ERROR = 1;

inline constexpr ULONG FACILITY_NULL = 0;
inline constexpr ULONG FACILITY_RPC = 1;
inline constexpr ULONG FACILITY_DISPATCH = 2;
inline constexpr ULONG FACILITY_STORAGE = 3;
// Codes under this facility are defined by the interface that returns them, so equal values from
// different interfaces may mean different things.
inline constexpr ULONG FACILITY_ITF = 4;
inline constexpr ULONG FACILITY_WIN32 = 7;
inline constexpr ULONG FACILITY_CONTROL = 10;

namespace movrel::com {

// The masks keep an oversized facility or code from spilling into neighbouring fields. For
// example, severity 1, facility 7 and code 0x57 give 0x80000000 | 0x00070000 | 0x57 = 0x80070057,
// the value of E_INVALIDARG.
constexpr HRESULT MakeHResult(ULONG severity, ULONG facility, ULONG code)
{
    return static_cast<HRESULT>((severity << 31) | ((facility & 0x1FFFu) << 16) | (code & 0xFFFFu));
}
// The cast to unsigned comes first so the shift brings in zeros instead of copies of the sign bit;
// the mask then drops the severity and bits 29 and 30. For DISP_E_MEMBERNOTFOUND, 0x80020003 >> 16
// is 0x8002, and the mask leaves 2, FACILITY_DISPATCH.
constexpr ULONG HResultFacility(HRESULT hr)
{
    return (static_cast<ULONG>(hr) >> 16) & 0x1FFFu;
}
constexpr ULONG HResultCode(HRESULT hr)
{
    return static_cast<ULONG>(hr) & 0xFFFFu;
}
// Keeps the bit pattern while changing the sign: 0x80004005 does not fit a signed 32-bit value and
// becomes -2147467259. The cast lets the failure constants below be written in their usual
// hexadecimal form.
constexpr HRESULT HResultFromBits(ULONG bits)
{
    return static_cast<HRESULT>(bits);
}

}  // namespace movrel::com

// Success.
inline constexpr HRESULT S_OK = 0;
// Bit 31 is clear, so this counts as success, yet it differs from S_OK; a test for equality with
// S_OK rejects it.
inline constexpr HRESULT S_FALSE = 1;

// General failures.
inline constexpr HRESULT E_NOTIMPL = movrel::com::HResultFromBits(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = movrel::com::HResultFromBits(0x80004002u);
inline constexpr HRESULT E_POINTER = movrel::com::HResultFromBits(0x80004003u);
inline constexpr HRESULT E_ABORT = movrel::com::HResultFromBits(0x80004004u);
inline constexpr HRESULT E_FAIL = movrel::com::HResultFromBits(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = movrel::com::HResultFromBits(0x8000FFFFu);
// "A method was called at an unexpected time": the object is in a state in
// which it refuses the call, though the call itself is well formed.
inline constexpr HRESULT E_ILLEGAL_METHOD_CALL = movrel::com::HResultFromBits(0x8000000Eu);
// This value and the three after it hold a Win32 error number under FACILITY_WIN32: 5 here, then
// 6, 14 and 87.
inline constexpr HRESULT E_ACCESSDENIED = movrel::com::HResultFromBits(0x80070005u);
inline constexpr HRESULT E_HANDLE = movrel::com::HResultFromBits(0x80070006u);
inline constexpr HRESULT E_OUTOFMEMORY = movrel::com::HResultFromBits(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = movrel::com::HResultFromBits(0x80070057u);

// Late-bound calls (IDispatch).
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = movrel::com::HResultFromBits(0x80020001u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = movrel::com::HResultFromBits(0x80020003u);
// Also used as data: OwnedVariant::Missing stores it in a VT_ERROR VARIANT to mark an omitted
// optional argument.
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = movrel::com::HResultFromBits(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = movrel::com::HResultFromBits(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = movrel::com::HResultFromBits(0x80020006u);
inline constexpr HRESULT DISP_E_NONAMEDARGS = movrel::com::HResultFromBits(0x80020007u);
inline constexpr HRESULT DISP_E_BADVARTYPE = movrel::com::HResultFromBits(0x80020008u);
// By Automation convention, the details of the error are in the EXCEPINFO the caller gave to
// Invoke.
inline constexpr HRESULT DISP_E_EXCEPTION = movrel::com::HResultFromBits(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = movrel::com::HResultFromBits(0x8002000Au);
inline constexpr HRESULT DISP_E_BADINDEX = movrel::com::HResultFromBits(0x8002000Bu);
inline constexpr HRESULT DISP_E_UNKNOWNLCID = movrel::com::HResultFromBits(0x8002000Cu);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = movrel::com::HResultFromBits(0x8002000Du);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = movrel::com::HResultFromBits(0x8002000Eu);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = movrel::com::HResultFromBits(0x8002000Fu);
inline constexpr HRESULT DISP_E_BADCALLEE = movrel::com::HResultFromBits(0x80020010u);
inline constexpr HRESULT DISP_E_NOTACOLLECTION = movrel::com::HResultFromBits(0x80020011u);
inline constexpr HRESULT DISP_E_DIVBYZERO = movrel::com::HResultFromBits(0x80020012u);

// Type libraries.
inline constexpr HRESULT TYPE_E_LIBNOTREGISTERED = movrel::com::HResultFromBits(0x8002801Du);
// Type library errors share facility 2 with the DISP_E values, so the facility alone cannot tell
// them apart; the code does, 0x802B here.
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = movrel::com::HResultFromBits(0x8002802Bu);
inline constexpr HRESULT TYPE_E_REGISTRYACCESS = movrel::com::HResultFromBits(0x8002801Cu);
inline constexpr HRESULT TYPE_E_CANTLOADLIBRARY = movrel::com::HResultFromBits(0x80029C4Au);
inline constexpr HRESULT TYPE_E_BADMODULEKIND = movrel::com::HResultFromBits(0x800288BDu);

// Class factories and activation.
inline constexpr HRESULT CLASS_E_NOAGGREGATION = movrel::com::HResultFromBits(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = movrel::com::HResultFromBits(0x80040111u);
inline constexpr HRESULT CLASS_E_NOTLICENSED = movrel::com::HResultFromBits(0x80040112u);
inline constexpr HRESULT REGDB_E_READREGDB = movrel::com::HResultFromBits(0x80040150u);
inline constexpr HRESULT REGDB_E_WRITEREGDB = movrel::com::HResultFromBits(0x80040151u);
inline constexpr HRESULT REGDB_E_KEYMISSING = movrel::com::HResultFromBits(0x80040152u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = movrel::com::HResultFromBits(0x80040154u);
inline constexpr HRESULT REGDB_E_IIDNOTREG = movrel::com::HResultFromBits(0x80040155u);
inline constexpr HRESULT CO_E_NOTINITIALIZED = movrel::com::HResultFromBits(0x800401F0u);
// CLSIDFromString and IIDFromString return this for text that is not a well-formed braced GUID.
inline constexpr HRESULT CO_E_CLASSSTRING = movrel::com::HResultFromBits(0x800401F3u);
inline constexpr HRESULT CO_E_APPNOTFOUND = movrel::com::HResultFromBits(0x800401F5u);
inline constexpr HRESULT CO_E_DLLNOTFOUND = movrel::com::HResultFromBits(0x800401F8u);
inline constexpr HRESULT CO_E_ERRORINDLL = movrel::com::HResultFromBits(0x800401F9u);

// Self-registration.
inline constexpr HRESULT SELFREG_E_TYPELIB = movrel::com::HResultFromBits(0x80040200u);
inline constexpr HRESULT SELFREG_E_CLASS = movrel::com::HResultFromBits(0x80040201u);

// Errors raised by controls: the facility of controls, with the classic
// run-time error numbers of automation clients as codes.
inline constexpr HRESULT CTL_E_ILLEGALFUNCTIONCALL = movrel::com::HResultFromBits(0x800A0005u);
// The codes are decimal run-time error numbers written in hexadecimal: 0x17C below is 380. These
// values differ from the DISP_E ones of similar name, so 0x800A0006 does not compare equal to
// DISP_E_OVERFLOW, 0x8002000A.
inline constexpr HRESULT CTL_E_OVERFLOW = movrel::com::HResultFromBits(0x800A0006u);
inline constexpr HRESULT CTL_E_OUTOFMEMORY = movrel::com::HResultFromBits(0x800A0007u);
inline constexpr HRESULT CTL_E_DIVISIONBYZERO = movrel::com::HResultFromBits(0x800A000Bu);
inline constexpr HRESULT CTL_E_TYPEMISMATCH = movrel::com::HResultFromBits(0x800A000Du);
inline constexpr HRESULT CTL_E_PERMISSIONDENIED = movrel::com::HResultFromBits(0x800A0046u);
inline constexpr HRESULT CTL_E_INVALIDPROPERTYVALUE = movrel::com::HResultFromBits(0x800A017Cu);
inline constexpr HRESULT CTL_E_SETNOTSUPPORTED = movrel::com::HResultFromBits(0x800A017Fu);
inline constexpr HRESULT CTL_E_GETNOTSUPPORTED = movrel::com::HResultFromBits(0x800A018Au);
