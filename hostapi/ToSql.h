// Conditions as an SQL condition for a WHERE clause, with every value a bound
// parameter: no value a condition holds reaches the SQL text, and every name
// is quoted. What the user picked under "is equal to" keeps exactly the rows
// that hold it: texts compare ignoring case, numbers written as the dialog
// shows them compare at the precision shown, dates and times are bound as
// ISO texts that no locale changes.
#pragma once

#include "hostapi/Condition.h"
#include "hostapi/Error.h"
#include "hostapi/Export.h"
#include "hostapi/Field.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace movrel {

enum class SqlDialect {
    // Needs the functions of installSqliteFunctions on the connection.
    Sqlite,
    PostgreSql,
};

// How a parameter is written, as the caller's driver wants it.
enum class Placeholders {
    QuestionMark,  // ?            (SQLite, Qt SQL, ODBC)
    Numbered,      // $1, $2 ...   (libpq, PostgreSQL's PREPARE)
    Colon,         // :p1, :p2 ... (SQLite, Qt SQL, Python's sqlite3 "named")
    PyFormat,      // %(p1)s ...   (Python's psycopg "pyformat"); a % of a name is written %%
    Format,        // %s           (Python's psycopg "format"); a % of a name is written %%
};

// A column the conditions' fields name. declaredType is the column's type
// as the database declares it (optional): on PostgreSQL, "money", "real",
// "character", "timestamp with time zone" and the other date-time types
// are read the way the dialog shows their values.
struct MOVREL_HOSTAPI_API SqlColumn {
    QString name;
    FieldType type = FieldType::Unknown;
    QString declaredType;

    SqlColumn() = default;
    SqlColumn(QString name, FieldType type, QString declaredType = {});
    // The field's name and type.
    SqlColumn(const Field& field);  // NOLINT(google-explicit-constructor): a field describes its column
};

struct MOVREL_HOSTAPI_API SqlOptions {
    // The table that qualifies the column names, as SQL writes it (quoted
    // already, as "orders" or "sales"."orders"); empty for bare names.
    QString qualifier;
    // The collation PostgreSQL folds texts under; empty for the default.
    QString textCollation;
};

struct MOVREL_HOSTAPI_API SqlWhere {
    // The condition for WHERE; empty when no condition constrains anything.
    QString where;
    // In the order of the placeholders.
    QList<QVariant> parameters;
    // For the named styles (Colon, PyFormat), the name of each parameter
    // ("p1", "p2" ...); empty for the positional ones.
    QStringList names;
};

// The conditions joined with AND. A condition of "any value" is left out.
// Values are read as the component reads them: numbers and dates as plain
// texts ("1234.5", "2004, 1, 31", "2004-01-31") or as the user's locale
// writes them (what the dialog stores). Lists of "is one of", "starts
// with" and "is like" are one JSON parameter each, however long.
//
// Throws SqlError for a condition that has no SQL translation: a formula
// expression, a period, a field without a column, a value that is not one
// of its column's type, a pattern on a column that is not a text.
MOVREL_HOSTAPI_API SqlWhere toSql(const QList<Condition>& conditions, const QList<SqlColumn>& columns,
                                  SqlDialect dialect, Placeholders placeholders = Placeholders::QuestionMark,
                                  const SqlOptions& options = {});

// The column as toSql compares it, and as a host should read the values it
// offers the dialog so that each finds its rows: dates of SQLite through
// date(), date-times to the second, PostgreSQL money as numeric and
// character(n) without its padding.
MOVREL_HOSTAPI_API QString sqlColumnValue(const SqlColumn& column, SqlDialect dialect, const QString& qualifier = {});

// name as a quoted SQL identifier: "name", with its double quotes doubled.
MOVREL_HOSTAPI_API QString quoteSqlName(const QString& name);

}  // namespace movrel
