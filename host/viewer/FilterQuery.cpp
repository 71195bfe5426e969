/*
 * Runs the viewer's SELECT texts with bound values and collects their results. CountRows and
 * FirstRows have the SQL built for the dialect and pass it through RunBound. A failing prepare or
 * exec therefore reaches the caller of either as the same host::InputError, with the database's
 * location and message.
 */
#include "host/viewer/FilterQuery.h"

#include "host/HostErrors.h"

#include <QSqlError>
#include <QSqlRecord>

namespace movrel::viewer {

QSqlQuery RunBound(const ViewerDatabase& database, const QString& sql, const QVariantList& parameters)
{
    QSqlQuery query(database.Connection());
    // Has to come before exec to take effect; callers then step through the rows with next()
    // alone.
    query.setForwardOnly(true);
    const auto fail = [&] {
        throw host::InputError(QStringLiteral("the query failed on %1: %2")
                                   .arg(database.Location(), query.lastError().text())
                                   .toStdString());
    };
    if (!query.prepare(sql))
        fail();
    for (const QVariant& parameter : parameters)
        query.addBindValue(parameter);
    if (!query.exec())
        fail();
    return query;
}

qint64 CountRows(const ViewerDatabase& database, const QString& table, const SqlFilter& filter)
{
    QSqlQuery query = RunBound(database, CountSql(database.Dialect(), table, filter), filter.parameters);
    return query.next() ? query.value(0).toLongLong() : 0;
}

RowSample FirstRows(const ViewerDatabase& database, const QString& table, const SqlFilter& filter, int limit)
{
    QVariantList parameters = filter.parameters;
    // Values are bound by position and the ? of LIMIT ends the text, so limit goes last: after two
    // filter values it is the third.
    parameters << limit;
    QSqlQuery query =
        RunBound(database, RowsSql(database.Dialect(), table, filter) + QStringLiteral(" LIMIT ?"), parameters);
    RowSample sample;
    // The names come from the result, so they are filled even when no row matches.
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        sample.columns << record.fieldName(i);
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i)
            row << query.value(i);
        sample.rows.push_back(std::move(row));
    }
    return sample;
}

}  // namespace movrel::viewer
