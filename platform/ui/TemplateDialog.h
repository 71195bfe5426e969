// Dialogs built from dialog templates: the template's controls become Qt
// widgets at the places the template gives in dialog units, converted with
// the dialog's font and grown where the style's controls need more room. Each control with an id is named "id<id>" and found
// with ControlById, so the ids stay the controls' identities.
//
// Template kind        widget
//   push button         QPushButton (the default push button is the default)
//   static text         QLabel, plain text, word-wrapped, "\n" breaks lines
//   group box           QGroupBox, drawn only: the controls inside stay
//                       children of the dialog
//   edit (multi-line)   QPlainTextEdit; Tab moves on, Enter presses the
//                       default button, Ctrl+Enter breaks the line
//   edit                QLineEdit
//   drop-down list      ui::ComboBox, not editable
//   drop-down box       ui::ComboBox, editable, unsorted
//   list box            ui::ListBox, sorted when the template says so
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include "platform/ui/DialogUnits.h"
#include "resources/format/DialogTemplate.h"

class QDialog;

namespace movrel::ui {

// The font of a dialog: the template's "MS Shell Dlg" (the name of the
// desktop's dialog font) is the application's default font at its own size;
// any other face is taken by name at the template's size.
QFont DialogFont(const resources::DialogTemplate& dialogTemplate);

// The dialog units a window was built with: its font's, grown as far as its
// style's controls needed (TemplateLayout.h). A window not built from a
// template has its font's units.
DialogUnits TemplateUnitsOf(const QWidget& window);

// Gives dialog the template's font, caption, fixed client size and controls,
// in the template's tab order, with their accessible names: a control's own
// text without its mnemonic mark, else the title of the group box around it,
// else the text of a label in front of it on the same row, else the
// dialog's caption.
void BuildFromTemplate(QDialog& dialog, const resources::DialogTemplate& dialogTemplate);

// Builds a child window (a property page) the same way; it has no caption.
void BuildChildFromTemplate(QWidget& page, const resources::DialogTemplate& dialogTemplate);

QString ControlObjectName(int id);

// The control of dialog made for template id, or null.
QWidget* ControlById(const QWidget& dialog, int id);

template <class T>
T* ControlAs(const QWidget& dialog, int id)
{
    return qobject_cast<T*>(ControlById(dialog, id));
}

// text without its mnemonic marks: "&Add" is "Add", "&&" stands for "&".
QString WithoutMnemonic(const QString& text);

}  // namespace movrel::ui
