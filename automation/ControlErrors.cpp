/*
 * Throws the component's deliberate failures as com::AutomationError, each with its own code and
 * text and the module's name as source. No function here returns, so callers need no code after
 * the call.
 */
#include "automation/ControlErrors.h"

#include "automation/DualFailure.h"
#include "platform/com/AutomationError.h"

namespace movrel {

void RaiseObjectNoLongerValid()
{
    throw com::AutomationError(kObjectNoLongerValid, kObjectNoLongerValidText, kModuleApplicationName);
}

void RaiseControlOutOfMemory()
{
    throw com::AutomationError(CTL_E_OUTOFMEMORY, com::kOutOfMemoryText, kModuleApplicationName);
}

void RaiseDialogRunning(const char16_t* description)
{
    throw com::AutomationError(kDialogRunning, description, kModuleApplicationName);
}

void RaiseDialogUnavailable()
{
    throw com::AutomationError(E_NOTIMPL, u"The selection dialog is not available.", kModuleApplicationName);
}

}  // namespace movrel
