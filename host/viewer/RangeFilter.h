// The filter of the viewer: the ranges read back from the control, turned
// by the host library's toSql into an SQL condition whose every value is a
// bound parameter. The selection text is never parsed; a range that has no
// translation (a formula expression, a period, a value that is not valid for
// its column) refuses the whole filter, naming the condition and the reason.
#pragma once

#include "host/ControlReport.h"
#include "host/HostErrors.h"
#include "host/viewer/TableDescription.h"

#include <QString>
#include <QVariantList>

#include <vector>

namespace movrel::viewer {

struct SqlFilter {
    // The condition for WHERE, with one ? per parameter; empty when nothing
    // is selected.
    QString where;
    QVariantList parameters;
};

// A range the filter cannot translate. condition counts from 1 in the
// control's range list.
class FilterError : public host::InputError {
public:
    FilterError(int condition, const QString& message);
    int Condition() const { return condition_; }

private:
    int condition_;
};

SqlFilter BuildFilter(const std::vector<host::ReportedRange>& ranges, const TableDescription& table,
                      SqlDialect dialect);

// The column's value as the viewer offers it (browse values) and compares it
// (SQL over quotedTable), as toSql reads it.
QString ColumnValue(SqlDialect dialect, const QString& quotedTable, const ColumnDescription& column);

// The SELECT texts the viewer runs for a filter.
QString CountSql(SqlDialect dialect, const QString& table, const SqlFilter& filter);
QString RowsSql(SqlDialect dialect, const QString& table, const SqlFilter& filter);

}  // namespace movrel::viewer
