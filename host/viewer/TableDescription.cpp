#include "host/viewer/TableDescription.h"

#include "host/HostErrors.h"
#include "model/ValueTypes.h"
#include "platform/com/VariantTime.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <limits>
#include <map>

namespace movrel::viewer {
namespace {

using host::BrowseValue;
using host::InputError;

[[noreturn]] void Refuse(const QString& message)
{
    throw InputError(message.toStdString());
}

std::optional<std::int32_t> SqliteFieldType(const QString& declared)
{
    const QString type = declared.trimmed().toUpper();
    // The names of dates, booleans and amounts come first: by affinity alone
    // they would be numbers.
    if (type.startsWith(QLatin1String("DATETIME")) || type.startsWith(QLatin1String("TIMESTAMP")))
        return vqDateTimeField;
    if (type.startsWith(QLatin1String("DATE")))
        return vqDateField;
    if (type.startsWith(QLatin1String("TIME")))
        return vqTimeField;
    if (type.startsWith(QLatin1String("BOOL")))
        return vqBooleanField;
    if (type.startsWith(QLatin1String("NUMERIC")) || type.startsWith(QLatin1String("DECIMAL")) ||
        type.startsWith(QLatin1String("MONEY")))
        return vqCurrencyField;
    if (type.contains(QLatin1String("INT")))
        return vqInt32sField;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT")))
        return vqStringField;
    if (type.contains(QLatin1String("BLOB")))
        return vqBlobField;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")))
        return vqNumberField;
    return std::nullopt;
}

std::optional<std::int32_t> PostgreSqlFieldType(const QString& dataType)
{
    static const std::map<QString, std::int32_t> kTypes = {
        {QStringLiteral("smallint"), vqInt32sField},
        {QStringLiteral("integer"), vqInt32sField},
        {QStringLiteral("bigint"), vqInt32sField},
        {QStringLiteral("real"), vqNumberField},
        {QStringLiteral("double precision"), vqNumberField},
        {QStringLiteral("numeric"), vqCurrencyField},
        {QStringLiteral("money"), vqCurrencyField},
        {QStringLiteral("text"), vqStringField},
        {QStringLiteral("character varying"), vqStringField},
        {QStringLiteral("character"), vqStringField},
        {QStringLiteral("date"), vqDateField},
        {QStringLiteral("timestamp without time zone"), vqDateTimeField},
        {QStringLiteral("timestamp with time zone"), vqDateTimeField},
        {QStringLiteral("time without time zone"), vqTimeField},
        {QStringLiteral("boolean"), vqBooleanField},
        {QStringLiteral("bytea"), vqBlobField},
    };
    const QString type = dataType.trimmed().toLower();
    const auto found = kTypes.find(type);
    if (found == kTypes.end())
        return std::nullopt;
    return found->second;
}

// The size in bytes of the fixed-size types.
std::int32_t FixedSize(std::int32_t type)
{
    switch (type) {
    case vqInt32sField:
    case vqDateField:
    case vqTimeField:
        return 4;
    case vqNumberField:
    case vqCurrencyField:
    case vqDateTimeField:
        return 8;
    case vqBooleanField:
        return 2;
    default:
        return 0;
    }
}

struct DeclaredColumn {
    QString name;
    QString type;
    std::optional<int> length;
};

QSqlQuery Run(const ViewerDatabase& database, const QString& sql, const QVariantList& parameters, const QString& what)
{
    QSqlQuery query(database.Connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        Refuse(QStringLiteral("cannot read %1: %2").arg(what, query.lastError().text()));
    for (const QVariant& parameter : parameters)
        query.addBindValue(parameter);
    if (!query.exec())
        Refuse(QStringLiteral("cannot read %1: %2").arg(what, query.lastError().text()));
    return query;
}

std::vector<DeclaredColumn> DeclaredColumns(const ViewerDatabase& database, const QString& table)
{
    std::vector<DeclaredColumn> columns;
    const QString what = QStringLiteral("the columns of %1").arg(table);
    if (database.Dialect() == SqlDialect::Sqlite) {
        QSqlQuery query =
            Run(database, QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table}, what);
        while (query.next())
            columns.push_back(
                {query.value(0).toString(), query.value(1).toString(), DeclaredLength(query.value(1).toString())});
        return columns;
    }
    const qsizetype dot = table.indexOf(QLatin1Char('.'));
    const QString sql =
        QStringLiteral("SELECT column_name, data_type, character_maximum_length FROM information_schema.columns "
                       "WHERE table_schema = %1 AND table_name = ? ORDER BY ordinal_position");
    QSqlQuery query = dot > 0 ? Run(database, sql.arg(QLatin1String("?")), {table.left(dot), table.mid(dot + 1)}, what)
                              : Run(database, sql.arg(QLatin1String("current_schema()")), {table}, what);
    while (query.next()) {
        std::optional<int> length;
        if (!query.value(2).isNull())
            length = query.value(2).toInt();
        columns.push_back({query.value(0).toString(), query.value(1).toString(), length});
    }
    return columns;
}

QString Qualified(const ViewerDatabase& database, const QString& table, const QString& column)
{
    return QuoteTableName(database.Dialect(), table) + QLatin1Char('.') + QuoteIdentifier(column);
}

// One pass over the table for what the sizes need: the longest text of each
// string column without a declared length, the extremes of each integer column.
void MeasureColumns(const ViewerDatabase& database, const QString& table, std::vector<ColumnDescription>& columns)
{
    QStringList aggregates;
    std::vector<ColumnDescription*> measured;
    for (ColumnDescription& column : columns) {
        const QString name = Qualified(database, table, column.name);
        if (column.type == vqStringField && column.size == 0) {
            aggregates << QStringLiteral("max(length(%1))").arg(name) << QStringLiteral("0");
            measured.push_back(&column);
        } else if (column.type == vqInt32sField) {
            aggregates << QStringLiteral("min(%1)").arg(name) << QStringLiteral("max(%1)").arg(name);
            measured.push_back(&column);
        }
    }
    if (measured.empty())
        return;
    QSqlQuery query = Run(database,
                          QStringLiteral("SELECT %1 FROM %2")
                              .arg(aggregates.join(QStringLiteral(", ")), QuoteTableName(database.Dialect(), table)),
                          {}, QStringLiteral("the table %1").arg(table));
    if (!query.next())
        return;
    for (std::size_t i = 0; i < measured.size(); ++i) {
        ColumnDescription& column = *measured[i];
        const QVariant first = query.value(static_cast<int>(2 * i));
        const QVariant second = query.value(static_cast<int>(2 * i + 1));
        if (column.type == vqStringField) {
            column.size = first.isNull() ? 0 : first.toInt();
            continue;
        }
        constexpr qlonglong kLowest = std::numeric_limits<std::int32_t>::min();
        constexpr qlonglong kHighest = std::numeric_limits<std::int32_t>::max();
        // A value that is no integer (SQLite stores what it is given) counts
        // as out of range too: only a number field holds it.
        bool firstIsInteger = true;
        bool secondIsInteger = true;
        const qlonglong lowest = first.isNull() ? 0 : first.toLongLong(&firstIsInteger);
        const qlonglong highest = second.isNull() ? 0 : second.toLongLong(&secondIsInteger);
        if (!firstIsInteger || !secondIsInteger || lowest < kLowest || highest > kHighest) {
            column.type = vqNumberField;
            column.size = FixedSize(vqNumberField);
        }
    }
}

std::optional<DATE> AutomationDate(const QDateTime& moment)
{
    if (!moment.isValid())
        return std::nullopt;
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(moment.date().year());
    time.wMonth = static_cast<WORD>(moment.date().month());
    time.wDay = static_cast<WORD>(moment.date().day());
    time.wHour = static_cast<WORD>(moment.time().hour());
    time.wMinute = static_cast<WORD>(moment.time().minute());
    time.wSecond = static_cast<WORD>(moment.time().second());
    DATE date = 0;
    if (moment.date().year() < 100 || !SystemTimeToVariantTime(&time, &date))
        return std::nullopt;
    return date;
}

QDateTime ReadMoment(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    const QString text = value.toString().trimmed();
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime moment =
            QDateTime::fromString(text.left(QString::fromLatin1(format).size()), QString::fromLatin1(format));
        if (moment.isValid())
            return moment;
    }
    return {};
}

// The value as the field takes it, or nothing for a value it cannot take.
std::optional<BrowseValue> ToBrowseValue(std::int32_t type, const QVariant& value)
{
    BrowseValue browse;
    bool ok = true;
    switch (type) {
    case vqInt32sField:
        browse.type = VT_I4;
        browse.integer = static_cast<LONG>(value.toLongLong(&ok));
        break;
    case vqNumberField:
    case vqCurrencyField:
        browse.type = VT_R8;
        browse.number = value.toDouble(&ok);
        break;
    case vqDateField:
    case vqDateTimeField: {
        const std::optional<DATE> date = AutomationDate(ReadMoment(value));
        if (!date)
            return std::nullopt;
        browse.type = VT_DATE;
        browse.date = type == vqDateField ? static_cast<DATE>(static_cast<long long>(*date)) : *date;
        break;
    }
    case vqStringField: {
        const QString text = value.toString();
        browse.type = VT_BSTR;
        browse.text = text.toStdU16String();
        break;
    }
    default:
        return std::nullopt;
    }
    if (!ok)
        return std::nullopt;
    return browse;
}

bool TakesBrowseValues(std::int32_t type)
{
    return type == vqInt32sField || type == vqNumberField || type == vqCurrencyField || type == vqDateField ||
           type == vqDateTimeField || type == vqStringField;
}

void ReadBrowseValues(const ViewerDatabase& database, const QString& table, int limit, ColumnDescription& column)
{
    if (limit <= 0 || !TakesBrowseValues(column.type))
        return;
    const QString name = Qualified(database, table, column.name);
    QSqlQuery query = Run(database,
                          QStringLiteral("SELECT %1, count(*) AS frequency FROM %2 WHERE %1 IS NOT NULL "
                                         "GROUP BY %1 ORDER BY frequency DESC, %1 LIMIT ?")
                              .arg(name, QuoteTableName(database.Dialect(), table)),
                          {limit}, QStringLiteral("the values of %1").arg(column.name));
    while (query.next()) {
        if (std::optional<BrowseValue> value = ToBrowseValue(column.type, query.value(0)))
            column.browseValues.push_back(std::move(*value));
    }
}

}  // namespace

const ColumnDescription* TableDescription::Column(const QString& name) const
{
    const auto found =
        std::find_if(columns.begin(), columns.end(), [&](const ColumnDescription& c) { return c.name == name; });
    return found == columns.end() ? nullptr : &*found;
}

std::optional<std::int32_t> FieldTypeOf(SqlDialect dialect, const QString& declaredType)
{
    return dialect == SqlDialect::Sqlite ? SqliteFieldType(declaredType) : PostgreSqlFieldType(declaredType);
}

std::optional<int> DeclaredLength(const QString& declaredType)
{
    static const QRegularExpression pattern(QStringLiteral("^[^(]*CHAR[^(]*\\(\\s*(\\d+)\\s*\\)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(declaredType);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int length = match.captured(1).toInt(&ok);
    return ok ? std::optional<int>(length) : std::nullopt;
}

TableDescription DescribeTable(const ViewerDatabase& database, const QString& table, int browseValueLimit)
{
    TableDescription description = DescribeColumns(database, table);
    MeasureTable(database, browseValueLimit, description);
    return description;
}

TableDescription DescribeColumns(const ViewerDatabase& database, const QString& table)
{
    TableDescription description;
    description.table = table;
    for (const DeclaredColumn& declared : DeclaredColumns(database, table)) {
        description.columnNames << declared.name;
        const std::optional<std::int32_t> type = FieldTypeOf(database.Dialect(), declared.type);
        if (!type) {
            description.warnings << QStringLiteral("column %1 of type \"%2\" is left out: the viewer cannot describe "
                                                   "that type")
                                        .arg(declared.name, declared.type);
            continue;
        }
        ColumnDescription column;
        column.name = declared.name;
        column.declaredType = declared.type;
        column.type = *type;
        column.size = *type == vqStringField ? declared.length.value_or(0) : FixedSize(*type);
        description.columns.push_back(std::move(column));
    }
    if (description.columns.empty() && description.warnings.isEmpty())
        Refuse(QStringLiteral("the table %1 has no columns").arg(table));
    if (description.columns.empty())
        Refuse(QStringLiteral("no column of the table %1 can be described: %2")
                   .arg(table, description.warnings.join(QStringLiteral("; "))));
    return description;
}

void MeasureTable(const ViewerDatabase& database, int browseValueLimit, TableDescription& description)
{
    MeasureColumns(database, description.table, description.columns);
    for (ColumnDescription& column : description.columns)
        ReadBrowseValues(database, description.table, browseValueLimit, column);
}

std::vector<host::ScenarioField> ScenarioFields(const TableDescription& description)
{
    std::vector<host::ScenarioField> fields;
    for (const ColumnDescription& column : description.columns) {
        host::ScenarioField field;
        field.name = column.name.toStdU16String();
        field.type = column.type;
        field.size = column.size;
        field.values = column.browseValues;
        fields.push_back(std::move(field));
    }
    return fields;
}

}  // namespace movrel::viewer
