/*
 * Builds SELECT statements as text. Table and sort column names are quoted here, but expressions,
 * tieBreak and the filter's condition go in as they are, so callers must pass finished SQL, for
 * instance from QuotedColumns.
 */
#include "host/viewer/RowOrder.h"

namespace movrel::viewer {

QString OrderByClause(const std::vector<SortKey>& keys, const QStringList& tieBreak)
{
    QStringList terms;
    for (const SortKey& key : keys)
        terms << QuoteIdentifier(key.column) + (key.descending ? QStringLiteral(" DESC") : QString());
    terms += tieBreak;
    return terms.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

QStringList QuotedColumns(const QStringList& columns)
{
    QStringList quoted;
    for (const QString& column : columns)
        quoted << QuoteIdentifier(column);
    return quoted;
}

QString SelectSql(SqlDialect dialect, const QString& table, const QStringList& expressions, const SqlFilter& filter,
                  const std::vector<SortKey>& keys, const QStringList& tieBreak)
{
    // One arg call fills all four places in a single pass, so a "%1" inside a name or condition is
    // not taken for a place to fill.
    return QStringLiteral("SELECT %1 FROM %2%3%4")
        .arg(expressions.join(QStringLiteral(", ")), QuoteTableName(dialect, table),
             filter.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter.where,
             OrderByClause(keys, tieBreak));
}

}  // namespace movrel::viewer
