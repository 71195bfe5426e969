#include "platform/ui/ComboBox.h"

#include "platform/ui/ComboBoxAccessible.h"

#include <QLineEdit>
#include <QListView>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace movrel::ui {

ComboBox::ComboBox(bool editable, QWidget* parent) : QComboBox(parent)
{
    InstallComboBoxAccessibility();
    setEditable(editable);
    if (editable) {
        setInsertPolicy(QComboBox::NoInsert);
        // An inline completion would change what the user typed.
        setCompleter(nullptr);
        // Qt takes a typed text that equals an entry for a pick of that entry
        // when the user presses Enter or leaves the box. Only a choice from
        // the list is a pick: the owner acts on activated() as on one.
        disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
        disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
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

void ComboBox::paintEvent(QPaintEvent* event)
{
    if (isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The label is drawn one pixel in from each side of the field.
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width() - 2);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace movrel::ui
