// Running the viewer's queries: the count of the rows a filter keeps and the
// first rows themselves, every value of the filter bound.
#pragma once

#include "host/viewer/RangeFilter.h"
#include "host/viewer/ViewerDatabase.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace movrel::viewer {

// sql prepared on database with parameters bound and run; InputError with
// the database's message when it fails.
QSqlQuery RunBound(const ViewerDatabase& database, const QString& sql, const QVariantList& parameters);

qint64 CountRows(const ViewerDatabase& database, const QString& table, const SqlFilter& filter);

struct RowSample {
    QStringList columns;
    std::vector<QVariantList> rows;
};

// The first limit rows that the filter keeps, in the table's order.
RowSample FirstRows(const ViewerDatabase& database, const QString& table, const SqlFilter& filter, int limit);

}  // namespace movrel::viewer
