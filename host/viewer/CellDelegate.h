// Draws the table's cells as Qt's item delegate does, a NULL greyed from the
// text colour the view paints with (an inactive window's is another); its tooltip shows a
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

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace movrel::viewer
