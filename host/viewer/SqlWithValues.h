// A statement with its values written in, for pasting into the database's
// own console or another tool: each ? placeholder (outside quoted names and
// string literals) becomes the parameter as the database's literal, written
// by the connection's driver (QSqlDriver::formatValue), which knows the
// database's quoting rules; nothing here quotes a value by hand.
#pragma once

#include "host/viewer/RangeFilter.h"
#include "host/viewer/RowOrder.h"
#include "host/viewer/ViewerDatabase.h"

#include <QSqlDriver>
#include <QString>
#include <QVariantList>

#include <vector>

namespace movrel::viewer {

// sql with its placeholders replaced by the parameters' literals, in order.
// std::invalid_argument when the counts differ (the statement and its
// parameters do not belong together).
QString StatementWithValues(const QSqlDriver& driver, const QString& sql, const QVariantList& parameters);

// "SELECT * FROM table WHERE ... ORDER BY ...;" for the rows the filter
// keeps, sorted by keys then tieBreak (see OrderByClause), with the values
// written in.
QString SelectWithValues(const ViewerDatabase& database, const QString& table, const SqlFilter& filter,
                         const std::vector<SortKey>& keys, const QStringList& tieBreak);

}  // namespace movrel::viewer
