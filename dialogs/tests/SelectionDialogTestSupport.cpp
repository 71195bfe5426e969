/*
 * These helpers drive a real selection dialog the way a user would and fill the control behind it
 * directly through its model. Most gestures send synthetic mouse or key events and then process
 * pending events, so that a test sees the effect as soon as the helper returns. A modal dialog
 * blocks the call that opens it, so its answer has to be queued before that call and runs inside
 * the dialog's own event loop.
 */
#include "SelectionDialogTestSupport.h"

#include "dialogs/VCFieldListDialog.h"
#include "model/BrowseValueBlock.h"
#include "tabstrip/CSTabCtrl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QTimer>

namespace movrel::testing {

ControlFixture::ControlFixture() : m_control(CVQuarrinCtrl::Create()) {}

ControlFixture::~ControlFixture()
{
    m_control->Release();
}

FieldDefinition* ControlFixture::AddField(const std::u16string& name, FieldTypeCode type, std::int32_t size,
                                          std::initializer_list<std::u16string> browse)
{
    // The new field is fetched as the last one: with two fields present before the call, the count
    // becomes 3 and the field is at index 2.
    m_control->AppendField();
    FieldDefinition* field = m_control->Fields().FieldAt(m_control->FieldCount() - 1);
    field->SetName(name);
    field->SetType(type);
    field->SetSizeInBytes(size);
    for (const std::u16string& text : browse)
        field->AddBrowseValue(BrowseValueBlock::FromText(text, size));
    return field;
}

FieldRange* ControlFixture::AddRange(FieldDefinition* field, OperationCode operation,
                                     std::initializer_list<std::u16string> values)
{
    FieldRange* range = m_control->AppendNewRange();
    range->SetField(field);
    range->SetOperation(operation);
    for (const std::u16string& value : values)
        range->AddValue(value);
    return range;
}

std::vector<std::u16string> ControlFixture::Values(int index) const
{
    std::vector<std::u16string> values;
    const FieldRange* range = Range(index);
    // A null range ends the loop before it starts and gives an empty vector, so a comparison in a
    // test fails instead of the test crashing.
    for (std::int32_t i = 0; range != nullptr && i < range->ValueCount(); ++i)
        values.emplace_back(range->ValueTextAt(i));
    return values;
}

std::unique_ptr<VSelectRangeDialog> OpenDialog(CVQuarrinCtrl& control)
{
    auto dialog = std::make_unique<VSelectRangeDialog>(control);
    dialog->show();
    // Keys and mnemonics reach the active window only; a real X server
    // without a window manager activates it only on request.
    dialog->activateWindow();
    // A timeout only warns and the dialog is returned all the same; mouse clicks are sent straight
    // to a widget and do not depend on the active window.
    if (!QTest::qWaitForWindowActive(dialog.get()))
        qWarning("the selection dialog did not become the active window: keys may go elsewhere");
    return dialog;
}

void ClickTab(VSelectRangeDialog& dialog, int index)
{
    CSTabCtrl& strip = dialog.TabStrip();
    strip.EnsureTabVisible(index);
    // The rectangle is read only after the tab was made visible, because scrolling the strip can
    // move it.
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.GetTab(index).m_rect.ToQRect().center());
    QApplication::processEvents();
}

void ClickButton(QPushButton& button)
{
    QTest::mouseClick(&button, Qt::LeftButton);
    QApplication::processEvents();
}

void PickFromDropDown(QComboBox& box, int index)
{
    // The list ignores a mouse release that comes right after it opened (it
    // takes it for the end of the opening click), so the entry is picked as
    // with the keyboard: highlighted, then Enter.
    box.showPopup();
    QAbstractItemView* list = box.view();
    // The index is built from the box's own model column and the view's root, so it names the
    // entry the box shows even when that is not column 0 of a top-level row.
    const QModelIndex item = list->model()->index(index, box.modelColumn(), list->rootIndex());
    list->scrollTo(item);
    list->setCurrentIndex(item);
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
}

void PickFromDropDown(QComboBox& box, const QString& text)
{
    box.showPopup();
    // MatchFixedString ignores case, so "usa" finds the entry "USA".
    const int index = box.findText(text, Qt::MatchFixedString);
    if (index < 0) {
        // A list left open would remain the active popup, which PressKey prefers over the focus
        // widget.
        box.hidePopup();
        throw std::logic_error("no entry " + text.toStdString());
    }
    PickFromDropDown(box, index);
}

void TypeInto(QWidget& widget, const QString& text)
{
    // Whatever the control held is replaced, as after Ctrl+A.
    widget.setFocus(Qt::MouseFocusReason);
    // With everything selected, the first typed character replaces the old text: typing CAN over
    // USA gives CAN, not USACAN.
    QTest::keyClick(&widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&widget, text);
    QApplication::processEvents();
}

void ClickValueListEntry(ui::ListBox& list, int index)
{
    QListWidgetItem* entry = list.item(index);
    list.scrollToItem(entry);
    // visualItemRect is in viewport coordinates, so the click goes to the viewport, and the
    // rectangle is taken after scrolling.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(entry).center());
    QApplication::processEvents();
}

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::activePopupWidget();
    if (target != nullptr && target->focusWidget() != nullptr)
        target = target->focusWidget();
    if (target == nullptr)
        target = QApplication::focusWidget();
    if (target == nullptr)
        target = QApplication::activeModalWidget();
    // The modal dialog comes last, so a key such as Escape still reaches a dialog in which no
    // widget has the focus.
    if (target == nullptr)
        throw std::logic_error("no widget takes the key");
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
}

void AnswerNextModalWidget(const char* className, std::function<void(QDialog&)> answer)
{
    // Looks again from the event loop until the dialog is up: the modal
    // dialog runs its own loop, in which the next look happens.
    QTimer::singleShot(0, [className, answer] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The class name must match exactly, so a subclass does not count; this is what makes the
        // static_cast in AnswerNextModal valid. A dialog that is not yet visible or active is
        // treated as not there, and the look is queued again.
        if (modal == nullptr || qstrcmp(modal->metaObject()->className(), className) != 0 || !modal->isVisible() ||
            !modal->isActiveWindow()) {
            AnswerNextModalWidget(className, answer);
            return;
        }
        answer(*modal);
    });
}

void PickFieldInNextPicker(const std::u16string& name)
{
    // The name is captured by value because the callback runs after this function has returned.
    AnswerNextModal<VCFieldListDialog>([name](VCFieldListDialog& picker) {
        if (name.empty()) {
            ClickButton(Button(picker, ids::kCancel));
            return;
        }
        ui::ListBox& list = Control<ui::ListBox>(picker, ids::kFieldListBox);
        for (int i = 0; i < list.Count(); ++i) {
            if (list.TextAt(i).toStdU16String() == name) {
                ClickValueListEntry(list, i);
                break;
            }
        }
        ClickButton(Button(picker, ids::kOk));
    });
}

bool ProcessEventsUntil(const std::function<bool()>& done)
{
    // At most 100 waits of 20 ms, about two seconds; the condition is asked once more afterwards
    // to catch a change during the last wait.
    for (int i = 0; i < 100 && !done(); ++i)
        QTest::qWait(20);
    return done();
}

std::vector<std::u16string> TabLabels(const VSelectRangeDialog& dialog)
{
    std::vector<std::u16string> labels;
    const CSTabCtrl& strip = dialog.TabStrip();
    for (int i = 0; i < strip.GetTabCount(); ++i)
        labels.push_back(strip.GetTab(i).m_strText.toStdU16String());
    return labels;
}

}  // namespace movrel::testing
