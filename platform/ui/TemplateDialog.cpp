/*
 * Turns a dialog template into child widgets of a window the caller supplies. BuildControls makes
 * all the widgets first, because the scale is fitted to them, then places and names them, and last
 * links the tab order and the label mnemonics; controls and widgets run in parallel, one index
 * serving both. The build leaves its results on the window: the scales as properties, which
 * TemplateUnitsOf reads back, and the ids as object names, by which ControlById searches. Both
 * lookups therefore depend on a build having run.
 */
#include "platform/ui/TemplateDialog.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <climits>
#include <vector>

#include "platform/ui/ComboBox.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ScrollAreaFace.h"
#include "platform/ui/TemplateLayout.h"

namespace movrel::ui {

namespace {

using resources::ControlKind;
using resources::DialogControl;
using resources::DialogTemplate;
namespace Style = resources::ControlStyle;

constexpr char16_t kShellDialogFont[] = u"MS Shell Dlg";
constexpr char16_t kShellDialogFont2[] = u"MS Shell Dlg 2";

// A multi-line edit of a dialog: Tab moves to the next control and Enter
// presses the default button, as in the other controls; Ctrl+Enter breaks
// the line.
class MultiLineEdit : public QPlainTextEdit {
public:
    explicit MultiLineEdit(QWidget* parent) : QPlainTextEdit(parent)
    {
        setTabChangesFocus(true);
        // Belongs with PaintFaceUnderFrame in event(): the viewport no longer fills itself, so
        // without that call the text would stand on no base colour.
        KeepFaceUnderFrame(*this);
    }

protected:
    bool event(QEvent* event) override
    {
        // Has to come before the base class handles the event, which draws the frame over this
        // fill.
        PaintFaceUnderFrame(*this, *event);
        return QPlainTextEdit::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Tested before plain Enter, since the next branch would otherwise pass Ctrl+Enter on to
        // the dialog too.
        if (enter && (event->modifiers() & Qt::ControlModifier)) {
            insertPlainText(QStringLiteral("\n"));
            return;
        }
        if (enter) {
            event->ignore();  // the dialog presses its default button
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

// True when at least one bit of style is set; a mask of several bits does not require them all.
bool Has(const DialogControl& control, uint32_t style)
{
    return (control.styles & style) != 0;
}

QString TextOf(const DialogControl& control)
{
    return QString::fromStdU16String(control.text);
}

// An escaped "&&" is skipped as a pair, so "A && B" has no mnemonic, while in "R&&&D" the third
// ampersand marks the D. An ampersand at the very end marks nothing.
bool HasMnemonic(const QString& text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] != QLatin1Char('&'))
                return true;
            ++i;
        }
    }
    return false;
}

QWidget* MakeEdit(const DialogControl& control, QWidget* parent)
{
    if (!Has(control, Style::MultiLine))
        return new QLineEdit(parent);
    auto* edit = new MultiLineEdit(parent);
    // Either style turns wrapping off, but only HorizontalScroll brings a scroll bar; with
    // AutoHorizontalScroll alone, long lines scroll with the cursor and no bar shows.
    if (Has(control, Style::AutoHorizontalScroll) || Has(control, Style::HorizontalScroll))
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setHorizontalScrollBarPolicy(Has(control, Style::HorizontalScroll) ? Qt::ScrollBarAsNeeded
                                                                             : Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Has(control, Style::VerticalScroll) ? Qt::ScrollBarAsNeeded
                                                                         : Qt::ScrollBarAlwaysOff);
    if (!Has(control, Style::Border))
        edit->setFrameShape(QFrame::NoFrame);
    return edit;
}

QWidget* MakeListBox(const DialogControl& control, QWidget* parent)
{
    auto* list = new ListBox(Has(control, Style::Sort), parent);
    list->setVerticalScrollBarPolicy(Has(control, Style::VerticalScroll) ? Qt::ScrollBarAsNeeded
                                                                         : Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Has(control, Style::HorizontalScroll) ? Qt::ScrollBarAsNeeded
                                                                             : Qt::ScrollBarAlwaysOff);
    if (!Has(control, Style::Border))
        list->setFrameShape(QFrame::NoFrame);
    return list;
}

QWidget* MakeControl(const DialogControl& control, QWidget* parent)
{
    switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton: {
        auto* button = new QPushButton(TextOf(control), parent);
        button->setDefault(control.kind == ControlKind::DefaultPushButton);
        return button;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(TextOf(control), parent);
    case ControlKind::StaticText: {
        auto* label = new QLabel(parent);
        // Template text is not markup: without this, QLabel would guess the format and could
        // render something like "<b>" as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setText(TextOf(control));
        return label;
    }
    case ControlKind::Edit:
        return MakeEdit(control, parent);
    case ControlKind::ComboBox:
        return new ComboBox(!Has(control, Style::DropDownList), parent);
    case ControlKind::ListBox:
        return MakeListBox(control, parent);
    }
    // A kind not handled above still gets a plain widget, so that widgets keeps one entry for each
    // control and the shared index stays right.
    return new QWidget(parent);
}

// A combo box's template height includes its open list; the closed box is
// as high as the style draws it.
QRect PlacedRect(const DialogControl& control, const QWidget& widget, const DialogUnits& units)
{
    QRect rect = ToPixels(units, control.x, control.y, control.width, control.height);
    // The smaller of the two: a template height of 80 pixels with a hint of 24 gives 24, but one
    // of 20 stays 20.
    if (control.kind == ControlKind::ComboBox)
        rect.setHeight(std::min(rect.height(), widget.sizeHint().height()));
    return rect;
}

bool TakesFocus(const DialogControl& control)
{
    return control.kind != ControlKind::StaticText && control.kind != ControlKind::GroupBox;
}

// Whether the vertical spans overlap, in template units. A label at y 12, height 8, shares the row
// of an edit at y 10, height 14 (12 < 24 and 10 < 20); controls that merely touch, one ending at
// 18 where the other starts, do not.
bool SameRow(const DialogControl& a, const DialogControl& b)
{
    return a.y < b.y + b.height && b.y < a.y + a.height;
}

// Shared edges count as inside.
bool Encloses(const DialogControl& box, const DialogControl& control)
{
    return box.x <= control.x && box.y <= control.y && control.x + control.width <= box.x + box.width &&
           control.y + control.height <= box.y + box.height;
}

// What a control without its own text is called: the group box around it,
// else the label right in front of it on its row (no other control between
// them), else the dialog.
QString LabelFor(const DialogTemplate& dialogTemplate, const DialogControl& control)
{
    const DialogControl* nearestLeft = nullptr;
    for (const DialogControl& other : dialogTemplate.controls) {
        // Compared by address, so control must be the element of dialogTemplate.controls itself,
        // not a copy.
        if (&other == &control)
            continue;
        if (other.kind == ControlKind::GroupBox) {
            // Returns at once, so a box wins over a label found earlier in the loop. With nested
            // boxes the first in template order gives the name, not the innermost.
            if (Encloses(other, control) && !other.text.empty())
                return WithoutMnemonic(TextOf(other));
            continue;
        }
        const int right = other.x + other.width;
        // Controls of every kind but group boxes compete here, so that one in between blocks the
        // label: with a label ending at 50, an edit ending at 100 and the control at 104, the edit
        // is nearest and the name falls back to the caption.
        if (SameRow(other, control) && right <= control.x &&
            (nearestLeft == nullptr || right > nearestLeft->x + nearestLeft->width))
            nearestLeft = &other;
    }
    if (nearestLeft != nullptr && nearestLeft->kind == ControlKind::StaticText &&
        nearestLeft->id == resources::kNoControlId && !nearestLeft->text.empty())
        return WithoutMnemonic(TextOf(*nearestLeft));
    return QString::fromStdU16String(dialogTemplate.caption).trimmed();
}

// The scales the window was built with, kept for TemplateUnitsOf.
constexpr char kHorizontalScaleProperty[] = "movrelHorizontalScale";
constexpr char kVerticalScaleProperty[] = "movrelVerticalScale";

void BuildControls(QWidget& window, const DialogTemplate& dialogTemplate)
{
    // Comes first: the units are measured from this font, and the controls made below inherit it,
    // which affects the sizes they ask for.
    window.setFont(DialogFont(dialogTemplate));

    const auto& controls = dialogTemplate.controls;
    std::vector<QWidget*> widgets;
    widgets.reserve(controls.size());
    for (const DialogControl& control : controls)
        widgets.push_back(MakeControl(control, &window));

    // Measured with the controls made, so that the style's sizes are known.
    const DialogUnits units = FitUnitsToControls(dialogTemplate, widgets, DialogUnitsOf(window.font()));
    window.setProperty(kHorizontalScaleProperty, units.horizontalScale);
    window.setProperty(kVerticalScaleProperty, units.verticalScale);
    window.setFixedSize(ToPixels(units, dialogTemplate.width, dialogTemplate.height));

    for (std::size_t i = 0; i < controls.size(); ++i) {
        const DialogControl& control = controls[i];
        QWidget* widget = widgets[i];
        // A control without an id stays unnamed, so ControlById cannot find it.
        if (control.id != resources::kNoControlId)
            widget->setObjectName(ControlObjectName(control.id));
        widget->setGeometry(PlacedRect(control, *widget, units));
        // Without TabStop a control can still be focused by a click, but Tab passes it by.
        if (!TakesFocus(control))
            widget->setFocusPolicy(Qt::NoFocus);
        else
            widget->setFocusPolicy(Has(control, Style::TabStop) ? Qt::StrongFocus : Qt::ClickFocus);
        if (control.text.empty())
            widget->setAccessibleName(LabelFor(dialogTemplate, control));
        // An explicit hide() lasts: showing the window later does not bring the control back.
        if (Has(control, Style::Hidden))
            widget->hide();
    }

    QWidget* previous = nullptr;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].kind == ControlKind::GroupBox)
            widgets[i]->lower();  // drawn behind the controls it frames
        if (!TakesFocus(controls[i]))
            continue;
        // Each call places one widget right after another, so the pairs must be linked front to
        // back: A to B, then B to C. Click-only controls are linked too; their focus policy makes
        // Tab skip them.
        if (previous != nullptr)
            QWidget::setTabOrder(previous, widgets[i]);
        previous = widgets[i];
    }

    // A label's mnemonic moves the focus to the next control that takes it.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(widgets[i]);
        if (label == nullptr || !HasMnemonic(label->text()))
            continue;
        QWidget* buddy = nullptr;
        // Ends at the first match. A control without TabStop is passed over here although it takes
        // the focus on a click.
        for (std::size_t j = i + 1; j < controls.size() && buddy == nullptr; ++j) {
            if (TakesFocus(controls[j]) && Has(controls[j], Style::TabStop))
                buddy = widgets[j];
        }
        // QLabel treats the ampersand as a mnemonic only when it has a buddy; without one the
        // character would be displayed, so it is removed.
        if (buddy != nullptr)
            label->setBuddy(buddy);
        else
            label->setText(WithoutMnemonic(label->text()));
    }
}

}  // namespace

QFont DialogFont(const DialogTemplate& dialogTemplate)
{
    const std::u16string& face = dialogTemplate.fontName;
    // In these cases the template's point size is ignored as well; the application font is used
    // with its own size.
    if (face.empty() || face == kShellDialogFont || face == kShellDialogFont2)
        return QApplication::font();
    QFont font(QString::fromStdU16String(face));
    if (dialogTemplate.fontPointSize > 0)
        font.setPointSize(dialogTemplate.fontPointSize);
    return font;
}

// Only the scales are remembered from the build; the base units are measured again from the
// window's present font, so a font changed since then changes the result.
DialogUnits TemplateUnitsOf(const QWidget& window)
{
    DialogUnits units = DialogUnitsOf(window.font());
    units.horizontalScale = window.property(kHorizontalScaleProperty).toDouble();
    units.verticalScale = window.property(kVerticalScaleProperty).toDouble();
    // A property that was not set reads as 0, so a window without a build gets 1.0 for both
    // scales. One unusable scale resets the other too.
    if (units.horizontalScale <= 0 || units.verticalScale <= 0)
        units.horizontalScale = units.verticalScale = 1.0;
    return units;
}

void BuildFromTemplate(QDialog& dialog, const DialogTemplate& dialogTemplate)
{
    BuildControls(dialog, dialogTemplate);
    dialog.setWindowTitle(QString::fromStdU16String(dialogTemplate.caption));
    dialog.setSizeGripEnabled(false);
}

// Sets no title, but the caption still serves LabelFor as the last choice for an accessible name.
// The page gets a fixed size, as a dialog does.
void BuildChildFromTemplate(QWidget& page, const DialogTemplate& dialogTemplate)
{
    BuildControls(page, dialogTemplate);
}

QString ControlObjectName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

// Looks only at direct children, so a control of a page nested in the dialog is not found from the
// dialog; search from the page instead. Returns null when no child has the id.
QWidget* ControlById(const QWidget& dialog, int id)
{
    return dialog.findChild<QWidget*>(ControlObjectName(id), Qt::FindDirectChildrenOnly);
}

// Each ampersand is dropped and the character after it copied unexamined, which is what keeps the
// second of a pair: "Save && E&xit" becomes "Save & Exit". A lone ampersand at the end is dropped,
// so "A&" becomes "A".
QString WithoutMnemonic(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;  // "&x" is x, "&&" is "&"
        else if (text[i] == QLatin1Char('&'))
            continue;
        plain.append(text[i]);
    }
    return plain;
}

}  // namespace movrel::ui
