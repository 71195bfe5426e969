// How far a template must grow so that the current style's controls fit it.
//
// A template's rectangles were drawn for one desktop's control sizes. Under
// another style (larger frames, padding, taller combo boxes) or font, the
// controls would overlap or cut their texts. The template is therefore read
// as positions and minimum sizes: its dialog units are stretched, across and
// down separately, just enough that
//   - every closed combo box, as high as the style draws it, fits the row the
//     template leaves it above the next control below it;
//   - every push button's and label's text fits inside what the style leaves
//     of the control for its text;
//   - every combo box's text field is at least as wide as the one the
//     template's rectangle had on the desktop it was drawn for, so that a
//     text that fitted there fits here.
// The proportions stay those of the template: the dialog grows as a whole.
#pragma once

#include <vector>

#include "platform/ui/DialogUnits.h"
#include "resources/format/DialogTemplate.h"

class QWidget;

namespace movrel::ui {

// Dialog units a closed combo box takes on the template's own desktop, and
// the width of the arrow button, border and margins around its text there.
constexpr int kClosedComboBoxUnits = 12;
constexpr int kComboBoxChromeUnits = 15;

// Pixels left between a closed combo box and the control below it.
constexpr int kComboBoxClearance = 2;

// The height in dialog units of the row a control has in the template: its
// own height, for a combo box (whose template height includes its open list)
// the space down to the next control below it that it does not share its
// place with.
int TemplateRowHeight(const resources::DialogTemplate& dialogTemplate, const resources::DialogControl& control);

// The width in pixels of the text field the English desktop gave a combo box
// of this template width: what it can show without cutting a text.
int TemplateComboBoxTextWidth(const DialogUnits& units, int templateWidth);

// units (of the template's font) with the scales that make every control of
// widgets (one per template control, in template order) fit.
DialogUnits FitUnitsToControls(const resources::DialogTemplate& dialogTemplate, const std::vector<QWidget*>& widgets,
                               DialogUnits units);

// The rectangle inside a control in which the style draws its text: a
// button's contents, a combo box's text field, the contents rectangle of
// other kinds.
QRect ControlTextRect(const QWidget& control);

}  // namespace movrel::ui
