// The order rows are read in: the columns sorted by, each ascending or
// descending, written with quoted names only, so that no column name can
// change the statement.
#pragma once

#include "host/viewer/RangeFilter.h"
#include "host/viewer/ViewerDatabase.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace movrel::viewer {

struct SortKey {
    QString column;
    bool descending = false;
};

// " ORDER BY "a" DESC, "b"", then the expressions of tieBreak ascending (the
// table's key, RowOrder::key, so that rows of equal sort values come in the
// order the window shows them); nothing without either.
QString OrderByClause(const std::vector<SortKey>& keys, const QStringList& tieBreak = {});

// The names quoted, for SelectSql.
QStringList QuotedColumns(const QStringList& columns);

// SELECT the expressions FROM table WHERE filter ORDER BY keys, tieBreak,
// with one ? per parameter of the filter.
QString SelectSql(SqlDialect dialect, const QString& table, const QStringList& expressions, const SqlFilter& filter,
                  const std::vector<SortKey>& keys, const QStringList& tieBreak = {});

}  // namespace movrel::viewer
