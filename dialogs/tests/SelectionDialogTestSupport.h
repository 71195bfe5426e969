// What the selection dialog's tests share: a control filled through its
// model, the dialog's controls by id, and the user's gestures (tab clicks,
// picks from drop-downs, answering the modal dialogs it opens).
#pragma once

#include "automation/CVQuarrinCtrl.h"
#include "dialogs/VSelectRangeDialog.h"
#include "model/FieldDefinition.h"
#include "model/FieldRange.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/TemplateDialog.h"
#include "resources/ResourceIds.h"

#include <QDialog>
#include <QPushButton>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace movrel::testing {

namespace ids = resources::ControlId;

// A control with one reference, released at the end.
class ControlFixture {
public:
    ControlFixture();
    ~ControlFixture();
    ControlFixture(const ControlFixture&) = delete;
    ControlFixture& operator=(const ControlFixture&) = delete;

    CVQuarrinCtrl& Control() const { return *m_control; }
    // A field with a name, an internal type, a size and string browse values
    // (for a string field) as given.
    FieldDefinition* AddField(const std::u16string& name, FieldTypeCode type, std::int32_t size = 0,
                              std::initializer_list<std::u16string> browse = {});
    FieldRange* AddRange(FieldDefinition* field, OperationCode operation,
                         std::initializer_list<std::u16string> values = {});
    FieldRange* Range(int index) const { return Control().Ranges().GetAt(index); }
    std::vector<std::u16string> Values(int index) const;

private:
    CVQuarrinCtrl* m_control;
};

// A selection dialog over the control, shown (so initialised) at once.
std::unique_ptr<VSelectRangeDialog> OpenDialog(CVQuarrinCtrl& control);

template <class T>
T& Control(const QWidget& dialog, int id)
{
    T* widget = ui::ControlAs<T>(dialog, id);
    if (widget == nullptr)
        throw std::logic_error("no control " + std::to_string(id));
    return *widget;
}

inline ui::ComboBox& OperatorList(const QWidget& d)
{
    return Control<ui::ComboBox>(d, ids::kOperatorList);
}
inline ui::ComboBox& FirstValueBox(const QWidget& d)
{
    return Control<ui::ComboBox>(d, ids::kFirstValueBox);
}
inline ui::ComboBox& SecondValueBox(const QWidget& d)
{
    return Control<ui::ComboBox>(d, ids::kSecondValueBox);
}
inline ui::ListBox& ValueList(const QWidget& d)
{
    return Control<ui::ListBox>(d, ids::kValueList);
}
inline QPushButton& Button(const QWidget& d, int id)
{
    return Control<QPushButton>(d, id);
}

// The user's gestures.
void ClickTab(VSelectRangeDialog& dialog, int index);
void ClickButton(QPushButton& button);
// Opens box's drop-down and clicks entry index of its list.
void PickFromDropDown(QComboBox& box, int index);
// Opens box's drop-down and clicks the entry with this text.
void PickFromDropDown(QComboBox& box, const QString& text);
void TypeInto(QWidget& widget, const QString& text);
void ClickValueListEntry(ui::ListBox& list, int index);
// A key pressed on the keyboard: it goes to the open drop-down list if
// there is one, else to the widget with the focus.
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Answers the next modal dialog of type T that opens (the Fields picker,
// Browse Data) by running answer on it, from the event loop it runs.
template <class T>
void AnswerNextModal(std::function<void(T&)> answer);
void AnswerNextModalWidget(const char* className, std::function<void(QDialog&)> answer);

template <class T>
void AnswerNextModal(std::function<void(T&)> answer)
{
    AnswerNextModalWidget(T::staticMetaObject.className(),
                          [answer](QDialog& dialog) { answer(static_cast<T&>(dialog)); });
}

// Answers the next Fields picker with the field of this name (OK), or with
// Cancel when name is empty.
void PickFieldInNextPicker(const std::u16string& name);

// The labels of the strip's tabs, in order.
std::vector<std::u16string> TabLabels(const VSelectRangeDialog& dialog);

}  // namespace movrel::testing
