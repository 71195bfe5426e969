/*
 * Finds out what tells a table's rows apart and writes the statement that reads one page of them.
 * TableRowOrder asks the database's catalogue for a key; PageSql then uses that key to seek from a
 * neighbouring page, or falls back to an offset from the start or the end. An empty key is a valid
 * answer and leaves paging by offset only.
 */
#include "host/viewer/RowPaging.h"

#include <QSqlQuery>
#include <QStringList>

namespace movrel::viewer {
namespace {

// The rows of a bound query's first column; none when it fails.
QStringList FirstColumn(const ViewerDatabase& database, const QString& sql, const QVariantList& parameters)
{
    QSqlQuery query(database.Connection());
    query.setForwardOnly(true);
    QStringList values;
    // A statement that fails gives the same empty list as one without rows, so callers end up
    // without a key instead of with an error.
    if (!query.prepare(sql))
        return values;
    for (const QVariant& parameter : parameters)
        query.addBindValue(parameter);
    if (!query.exec())
        return values;
    while (query.next())
        values << query.value(0).toString();
    return values;
}

RowOrder SqliteRowOrder(const ViewerDatabase& database, const QString& table, const QStringList& columns)
{
    RowOrder order;
    const QStringList type =
        FirstColumn(database, QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE"), {table});
    if (type != QStringList{QStringLiteral("table")})
        return order;  // a view's rowid is empty
    // A column of the same name hides each of the rowid's names.
    for (const char* alias : {"rowid", "_rowid_", "oid"}) {
        const QString name = QLatin1String(alias);
        // SQLite compares names without case, so a column "RowID" rules out rowid and the next
        // name is tried. If all three are taken, the key stays empty.
        if (columns.contains(name, Qt::CaseInsensitive))
            continue;
        QSqlQuery probe(database.Connection());
        // Preparing is enough to learn whether the name exists; nothing is run. The name stays
        // unquoted because SQLite can read an unknown name in double quotes as a string, and the
        // probe would then succeed wrongly.
        if (probe.prepare(QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(name, QuoteIdentifier(table)))) {
            order.key = QStringList{name};
            return order;
        }
        // Only a table WITHOUT ROWID has none; its primary key is never empty.
        for (const QString& column : FirstColumn(
                 database, QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {table}))
            order.key << QuoteIdentifier(column);
        return order;
    }
    return order;
}

RowOrder PostgreSqlRowOrder(const ViewerDatabase& database, const QString& table)
{
    RowOrder order;
    const QString relation = QuoteTableName(SqlDialect::PostgreSql, table);
    // to_regclass gives null for an unknown name, which matches no row. Sorting by array_position
    // keeps the key's own column order.
    for (const QString& column : FirstColumn(
             database,
             QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND "
                            "a.attnum = ANY (i.indkey) WHERE i.indrelid = to_regclass(?) AND i.indisprimary "
                            "ORDER BY array_position(i.indkey::int2[], a.attnum)"),
             {relation}))
        order.key << QuoteIdentifier(column);
    if (!order.key.isEmpty())
        return order;
    // Without a primary key a row is told apart by its place, in a
    // partitioned table together with the partition it is in.
    const QStringList kind =
        FirstColumn(database, QStringLiteral("SELECT relkind FROM pg_class WHERE oid = to_regclass(?)"), {relation});
    // Ordinary tables and materialized views have a ctid of their own; views match neither branch
    // and get no key.
    if (kind == QStringList{QStringLiteral("r")} || kind == QStringList{QStringLiteral("m")})
        order.key = QStringList{QStringLiteral("ctid")};
    else if (kind == QStringList{QStringLiteral("p")})
        order.key = QStringList{QStringLiteral("tableoid"), QStringLiteral("ctid")};
    return order;
}

QString OrderBy(const RowOrder& order, bool reversed)
{
    QStringList terms;
    // Reversing flips each term, so a descending one loses its DESC. The key must flip along with
    // the terms, or rows of equal sort values would not come in exactly the opposite order.
    for (const SortTerm& term : order.sort)
        terms << term.expression + (term.descending != reversed ? QStringLiteral(" DESC") : QString());
    for (const QString& key : order.key)
        terms << key + (reversed ? QStringLiteral(" DESC") : QString());
    return terms.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

// key compared with values: "k > ?" or, for a key of several columns, "(k1, k2) > (?, ?)".
QString KeyComparison(const QStringList& key, const char* comparison)
{
    if (key.size() == 1)
        return key.front() + QLatin1Char(' ') + QLatin1String(comparison) + QStringLiteral(" ?");
    // Row values compare from left to right, just as ORDER BY sorts them: (2, 1) comes after (1,
    // 9).
    QStringList placeholders;
    for (qsizetype i = 0; i < key.size(); ++i)
        placeholders << QStringLiteral("?");
    return QStringLiteral("(%1) %2 (%3)")
        .arg(key.join(QStringLiteral(", ")), QLatin1String(comparison), placeholders.join(QStringLiteral(", ")));
}

}  // namespace

RowOrder TableRowOrder(const ViewerDatabase& database, const QString& table, const QStringList& columns)
{
    return database.Dialect() == SqlDialect::Sqlite ? SqliteRowOrder(database, table, columns)
                                                    : PostgreSqlRowOrder(database, table);
}

PageStatement PageSql(const PagedQuery& query, const PageBounds& bounds)
{
    const RowOrder& order = query.order;
    PageStatement statement;
    QStringList conditions;
    // The parentheses keep an OR in the filter from taking in the key condition joined by AND.
    if (!query.filter.where.isEmpty())
        conditions << QLatin1Char('(') + query.filter.where + QLatin1Char(')');
    // Parameters must follow the order of the question marks in the text: filter, key, LIMIT, then
    // OFFSET.
    statement.parameters = query.filter.parameters;
    qint64 offset = bounds.first;
    bool seeking = false;
    if (order.Seekable() && (bounds.keyBefore || bounds.keyAfter)) {
        // Next to a page already read: an index lookup from its key.
        statement.reversed = !bounds.keyBefore;
        conditions << KeyComparison(order.key, statement.reversed ? "<" : ">");
        statement.parameters += statement.reversed ? *bounds.keyAfter : *bounds.keyBefore;
        seeking = true;
    } else if (order.Ordered() && bounds.total && *bounds.total - bounds.first - bounds.rows < bounds.first) {
        // Nearer the end: counted from the end in the reverse order.
        statement.reversed = true;
        // Of 1000 rows, the page at 512 with 256 rows has 232 behind it, fewer than the 512 before
        // it, so it is read in reverse from offset 232. The page at 256 has 488 behind it and is
        // read forwards.
        offset = std::max<qint64>(0, *bounds.total - bounds.first - bounds.rows);
    }
    // The key's values lead each row; RecordModel counts on this when it takes a key from a row or
    // skips to a column.
    QStringList selected = order.key;
    selected << QStringLiteral("*");
    statement.sql = QStringLiteral("SELECT %1 FROM %2")
                        .arg(selected.join(QStringLiteral(", ")), QuoteTableName(query.dialect, query.table));
    if (!conditions.isEmpty())
        statement.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    statement.sql += OrderBy(order, statement.reversed) + QStringLiteral(" LIMIT ?");
    statement.parameters << bounds.rows;
    // A seek already starts at the page's edge, so an offset would skip rows that belong to it.
    if (!seeking) {
        statement.sql += QStringLiteral(" OFFSET ?");
        statement.parameters << offset;
    }
    return statement;
}

}  // namespace movrel::viewer
