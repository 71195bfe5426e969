/*
 * Writes an HRESULT as eight hexadecimal digits and adds its name when a fixed table holds one. A
 * macro builds the table from the constants themselves, so that a code and its text cannot drift
 * apart.
 */
#include "host/HResultText.h"

#include "platform/com/HResult.h"

#include <cstdio>
#include <utility>

namespace movrel::host {
namespace {

// The # operator takes the argument as spelled, before macro expansion, so E_FAIL yields the text
// "E_FAIL" and not its value. To name another code, one more line in the table is enough.
#define MOVREL_HRESULT_NAME(code)                                                                                      \
    {                                                                                                                  \
        code, #code                                                                                                    \
    }

// Searched from the top, so the first entry wins if two names share a value. S_OK is not listed
// and comes out as the bare 0x00000000.
const std::pair<HRESULT, const char*> kNames[] = {
    MOVREL_HRESULT_NAME(S_FALSE),
    MOVREL_HRESULT_NAME(E_NOTIMPL),
    MOVREL_HRESULT_NAME(E_NOINTERFACE),
    MOVREL_HRESULT_NAME(E_POINTER),
    MOVREL_HRESULT_NAME(E_ABORT),
    MOVREL_HRESULT_NAME(E_FAIL),
    MOVREL_HRESULT_NAME(E_UNEXPECTED),
    MOVREL_HRESULT_NAME(E_ILLEGAL_METHOD_CALL),
    MOVREL_HRESULT_NAME(E_ACCESSDENIED),
    MOVREL_HRESULT_NAME(E_OUTOFMEMORY),
    MOVREL_HRESULT_NAME(E_INVALIDARG),
    MOVREL_HRESULT_NAME(DISP_E_UNKNOWNINTERFACE),
    MOVREL_HRESULT_NAME(DISP_E_MEMBERNOTFOUND),
    MOVREL_HRESULT_NAME(DISP_E_PARAMNOTFOUND),
    MOVREL_HRESULT_NAME(DISP_E_TYPEMISMATCH),
    MOVREL_HRESULT_NAME(DISP_E_UNKNOWNNAME),
    MOVREL_HRESULT_NAME(DISP_E_NONAMEDARGS),
    MOVREL_HRESULT_NAME(DISP_E_BADVARTYPE),
    MOVREL_HRESULT_NAME(DISP_E_EXCEPTION),
    MOVREL_HRESULT_NAME(DISP_E_OVERFLOW),
    MOVREL_HRESULT_NAME(DISP_E_BADPARAMCOUNT),
    MOVREL_HRESULT_NAME(DISP_E_PARAMNOTOPTIONAL),
    MOVREL_HRESULT_NAME(CLASS_E_NOAGGREGATION),
    MOVREL_HRESULT_NAME(CLASS_E_CLASSNOTAVAILABLE),
    MOVREL_HRESULT_NAME(REGDB_E_READREGDB),
    MOVREL_HRESULT_NAME(REGDB_E_WRITEREGDB),
    MOVREL_HRESULT_NAME(REGDB_E_CLASSNOTREG),
    MOVREL_HRESULT_NAME(CO_E_CLASSSTRING),
    MOVREL_HRESULT_NAME(CO_E_DLLNOTFOUND),
    MOVREL_HRESULT_NAME(CO_E_ERRORINDLL),
    MOVREL_HRESULT_NAME(SELFREG_E_TYPELIB),
    MOVREL_HRESULT_NAME(SELFREG_E_CLASS),
    MOVREL_HRESULT_NAME(CTL_E_OUTOFMEMORY),
    MOVREL_HRESULT_NAME(CTL_E_SETNOTSUPPORTED),
    MOVREL_HRESULT_NAME(CTL_E_ILLEGALFUNCTIONCALL),
};

#undef MOVREL_HRESULT_NAME

}  // namespace

std::string DescribeHResult(HRESULT result)
{
    // "0x", eight digits and the final null take 11 of the 16 characters. The cast is there
    // because HRESULT is signed while %X expects an unsigned number.
    char number[16];
    std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(result));
    for (const auto& [code, name] : kNames) {
        if (code == result)
            return std::string(number) + " (" + name + ")";
    }
    return number;
}

}  // namespace movrel::host
