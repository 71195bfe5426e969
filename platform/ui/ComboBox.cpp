#include "platform/ui/ComboBox.h"

#include "platform/ui/ComboBoxAccessible.h"

#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>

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
    connect(this, &QComboBox::currentTextChanged, this, &ComboBox::UpdateToolTip);
    // Qt's combo box takes the focus from a wheel notch, after which the
    // notch would change its entry: only a click or Tab gives it the focus.
    setFocusPolicy(Qt::StrongFocus);
}

void ComboBox::showPopup()
{
    emit dropDownAboutToOpen();
    // A drop-down list's few entries are shown in full, however narrow the
    // box; the value boxes' long lists are not measured.
    if (!isEditable()) {
        const int scrollBar = view()->verticalScrollBar()->sizeHint().width();
        view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * view()->frameWidth() + scrollBar);
    }
    QComboBox::showPopup();
}

void ComboBox::hidePopup()
{
    QComboBox::hidePopup();
    emit dropDownClosed();
}

void ComboBox::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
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
    option.currentText = ShownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void ComboBox::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    UpdateToolTip();
}

void ComboBox::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        UpdateToolTip();
}

QRect ComboBox::TextField() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

QString ComboBox::ShownText() const
{
    if (isEditable())
        return currentText();
    // The label is drawn one pixel in from each side of the field.
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, TextField().width() - 2);
}

void ComboBox::UpdateToolTip()
{
    const QString shown = ShownText();
    setToolTip(shown != currentText() ? currentText() : QString());
}

}  // namespace movrel::ui
