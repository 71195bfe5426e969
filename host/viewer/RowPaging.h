// The order the viewer shows rows in and the query that reads one page of
// them. A page next to one already read is found by seeking past its key
// (an index lookup); any other page by its offset, counted from whichever
// end of the rows is nearer, so that the last rows are as quick as the first.
#pragma once

#include "host/viewer/RangeFilter.h"
#include "host/viewer/ViewerDatabase.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

namespace movrel::viewer {

struct SortTerm {
    QString expression;  // SQL, identifiers quoted
    bool descending = false;
};

struct RowOrder {
    // What the rows are sorted by before the key; none: the key's order.
    std::vector<SortTerm> sort;
    // Expressions whose values tell every row apart and are never empty
    // (SQLite's rowid, a primary key), sorted ascending after sort so that
    // the order is the same for every page. None: the table's own order,
    // read by offset only.
    QStringList key;

    bool Ordered() const { return !sort.empty() || !key.isEmpty(); }
    // Pages can be found from a neighbour's key only when the key alone orders.
    bool Seekable() const { return sort.empty() && !key.isEmpty(); }
};

// The key of table's rows: SQLite's rowid (under a name no column hides)
// or a WITHOUT ROWID table's primary key; PostgreSQL's primary key, else
// the row's physical place (ctid) in a table. None for views and what
// cannot be told apart.
RowOrder TableRowOrder(const ViewerDatabase& database, const QString& table, const QStringList& columns);

struct PagedQuery {
    SqlDialect dialect = SqlDialect::Sqlite;
    QString table;
    SqlFilter filter;
    RowOrder order;
};

// The rows of a page and what is known around them.
struct PageBounds {
    qint64 first = 0;  // the position of its first row
    int rows = 0;      // how many it holds at most
    std::optional<qint64> total;
    std::optional<QVariantList> keyBefore;  // the key of row first - 1
    std::optional<QVariantList> keyAfter;   // the key of row first + rows
};

struct PageStatement {
    QString sql;
    QVariantList parameters;
    bool reversed = false;  // the rows come last one first
};

// Selects the key's values, then every column of the table, of the rows of
// bounds.
PageStatement PageSql(const PagedQuery& query, const PageBounds& bounds);

}  // namespace movrel::viewer
