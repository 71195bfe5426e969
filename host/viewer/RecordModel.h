// The rows of a query for a table view, read from a forward-only query a
// page at a time as the view scrolls to them: a table of millions of rows
// shows its first rows at once, and only what was seen is held.
#pragma once

#include <QAbstractTableModel>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace movrel::viewer {

class RecordModel : public QAbstractTableModel {
public:
    static constexpr int kPageRows = 256;

    using QAbstractTableModel::QAbstractTableModel;

    // query has run (forward-only); its first page is read here. The
    // columns are headed by names, or by the query's own names when names
    // does not name each column.
    void SetQuery(QSqlQuery&& query, const QStringList& names = {});
    // Lets the query go: nothing more is read.
    void Clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    QSqlQuery query_;
    bool atEnd_ = true;
    QStringList columns_;
    std::vector<QVariantList> rows_;
};

}  // namespace movrel::viewer
