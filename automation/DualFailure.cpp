/*
 * Turns failures of dual methods into HRESULTs and error information for the calling thread.
 * ReportDualFailure has Describe sort the exception into an ErrorDescription, which Publish copies
 * into a COM error object and sets for the thread. ReportDualResult fills the description itself,
 * since its caller already knows the code. Both are noexcept, so what is thrown while texts are
 * copied is caught inside them.
 */
#include "automation/DualFailure.h"

#include <stdexcept>
#include <string>

#include "platform/com/AutomationError.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"

namespace movrel {
namespace {

using com::AutomationError;
using com::ComPtr;

struct ErrorDescription {
    HRESULT result = E_UNEXPECTED;
    GUID iid = GUID_NULL;
    std::u16string description;
    DWORD helpContext = 0;
    std::u16string helpFile;
    std::u16string source;
};

HRESULT ResultOfAutomationError(const AutomationError& error)
{
    // An Scode of 0 means that the error carries a 16-bit code instead: code 5 gives 0x80040000 +
    // 0x205 = 0x80040205.
    if (error.Scode() == 0)
        return com::MakeHResult(SEVERITY_ERROR, FACILITY_ITF, error.Code() + 0x200u);
    // An SCODE that is no failure would let the caller take the call for a
    // success.
    return FAILED(error.Scode()) ? error.Scode() : E_UNEXPECTED;
}

// Classifies failure; may throw std::bad_alloc while copying texts.
ErrorDescription Describe(REFIID iid, std::exception_ptr failure)
{
    ErrorDescription described;
    try {
        // Throwing the stored exception again lets the catch clauses below pick it by type. Only
        // the AutomationError case sets iid; the others keep GUID_NULL.
        std::rethrow_exception(failure);
    } catch (const AutomationError& error) {
        described.result = ResultOfAutomationError(error);
        described.iid = iid;
        described.description = error.Description();
        described.helpContext = error.HelpContext();
        described.helpFile = error.HelpFile();
        described.source = error.Source();
    } catch (const std::bad_alloc&) {
        described.result = E_OUTOFMEMORY;
        described.description = com::kOutOfMemoryText;
    } catch (const std::invalid_argument&) {
        described.result = E_INVALIDARG;
        described.description = com::kInvalidArgumentText;
    } catch (...) {
        described.result = E_UNEXPECTED;
        described.description = com::kUnexpectedFailureText;
    }
    // The module ships no help file, so a help context has no file to name.
    if (described.source.empty())
        described.source = kModuleApplicationName;
    return described;
}

// The pointer is into text itself, so text must stay alive and unchanged while it is used.
LPOLESTR TextOrNull(std::u16string& text)
{
    return text.empty() ? nullptr : text.data();
}

HRESULT Publish(ICreateErrorInfo* info, ErrorDescription& described)
{
    info->SetGUID(described.iid);
    info->SetDescription(TextOrNull(described.description));
    info->SetHelpContext(described.helpContext);
    info->SetHelpFile(TextOrNull(described.helpFile));
    info->SetSource(TextOrNull(described.source));
    // SetErrorInfo takes the reading interface, so the object just filled is asked for its
    // IErrorInfo side.
    ComPtr<IErrorInfo> readable;
    const HRESULT hr = info->QueryInterface(IID_IErrorInfo, readable.PutVoid());
    if (FAILED(hr))
        return hr;
    return SetErrorInfo(0, readable.Get());
}

}  // namespace

HRESULT ReportDualFailure(REFIID iid, std::exception_ptr failure) noexcept
{
    ComPtr<ICreateErrorInfo> info;
    const HRESULT created = CreateErrorInfo(info.Put());
    if (FAILED(created))
        return created;
    try {
        ErrorDescription described = Describe(iid, failure);
        // The result of Publish is dropped: the caller needs the code of the failure itself, even
        // when the error information could not be set.
        Publish(info.Get(), described);
        return described.result;
    } catch (...) {
        // Too little memory even for the description: the code alone must do.
        return E_OUTOFMEMORY;
    }
}

HRESULT ReportDualResult(REFIID iid, HRESULT result, const char16_t* description) noexcept
{
    ComPtr<ICreateErrorInfo> info;
    // Unlike in ReportDualFailure, the caller's result stands when no error object can be made.
    if (FAILED(CreateErrorInfo(info.Put())))
        return result;
    try {
        ErrorDescription described;
        described.result = result;
        described.iid = iid;
        described.description = description;
        described.source = kModuleApplicationName;
        Publish(info.Get(), described);
    } catch (...) {
    }
    return result;
}

}  // namespace movrel
