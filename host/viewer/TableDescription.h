// What the viewer tells the control about a table: one field per column it
// can describe, with the field type its declared type maps to, a size and the
// column's most frequent values to browse.
#pragma once

#include "host/Scenario.h"
#include "host/viewer/ViewerDatabase.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace movrel::viewer {

struct ColumnDescription {
    QString name;
    // As declared (SQLite) or the data type's name without modifiers
    // ("character varying", "timestamp with time zone") on PostgreSQL.
    QString declaredType;
    std::int32_t type = 0;  // a VQFieldValueType
    std::int32_t size = 0;
    std::vector<host::BrowseValue> browseValues;
};

struct TableDescription {
    QString table;
    std::vector<ColumnDescription> columns;
    // Every column of the table in its order, described or not, named as the
    // table names it (Qt's SQLite driver drops the double quotes of the names
    // it reports with a query's rows).
    QStringList columnNames;
    // One line per column left out, naming it and its type.
    QStringList warnings;
    // The collation PostgreSQL folds texts under (ViewerDatabase::TextCollation).
    QString textCollation;

    // The column of that name, or none.
    const ColumnDescription* Column(const QString& name) const;
};

// The field type of a declared column type (SQLite, by its type affinity
// rules after the names of dates, booleans and amounts) or of a PostgreSQL
// data type; nothing for a type the viewer does not describe.
std::optional<std::int32_t> FieldTypeOf(SqlDialect dialect, const QString& declaredType);

// n of "VARCHAR(n)", "CHAR(n)", "character varying(n)" and the like.
std::optional<int> DeclaredLength(const QString& declaredType);

// Describes table's columns with up to browseValueLimit browse values each,
// most frequent first. An INTEGER column holding values outside 32 bits is a
// number field. InputError when the table cannot be read.
TableDescription DescribeTable(const ViewerDatabase& database, const QString& table, int browseValueLimit);

// The same in two steps: the columns and their declared types (quick), then
// what needs a pass over the table (the sizes, the integer columns beyond 32
// bits, the browse values).
TableDescription DescribeColumns(const ViewerDatabase& database, const QString& table);
void MeasureTable(const ViewerDatabase& database, int browseValueLimit, TableDescription& description);

// The fields of the description as the control takes them.
std::vector<host::ScenarioField> ScenarioFields(const TableDescription& description);

}  // namespace movrel::viewer
