/*
 * Serves a table view from a small cache of pages that a PageReader fills later. A cell asked for
 * by data() goes through multiData and ValueAt; when its page is not held, Want builds the
 * statement with PageSql and hands it to the reader. The answer comes back to PageRead, which lets
 * Keep store the page and Grow add rows while no total is known. SetRowTotal ends that growth by
 * fixing the row count. A new query or sort replaces the reader and empties the cache.
 */
#include "host/viewer/RecordModel.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <climits>

namespace movrel::viewer {
namespace {

// A palette's own placeholder colour would be unreadable under one that
// sets the text's colours only.
QColor NullColour()
{
    return NullCellColour(QGuiApplication::palette().color(QPalette::Text));
}

// The roles that show the cell as the user reads it.
bool ShowsCell(int role)
{
    return role == Qt::DisplayRole || role == Qt::ForegroundRole || role == Qt::TextAlignmentRole ||
           role == Qt::ToolTipRole;
}

QVariant CellRole(const CellText& cell, int role)
{
    switch (role) {
    case Qt::DisplayRole:
        return cell.display;
    case Qt::ForegroundRole:
        // An empty QVariant leaves the colour of other cells to the view.
        return cell.null ? QVariant(NullColour()) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(cell.alignment);
    default:
        // Only the tooltip role is left here, as callers let through just the roles of ShowsCell.
        return CellToolTip(cell);
    }
}

}  // namespace

RecordModel::~RecordModel() = default;

void RecordModel::SetQuery(const ViewerDatabase& database, const PagedQuery& query, const QStringList& columns)
{
    beginResetModel();
    reader_.reset();  // the previous query's reads stop
    // A sort chosen in the view stays over a new filter.
    std::vector<SortTerm> sort = query_.order.sort;
    query_ = query;
    // Sort terms name columns, so the old sort is carried over only when the columns are the same;
    // otherwise the order given with the query stands.
    if (columns == columns_)
        query_.order.sort = std::move(sort);
    columns_ = columns;
    // Kept as a pointer, since DropPages makes further readers from it: the database must outlive
    // its use here.
    database_ = &database;
    rowCount_ = 0;
    counted_ = atEnd_ = paused_ = failed_ = false;
    pages_.clear();
    reading_.clear();
    reader_ = std::make_unique<PageReader>(database, [this](const PageRows& read) { PageRead(read); });
    endResetModel();
    Want(0);
}

void RecordModel::SetCellFormats(const TableDescription& description)
{
    formats_.clear();
    for (const QString& name : description.columnNames) {
        const ColumnDescription* column = description.Column(name);
        // An undescribed column still gets an entry, so that formats_ stays in step with the
        // column numbers.
        formats_.emplace_back(column ? *column : ColumnDescription{});
    }
    if (rowCount_ > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount_ - 1, columnCount() - 1));
}

void RecordModel::Clear()
{
    beginResetModel();
    reader_.reset();
    columns_.clear();
    rowCount_ = 0;
    counted_ = atEnd_ = true;
    pages_.clear();
    reading_.clear();
    endResetModel();
    emit readingChanged();
}

void RecordModel::SetRowTotal(qint64 rows)
{
    if (!reader_)
        return;
    // A view counts its rows in an int.
    const int total = static_cast<int>(std::clamp<qint64>(rows, 0, INT_MAX));
    counted_ = true;
    // With 256 rows shown and a total of 1000, rows 256 to 999 are added without any values; their
    // pages are read once the view asks for them.
    if (total > rowCount_) {
        beginInsertRows({}, rowCount_, total - 1);
        rowCount_ = total;
        endInsertRows();
    } else if (total < rowCount_) {
        beginRemoveRows({}, total, rowCount_ - 1);
        rowCount_ = total;
        endRemoveRows();
    }
}

void RecordModel::sort(int column, Qt::SortOrder order)
{
    // A column out of range, such as -1, leaves the terms empty, which means the key's order
    // alone.
    std::vector<SortTerm> terms;
    if (column >= 0 && column < columns_.size())
        terms.push_back(SortTerm{QuoteIdentifier(columns_[column]), order == Qt::DescendingOrder});
    // The same sort chosen again must not throw away the pages held.
    if (terms.size() == query_.order.sort.size() &&
        std::equal(terms.begin(), terms.end(), query_.order.sort.begin(), [](const SortTerm& a, const SortTerm& b) {
            return a.expression == b.expression && a.descending == b.descending;
        }))
        return;
    query_.order.sort = std::move(terms);
    if (!reader_)
        return;
    // The number of rows stays and only their places change, so this is a layout change and no
    // reset.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    DropPages();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (!Reading())
        emit readingChanged();
    Want(0);
}

void RecordModel::DropPages()
{
    // The pages of the old order are of no use; reads under way are for it.
    reader_ = std::make_unique<PageReader>(*database_, [this](const PageRows& read) { PageRead(read); });
    // rowCount_, counted_ and atEnd_ are left as they are, because sorting does not change how
    // many rows there are.
    pages_.clear();
    reading_.clear();
    paused_ = failed_ = false;
}

void RecordModel::Cancel()
{
    // Set first, so that a repaint during the cancel cannot ask for a page again.
    paused_ = true;
    if (reader_)
        reader_->Cancel();
    reading_.clear();
    emit readingChanged();
}

void RecordModel::Resume()
{
    // Nothing is read here; the next repaint or fetchMore asks for what it needs.
    paused_ = false;
}

void RecordModel::Want(int page)
{
    // A page held or under way is not asked for twice, which lets every repaint call this freely.
    if (!reader_ || paused_ || pages_.count(page) || reading_.count(page))
        return;
    PageBounds bounds;
    bounds.first = static_cast<qint64>(page) * kPageRows;
    bounds.rows = kPageRows;
    if (counted_) {
        bounds.total = rowCount_;
        // The last page is cut to what is there: of 600 rows, page 2 starts at 512 and holds 88.
        // PageSql needs this exact number when it reads from the end, as a full 256 would bring
        // rows of the page before as well. A page past the end gives zero or less and is not read.
        bounds.rows = static_cast<int>(std::min<qint64>(kPageRows, rowCount_ - bounds.first));
        if (bounds.rows <= 0)
            return;
    }
    // Neighbours still in the cache give the keys to seek from: the last row of the page before
    // and the first row of the page after.
    bounds.keyBefore = KeyOf(page - 1, true);
    bounds.keyAfter = KeyOf(page + 1, false);
    const bool wasReading = Reading();
    reading_.insert(page);
    reader_->Read(page, PageSql(query_, bounds));
    if (!wasReading)
        emit readingChanged();
}

std::optional<QVariantList> RecordModel::KeyOf(int page, bool lastRow) const
{
    const auto found = pages_.find(page);
    if (!query_.order.Seekable() || found == pages_.end() || found->second.rows.empty())
        return std::nullopt;
    const std::vector<QVariantList>& rows = found->second.rows;
    // The row before a page is the last of a full page only.
    if (lastRow && rows.size() != kPageRows)
        return std::nullopt;
    const QVariantList& row = lastRow ? rows.back() : rows.front();
    // PageSql selects the key's values ahead of the table's columns, so they are the row's first
    // values.
    return row.mid(0, query_.order.key.size());
}

void RecordModel::PageRead(const PageRows& read)
{
    // Erased before any signal goes out, so that a repaint caused by dataChanged can ask for the
    // page again.
    reading_.erase(read.page);
    const int first = read.page * kPageRows;
    if (read.dropped) {
        // A page still in sight is asked for again when the view repaints it.
        if (first < rowCount_)
            emit dataChanged(index(first, 0),
                             index(std::min(first + kPageRows, rowCount_) - 1, std::max(0, columnCount() - 1)));
    } else if (!read.problem.isEmpty()) {
        // Stays so until Resume, a new sort or a new query.
        paused_ = true;  // not asked again at every repaint
        if (!failed_) {
            failed_ = true;
            emit readFailed(read.problem);
        }
    } else if (!read.cancelled) {
        Keep(read.page, read.rows);
    }
    if (!Reading())
        emit readingChanged();
}

void RecordModel::Keep(int page, std::vector<QVariantList> rows)
{
    const int count = static_cast<int>(rows.size());
    // The raised clock makes the new page the most recently used, so the loop below drops another
    // one.
    pages_[page] = Page{std::move(rows), ++clock_};
    while (pages_.size() > kCachedPages) {
        const auto oldest = std::min_element(pages_.begin(), pages_.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        pages_.erase(oldest);
    }
    const int first = page * kPageRows;
    // Only the page that begins right where the rows end adds rows. With 512 rows shown, page 2
    // grows the model, while page 1 read again is only repainted.
    if (!counted_ && first == rowCount_)
        Grow(count);
    if (count > 0 && first < rowCount_)
        emit dataChanged(index(first, 0), index(std::min(first + count, rowCount_) - 1, columnCount() - 1));
}

void RecordModel::Grow(int rows)
{
    // A full page may have more behind it. A table of exactly 512 rows is found to end when page 2
    // comes back empty; that sets atEnd_ but inserts nothing, since an empty range must not be
    // announced.
    atEnd_ = rows < kPageRows;
    if (rows == 0)
        return;
    beginInsertRows({}, rowCount_, rowCount_ + rows - 1);
    rowCount_ += rows;
    endInsertRows();
}

int RecordModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rowCount_;
}

int RecordModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

const QVariant* RecordModel::ValueAt(const QModelIndex& index, bool want) const
{
    if (!index.isValid() || index.row() >= rowCount_ || index.column() >= columnCount())
        return nullptr;
    const int page = index.row() / kPageRows;
    const auto found = pages_.find(page);
    if (found == pages_.end()) {
        // Asking is no change the view can see: the rows come later.
        if (want)
            const_cast<RecordModel*>(this)->Want(page);
        return nullptr;
    }
    // Counts as a use, so pages being painted outlast those scrolled away from.
    found->second.lastUse = ++clock_;
    const std::vector<QVariantList>& rows = found->second.rows;
    const std::size_t at = static_cast<std::size_t>(index.row() % kPageRows);
    // Skips the key's values: with a key of one column, the view's column 0 is value 1 of the row.
    const int column = index.column() + static_cast<int>(query_.order.key.size());
    if (at >= rows.size() || column >= rows[at].size())
        return nullptr;  // the table changed since it was counted
    // Points into the cache, so it holds only until the page is dropped or replaced; use it before
    // anything can change pages_.
    return &rows[at][column];
}

const CellFormatter& RecordModel::FormatterOf(int column) const
{
    return column < static_cast<int>(formats_.size()) ? formats_[static_cast<std::size_t>(column)] : plain_;
}

std::optional<CellText> RecordModel::CellAt(const QModelIndex& index) const
{
    const QVariant* value = ValueAt(index, false);
    if (!value)
        return std::nullopt;
    return FormatterOf(index.column()).Format(*value);
}

QVariant RecordModel::data(const QModelIndex& index, int role) const
{
    QModelRoleData roleData(role);
    multiData(index, roleData);
    return roleData.data();
}

void RecordModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleData) const
{
    bool wanted = false;  // a role whose asking brings the rows
    bool reads = false;
    for (QModelRoleData& asked : roleData) {
        // Roles not answered below must come back empty, not with what the span held before.
        asked.clearData();
        wanted = wanted || asked.role() == Qt::DisplayRole || asked.role() == Qt::EditRole;
        reads = reads || asked.role() == Qt::EditRole || ShowsCell(asked.role());
    }
    // Other roles, such as fonts or size hints, neither look up a page nor mark it as used.
    // Tooltip, colour or alignment alone use a held page but do not cause a read.
    const QVariant* value = reads ? ValueAt(index, wanted) : nullptr;
    if (!value)
        return;
    std::optional<CellText> cell;  // formatted once, when a role needs it
    for (QModelRoleData& asked : roleData) {
        if (asked.role() == Qt::EditRole) {
            asked.setData(*value);
        } else if (ShowsCell(asked.role())) {
            if (!cell)
                cell = FormatterOf(index.column()).Format(*value);
            asked.setData(CellRole(*cell, asked.role()));
        }
    }
}

std::optional<QVariantList> RecordModel::RowValues(int row) const
{
    if (row < 0 || row >= rowCount_)
        return std::nullopt;
    // Looked up directly, so this neither asks for a missing page nor marks a held one as used.
    const auto found = pages_.find(row / kPageRows);
    if (found == pages_.end())
        return std::nullopt;
    const std::vector<QVariantList>& rows = found->second.rows;
    const std::size_t at = static_cast<std::size_t>(row % kPageRows);
    if (at >= rows.size())
        return std::nullopt;
    // The key's values come first; the table's columns follow.
    return rows[at].mid(query_.order.key.size());
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < columns_.size() ? QVariant(columns_[section]) : QVariant();
}

bool RecordModel::canFetchMore(const QModelIndex& parent) const
{
    // Until the end is reached the rows are whole pages, so the division gives the next page: 512
    // rows lead to page 2. A short page sets atEnd_ and stops the growth.
    return !parent.isValid() && reader_ && !counted_ && !atEnd_ && !paused_ && !reading_.count(rowCount_ / kPageRows);
}

void RecordModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        Want(rowCount_ / kPageRows);
}

}  // namespace movrel::viewer
