// What `quarrin view --json` prints: one JSON object with its keys in a
// fixed order, two-space indented, one field and one row a line.
//   {"table", "fields", "formula", "sql", "where", "parameters", "matches",
//    "total", "columns", "rows", "accepted"}
#pragma once

#include "host/ControlReport.h"
#include "host/viewer/FilterQuery.h"
#include "host/viewer/RangeFilter.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <string>

namespace movrel::viewer {

struct ViewReport {
    QString table;
    host::ControlReport control;  // fields, formula and sql as the control gives them
    SqlFilter filter;
    qint64 matches = 0;
    qint64 total = 0;
    RowSample sample;
    std::optional<bool> accepted;  // nothing when no dialog was shown
};

std::string ViewReportJson(const ViewReport& report);

// A value of the database as JSON text: numbers (integers exactly at any
// 64-bit value), texts, booleans and null as such, dates and times as ISO
// texts, binary data as null.
QString JsonOfSqlValue(const QVariant& value);

}  // namespace movrel::viewer
