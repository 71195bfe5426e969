/*
 * Finds how far a template's dialog units must stretch, across and down, so that the widgets made
 * for its controls have room for their texts. FitUnitsToControls asks every control for the scale
 * it needs in each direction and keeps the largest. That scale is the pixels needed, style frames
 * included, divided by the control's unrounded template size. All measuring is done at scale 1.0,
 * so the order of the controls does not matter.
 */
#include "platform/ui/TemplateLayout.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include <algorithm>

#include "platform/ui/TemplateDialog.h"

namespace movrel::ui {

namespace {

using resources::ControlKind;
using resources::DialogControl;
using resources::DialogTemplate;

bool OverlapAcross(const DialogControl& a, const DialogControl& b)
{
    // Strict on both sides, so controls that only touch do not overlap: one from 10 to 30 and one
    // starting at 30 are apart.
    return a.x < b.x + b.width && b.x < a.x + a.width;
}

QRect ButtonTextRect(const QPushButton& button, const QRect& rect)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    // Replaces the widget's present rectangle, which initFrom has put in, so that a size can be
    // tried without resizing the button.
    option.rect = rect;
    option.text = button.text();
    // Default and auto-default buttons get room for the default frame.
    option.features = QStyleOptionButton::None;
    if (button.isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    if (button.autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
}

QRect ComboBoxTextRect(const QComboBox& box, const QRect& rect)
{
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.rect = rect;
    option.editable = box.isEditable();
    option.frame = box.hasFrame();
    return box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
}

// The scale at which a length of units dialog units, each unit pixels wide
// before rounding, grows to at least need pixels once rounded.
double ScaleFor(int need, int length, double unit)
{
    // A need of 90 pixels for 50 units of 1.5 pixels (75) gives 1.2. A need already met gives less
    // than 1, which the maximum in FitUnitsToControls drops; a zero length asks for no growth.
    const double exact = length * unit;
    return exact > 0 ? need / exact : 1.0;
}

double UnitAcross(const DialogUnits& units)
{
    // Kept as a fraction: an average width of 7 gives 1.75 pixels a unit, not 1.
    return units.averageCharWidth / 4.0;
}

double UnitDown(const DialogUnits& units)
{
    return units.charHeight / 8.0;
}

// The widest of a label's lines (it breaks only where the template does).
int WidestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

int LineCount(const QString& text)
{
    return static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
}

// The horizontal scale one control needs, measured at its template size.
double AcrossScale(const DialogControl& control, const QWidget& widget, const DialogUnits& units)
{
    const QRect rect = ToPixels(units, control.x, control.y, control.width, control.height);
    const QFontMetrics metrics(widget.font());
    const double across = UnitAcross(units);
    if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
        // The style's frame and padding count as fixed pixels that do not grow with the button, so
        // they are added to the text's width.
        const int chrome = rect.width() - ButtonTextRect(*button, rect).width();
        return ScaleFor(metrics.horizontalAdvance(WithoutMnemonic(button->text())) + chrome, control.width, across);
    }
    if (const auto* box = qobject_cast<const QComboBox*>(&widget)) {
        // The template height would include the open list, so the style is asked about a box of
        // its own closed height.
        const QRect closed(rect.topLeft(), QSize(rect.width(), box->sizeHint().height()));
        const int chrome = closed.width() - ComboBoxTextRect(*box, closed).width();
        return ScaleFor(TemplateComboBoxTextWidth(units, control.width) + chrome, control.width, across);
    }
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        const int margins = label->width() - label->contentsRect().width();
        return ScaleFor(WidestLine(metrics, label->text()) + margins, control.width, across);
    }
    return 1.0;
}

// The vertical scale one control needs.
double DownScale(const DialogTemplate& dialogTemplate, const DialogControl& control, const QWidget& widget,
                 const DialogUnits& units)
{
    const QRect rect = ToPixels(units, control.x, control.y, control.width, control.height);
    const QFontMetrics metrics(widget.font());
    const double down = UnitDown(units);
    if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
        const int chrome = rect.height() - ButtonTextRect(*button, rect).height();
        return ScaleFor(metrics.height() + chrome, control.height, down);
    }
    if (qobject_cast<const QComboBox*>(&widget) != nullptr) {
        // With a size hint of 24 pixels, a row of 14 units and a character height of 13, 26 pixels
        // are needed where 22.75 are there: a scale of about 1.14.
        return ScaleFor(widget.sizeHint().height() + kComboBoxClearance, TemplateRowHeight(dialogTemplate, control),
                        down);
    }
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        const int margins = label->height() - label->contentsRect().height();
        return ScaleFor(LineCount(label->text()) * metrics.height() + margins, control.height, down);
    }
    return 1.0;
}

}  // namespace

int TemplateRowHeight(const DialogTemplate& dialogTemplate, const DialogControl& control)
{
    if (control.kind != ControlKind::ComboBox)
        return control.height;
    // A control that begins within the closed box's own height shares its
    // place: the dialog shows one or the other.
    const int closedBottom = control.y + kClosedComboBoxUnits;
    // For a box at y 20, 60 units high, a control at y 22 is passed over, as it begins before 32;
    // one at y 36 ends the row, which is then 16 units. With nothing below, the whole template
    // height counts.
    int bottom = control.y + control.height;
    for (const DialogControl& other : dialogTemplate.controls) {
        if (&other == &control || other.kind == ControlKind::GroupBox || !OverlapAcross(other, control))
            continue;
        if (other.y >= closedBottom)
            bottom = std::min(bottom, other.y);
    }
    return bottom - control.y;
}

int TemplateComboBoxTextWidth(const DialogUnits& units, int templateWidth)
{
    DialogUnits unscaled = units;
    // The target stays that of the unstretched template, even for units already grown: 75 units
    // less 15 are 60, or 90 pixels at an average character width of 6.
    unscaled.horizontalScale = 1.0;
    return ToPixels(unscaled, std::max(templateWidth - kComboBoxChromeUnits, 0), 0).width();
}

DialogUnits FitUnitsToControls(const DialogTemplate& dialogTemplate, const std::vector<QWidget*>& widgets,
                               DialogUnits units)
{
    units.horizontalScale = 1.0;
    units.verticalScale = 1.0;
    // Scales passed in are discarded, and this copy stays at 1.0 while units collects the maxima.
    // widgets[i] must be the widget of controls[i] and not null; a surplus in either list is
    // ignored.
    const DialogUnits base = units;
    const auto& controls = dialogTemplate.controls;
    for (std::size_t i = 0; i < controls.size() && i < widgets.size(); ++i)
        units.horizontalScale = std::max(units.horizontalScale, AcrossScale(controls[i], *widgets[i], base));
    for (std::size_t i = 0; i < controls.size() && i < widgets.size(); ++i)
        units.verticalScale = std::max(units.verticalScale, DownScale(dialogTemplate, controls[i], *widgets[i], base));
    return units;
}

QRect ControlTextRect(const QWidget& control)
{
    const QRect rect = control.rect();
    if (const auto* button = qobject_cast<const QPushButton*>(&control))
        return ButtonTextRect(*button, rect);
    if (const auto* box = qobject_cast<const QComboBox*>(&control))
        return ComboBoxTextRect(*box, rect);
    return control.contentsRect();
}

}  // namespace movrel::ui
