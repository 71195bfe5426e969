#include "host/viewer/CellDelegate.h"

#include "host/viewer/CellText.h"
#include "host/viewer/RecordModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

namespace movrel::viewer {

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
