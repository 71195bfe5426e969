// The rows a filter keeps, in a given order, written as CSV: RFC 4180,
// UTF-8 without a byte order mark, a header line of the column names, lines
// ending with CRLF, every value as RowText.h writes it: a NULL as an empty
// field, an empty text as "" (so that the two read apart), a field with a
// comma, a quote or a line break in double quotes with its quotes doubled.
//
// The rows are read forward-only and written as they come (PostgreSQL sends
// them one by one), so that the memory used does not grow with the table.
// PostgreSQL's values are read as the text the server writes for them
// (binary values as bytes); SQLite's as stored, reals in the shortest text
// that reads back as the same number ("4000001", "0.1", "1e-300").
#pragma once

#include "host/viewer/RangeFilter.h"
#include "host/viewer/RowOrder.h"
#include "host/viewer/TableDescription.h"
#include "host/viewer/ViewerDatabase.h"

#include <QIODevice>
#include <QString>

#include <functional>
#include <vector>

namespace movrel::viewer {

struct CsvExportResult {
    qint64 rows = 0;  // written
    bool cancelled = false;
};

// Told the rows written so far, every kCsvProgressRows rows (and once at the
// end, when its answer no longer matters); returns false to stop the export
// there.
using CsvProgress = std::function<bool(qint64 rowsWritten)>;
inline constexpr qint64 kCsvProgressRows = 4096;

// The filter's rows of table (every column of the description, in its
// order) sorted by keys, then by tieBreak (the table's key: see
// OrderByClause), written to out. InputError with the database's message
// when the query fails, or naming the device when writing does.
CsvExportResult ExportCsv(const ViewerDatabase& database, const TableDescription& table, const SqlFilter& filter,
                          const std::vector<SortKey>& keys, const QStringList& tieBreak, QIODevice& out,
                          const CsvProgress& progress = {});

// The same into a file, which is replaced only when the export is complete:
// after a cancel or a failure an earlier file of that name is as it was.
CsvExportResult ExportCsvFile(const ViewerDatabase& database, const TableDescription& table, const SqlFilter& filter,
                              const std::vector<SortKey>& keys, const QStringList& tieBreak, const QString& file,
                              const CsvProgress& progress = {});

}  // namespace movrel::viewer
