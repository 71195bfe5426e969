#include "host/viewer/CellDelegate.h"

#include "host/viewer/CellText.h"
#include "host/viewer/RecordModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

namespace movrel::viewer {

void CellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    const QPalette view = option->palette;
    QStyledItemDelegate::initStyleOption(option, index);
    // The model gives a colour to NULL cells alone, greyed from the
    // application's active text; the view may paint with a palette of its
    // own or as an inactive window, whose text is another.
    if (option->palette.brush(QPalette::Text) == view.brush(QPalette::Text))
        return;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        option->palette.setColor(group, QPalette::Text, NullCellColour(view.color(group, QPalette::Text)));
}

bool CellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index)
{
    const auto* model = qobject_cast<const RecordModel*>(index.model());
    if (event->type() != QEvent::ToolTip || !model)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const std::optional<CellText> cell = model->CellAt(index);
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    const QStyle* style = shown.widget ? shown.widget->style() : QApplication::style();
    // The text is drawn inside the focus frame's margins, as the style draws it.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, shown.widget) + 1;
    const int width = style->subElementRect(QStyle::SE_ItemViewItemText, &shown, shown.widget).width() - 2 * margin;
    const QString tip = cell ? CellToolTip(*cell, shown.fontMetrics, width) : QString();
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    // As plain text: a value that looks like markup shows as it is.
    QToolTip::showText(event->globalPos(), Qt::convertFromPlainText(tip), view, view->visualRect(index));
    return true;
}

}  // namespace movrel::viewer
