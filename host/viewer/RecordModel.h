// The rows of a filtered table for a table view, held as a few pages around
// what is looked at. Pages are read in a worker thread as the view asks for
// their rows; until the rows are counted the model grows page by page as
// the view scrolls, and once the count is known it holds every row, so that
// Ctrl+End and the scroll bar reach any of them at once.
//
// The view's roles read as the user reads a cell (CellText.h): DisplayRole
// the cell's text, ForegroundRole the greyed NULL, TextAlignmentRole the
// column's alignment, ToolTipRole the full value of a text that does not
// hold it all. EditRole is the value as the database gave it, for whatever
// copies or compares values.
#pragma once

#include "host/viewer/CellText.h"
#include "host/viewer/PageReader.h"
#include "host/viewer/RowPaging.h"
#include "host/viewer/ViewerDatabase.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariantList>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace movrel::viewer {

class RecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageRows = 256;
    static constexpr std::size_t kCachedPages = 8;

    using QAbstractTableModel::QAbstractTableModel;
    ~RecordModel() override;

    // Shows the rows of query, headed by columns (every column of the
    // table), read on connections of database's own; the first page is
    // asked for at once.
    void SetQuery(const ViewerDatabase& database, const PagedQuery& query, const QStringList& columns);
    // How each column's cells read, from the table's description (a column
    // it does not describe reads as text); kept over later queries.
    void SetCellFormats(const TableDescription& description);
    // Lets the query go: no rows, nothing more is read.
    void Clear();
    // The number of rows the query keeps, once counted.
    void SetRowTotal(qint64 rows);
    // Sorts the rows by column (none: the table's own order) in the
    // database, the key after it so that pages stay stable; the rows
    // counted stay, the pages are read again.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Stops the pages being read; none is asked for until Resume.
    void Cancel();
    void Resume();
    // True while a page asked for has not come.
    bool Reading() const { return !reading_.empty(); }
    // The pages held now (at most kCachedPages).
    std::size_t CachedPages() const { return pages_.size(); }

    // The values of row's columns, when its page is held.
    std::optional<QVariantList> RowValues(int row) const;
    // How the cell at index reads, when its page is held.
    std::optional<CellText> CellAt(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Every role a view asks of one cell from one reading of its value
    // (a delegate asks for several at each paint).
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleData) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    void readingChanged();
    // A page could not be read (said once per query).
    void readFailed(const QString& message);

private:
    struct Page {
        std::vector<QVariantList> rows;
        qint64 lastUse = 0;
    };

    void Want(int page);
    void DropPages();
    void PageRead(const PageRows& read);
    void Keep(int page, std::vector<QVariantList> rows);
    void Grow(int rows);
    // The key's values of a held row, or none.
    std::optional<QVariantList> KeyOf(int page, bool lastRow) const;
    // The value at index when its page is held; else none, and the page is
    // asked for when want.
    const QVariant* ValueAt(const QModelIndex& index, bool want) const;
    const CellFormatter& FormatterOf(int column) const;

    PagedQuery query_;
    QStringList columns_;
    std::vector<CellFormatter> formats_;        // by column
    CellFormatter plain_{ColumnDescription{}};  // for a column without a format
    const ViewerDatabase* database_ = nullptr;
    std::unique_ptr<PageReader> reader_;
    int rowCount_ = 0;
    bool counted_ = false;  // rowCount_ is the total
    bool atEnd_ = false;    // the pages read in turn reached the last row
    bool paused_ = false;
    bool failed_ = false;
    // The pages held are touched by data(), which is const for the view.
    mutable std::map<int, Page> pages_;
    mutable qint64 clock_ = 0;
    std::set<int> reading_;
};

}  // namespace movrel::viewer
