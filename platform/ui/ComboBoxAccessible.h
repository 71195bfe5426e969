// What accessibility tools see of the dialogs' combo boxes. Qt's own
// interface reports a combo box's current text as its name on Linux, so a
// screen reader would announce the operator list as "is one of" and a value
// box by what it holds. Ours names the box by its accessible name (else its
// label) and keeps the current text as its value; otherwise it is the usual
// combo box: the drop-down list and, when editable, the edit as children, and
// an action that opens or closes the list.
#pragma once

namespace movrel::ui {

// Installs, once per process, the factory that gives every ui::ComboBox
// this interface.
void InstallComboBoxAccessibility();

}  // namespace movrel::ui
