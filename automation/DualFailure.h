// Failures at the edge of a dual-interface method. The operations behind
// both ways of calling an object raise C++ exceptions: an AutomationError
// for a failure raised on purpose, std::bad_alloc when memory runs out,
// std::invalid_argument for an invalid argument. Late-bound calls get them
// as automation exceptions from the dispatcher; a dual method catches them
// (CallDual) and returns the HRESULT of ReportDualFailure, which also makes
// a matching error-information object the thread's error information.
#pragma once

#include <exception>
#include <new>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

namespace movrel {

// The source named in error information when a failure names none.
inline constexpr char16_t kModuleApplicationName[] = u"libmovrel";

// Turns failure into an HRESULT and sets the thread's error information:
//  - AutomationError with a 16-bit code: the interface facility, code + 0x200
//    (0x80040200 for code 0); with an SCODE: that SCODE. Either way the error
//    information names iid and carries the error's description, help context,
//    help file and source.
//  - std::bad_alloc: E_OUTOFMEMORY; std::invalid_argument: E_INVALIDARG;
//    anything else: E_UNEXPECTED; each with its standard description and
//    GUID_NULL as interface.
// A missing source becomes kModuleApplicationName. When the error-information
// object cannot be made, the result of that attempt is returned and the
// thread's error information stays as it was.
HRESULT ReportDualFailure(REFIID iid, std::exception_ptr failure) noexcept;

// Runs body (which returns void) and gives S_OK, or the HRESULT of
// ReportDualFailure for whatever it throws.
template <class Body>
HRESULT CallDual(REFIID iid, Body&& body) noexcept
{
    try {
        body();
        return S_OK;
    } catch (...) {
        return ReportDualFailure(iid, std::current_exception());
    }
}

// Sets the thread's error information for a failure that a dual method
// returns without an exception (an index outside a list, no match): iid,
// the description and the module as source. Returns result.
HRESULT ReportDualResult(REFIID iid, HRESULT result, const char16_t* description) noexcept;

// CallDual for a method that gives a new object: make (which returns the
// object with one reference for the caller, or null) fills *out, and null
// is E_FAIL with absentText as description. *out is null on any failure.
template <class Interface, class Make>
HRESULT CallDualForObject(REFIID iid, Interface** out, const char16_t* absentText, Make&& make) noexcept
{
    *out = nullptr;
    const HRESULT hr = CallDual(iid, [&] { *out = make(); });
    if (FAILED(hr) || *out != nullptr)
        return hr;
    return ReportDualResult(iid, E_FAIL, absentText);
}

}  // namespace movrel
