#include "platform/ui/ComboBox.h"

#include <QListView>

namespace movrel::ui {

ComboBox::ComboBox(bool editable, QWidget* parent) : QComboBox(parent)
{
    setEditable(editable);
    if (editable) {
        setInsertPolicy(QComboBox::NoInsert);
        // An inline completion would change what the user typed.
        setCompleter(nullptr);
    }
    // The box has the size its dialog gives it; measuring every entry of a
    // list of many thousands for a size hint would only cost time.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
}

void ComboBox::showPopup()
{
    emit dropDownAboutToOpen();
    QComboBox::showPopup();
}

void ComboBox::hidePopup()
{
    QComboBox::hidePopup();
    emit dropDownClosed();
}

}  // namespace movrel::ui
