#include "host/viewer/SqlWithValues.h"

#include <QSqlField>

#include <stdexcept>

namespace movrel::viewer {
namespace {

// The literal of one parameter in the driver's own quoting.
QString Literal(const QSqlDriver& driver, const QVariant& value)
{
    QSqlField field(QString(), value.metaType());
    field.setValue(value);
    return driver.formatValue(field);
}

}  // namespace

QString StatementWithValues(const QSqlDriver& driver, const QString& sql, const QVariantList& parameters)
{
    QString written;
    written.reserve(sql.size());
    qsizetype next = 0;
    QChar quote;  // the quote of the literal or name being read, if any
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            // A doubled quote inside ends the text and starts it again: the
            // same text, read on.
            if (c == quote)
                quote = QChar();
            written += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            written += c;
        } else if (c == QLatin1Char('?')) {
            if (next == parameters.size())
                throw std::invalid_argument("the statement has more placeholders than parameters");
            written += Literal(driver, parameters[next++]);
        } else {
            written += c;
        }
    }
    if (next != parameters.size())
        throw std::invalid_argument("the statement has fewer placeholders than parameters");
    return written;
}

QString SelectWithValues(const ViewerDatabase& database, const QString& table, const SqlFilter& filter,
                         const std::vector<SortKey>& keys, const QStringList& tieBreak)
{
    const QString sql = SelectSql(database.Dialect(), table, {QStringLiteral("*")}, filter, keys, tieBreak);
    return StatementWithValues(*database.Connection().driver(), sql, filter.parameters) + QLatin1Char(';');
}

}  // namespace movrel::viewer
