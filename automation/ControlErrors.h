// The automation errors the component's objects raise on purpose. Late
// bound they reach the host as DISP_E_EXCEPTION with these SCODEs in the
// EXCEPINFO; early bound as the SCODE itself with error information.
#pragma once

#include "platform/com/HResult.h"

namespace movrel {

// A field or range object whose record has left the control (the host
// cleared the fields or ranges, or the user deleted the condition): the
// code with which COM answers calls on an object that has gone away.
inline constexpr HRESULT kObjectNoLongerValid = com::HResultFromBits(0x80010108u);
inline constexpr char16_t kObjectNoLongerValidText[] =
    u"The object is no longer valid: its record was removed from the control.";

// kObjectNoLongerValid.
[[noreturn]] void RaiseObjectNoLongerValid();
// A call that would change the fields or ranges (or a second Show) while the
// control's selection dialog runs: the dialog works on those lists, so they
// hold still until Show returns.
inline constexpr HRESULT kDialogRunning = E_ILLEGAL_METHOD_CALL;
inline constexpr char16_t kDialogRunningText[] =
    u"The selection dialog is running: fields and ranges cannot be changed until Show returns.";
inline constexpr char16_t kDialogRunningAlreadyText[] = u"The selection dialog is running already.";

// CTL_E_OUTOFMEMORY with the standard text: a field or range object could
// not be made.
[[noreturn]] void RaiseControlOutOfMemory();
// kDialogRunning, for a change (kDialogRunningText) or for a second Show
// (kDialogRunningAlreadyText).
[[noreturn]] void RaiseDialogRunning(const char16_t* description = kDialogRunningText);
// E_NOTIMPL: no selection dialog is available in this build.
[[noreturn]] void RaiseDialogUnavailable();

}  // namespace movrel
