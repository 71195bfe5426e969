/*
 * Turns the control's ranges into SQL for the viewer. BuildFilter converts the ranges and the
 * table's columns to the types toSql takes; the result is a condition with its parameters, or an
 * SqlError passed on as FilterError. CountSql and RowsSql put the condition behind a SELECT and
 * leave the parameters for the caller to bind in their order.
 */
#include "host/viewer/RangeFilter.h"

#include "hostapi/ToSql.h"

#include <QStringList>

namespace movrel::viewer {
namespace {

SqlColumn ColumnOf(const ColumnDescription& column)
{
    // The cast checks nothing: column.type has to hold a FieldType number already.
    return SqlColumn(column.name, static_cast<FieldType>(column.type), column.declaredType);
}

Condition ConditionOf(const host::ReportedRange& range)
{
    QList<QVariant> values;
    values.reserve(static_cast<qsizetype>(range.values.size()));
    for (const std::u16string& value : range.values)
        values << QString::fromStdU16String(value);
    return Condition(QString::fromStdU16String(range.field), static_cast<Operation>(range.operation),
                     std::move(values));
}

QString WhereClause(const SqlFilter& filter)
{
    // Without a condition the WHERE is left out as well, so the SELECT covers the whole table.
    return filter.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter.where;
}

}  // namespace

FilterError::FilterError(int condition, const QString& message)
    : host::InputError(message.toStdString()), condition_(condition)
{}

SqlFilter BuildFilter(const std::vector<host::ReportedRange>& ranges, const TableDescription& table, SqlDialect dialect)
{
    QList<Condition> conditions;
    conditions.reserve(static_cast<qsizetype>(ranges.size()));
    // Keeps the order of ranges, because the index in an SqlError becomes the condition number in
    // the message.
    for (const host::ReportedRange& range : ranges)
        conditions << ConditionOf(range);
    QList<SqlColumn> columns;
    for (const ColumnDescription& column : table.columns)
        columns << ColumnOf(column);
    const SqlOptions options{QuoteTableName(dialect, table.table), table.textCollation};
    try {
        SqlWhere sql = toSql(conditions, columns, dialect, Placeholders::QuestionMark, options);
        return SqlFilter{std::move(sql.where), std::move(sql.parameters)};
    } catch (const SqlError& error) {
        // Index 2 is reported as condition 3.
        const int condition = error.index() + 1;
        // A single arg call fills all three places in one pass, so a %3 inside the condition's own
        // text is not replaced.
        throw FilterError(condition, QStringLiteral("condition %1 (%2) cannot filter the table: %3")
                                         .arg(QString::number(condition), error.condition(), error.reason()));
    }
}

QString ColumnValue(SqlDialect dialect, const QString& quotedTable, const ColumnDescription& column)
{
    return sqlColumnValue(ColumnOf(column), dialect, quotedTable);
}

QString CountSql(SqlDialect dialect, const QString& table, const SqlFilter& filter)
{
    return QStringLiteral("SELECT count(*) FROM %1%2").arg(QuoteTableName(dialect, table), WhereClause(filter));
}

QString RowsSql(SqlDialect dialect, const QString& table, const SqlFilter& filter)
{
    return QStringLiteral("SELECT * FROM %1%2").arg(QuoteTableName(dialect, table), WhereClause(filter));
}

}  // namespace movrel::viewer
