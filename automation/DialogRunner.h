// The hook through which the control's Show runs the selection dialog. The
// dialogs layer registers its runner when the module starts; until one is
// registered Show fails with E_NOTIMPL (the automation error of the same
// code when called late bound).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace movrel {

class CVQuarrinCtrl;

// Runs the selection dialog modally for control, which owns the dialog and
// is its parent; the dialog edits control.Ranges() in place (deleting a
// range only through control.DestroyRange) and reads control.Fields().
// caption replaces the template's caption when given (search mode). True
// when the user closed the dialog with OK. While it runs, the host's calls
// that would change the fields or ranges fail (CVQuarrinCtrl::
// RefuseChangeWhileShown); the dialog's own calls above do not.
using DialogRunner = std::function<bool(CVQuarrinCtrl& control, const std::optional<std::u16string>& caption)>;

// Makes runner the one Show uses (an empty one removes it). Safe from any
// thread; a dialog already running finishes with the runner it started with.
void RegisterDialogRunner(DialogRunner runner);

// The registered runner (empty when there is none).
DialogRunner CurrentDialogRunner();

// Registers a runner for the life of the object, then restores the previous one.
class ScopedDialogRunner {
public:
    explicit ScopedDialogRunner(DialogRunner runner);
    ~ScopedDialogRunner();
    ScopedDialogRunner(const ScopedDialogRunner&) = delete;
    ScopedDialogRunner& operator=(const ScopedDialogRunner&) = delete;

private:
    DialogRunner previous_;
};

}  // namespace movrel
