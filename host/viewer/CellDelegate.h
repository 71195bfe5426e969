// Draws the table's cells as Qt's item delegate does; its tooltip shows a
// cell's full value when the cell does not show all of it: the text is
// shortened (CellText.h) or wider than its column.
#pragma once

#include <QStyledItemDelegate>

namespace movrel::viewer {

class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

}  // namespace movrel::viewer
