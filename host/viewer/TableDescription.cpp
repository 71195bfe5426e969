/*
 * Finds out what columns a table has and describes them as typed, sized fields with a list of
 * frequent values to pick from. DescribeColumns reads only the declarations and maps each type to
 * a field type, leaving out what it cannot map with a warning. MeasureTable then reads the rows:
 * it settles the sizes, may turn an integer column into a number column, and last collects the
 * values. DescribeTable does both in that order, and ScenarioFields hands the result on as
 * scenario fields. Failures to read the database end in an InputError.
 */
#include "host/viewer/TableDescription.h"

#include "host/HostErrors.h"
#include "host/viewer/RangeFilter.h"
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
    // The order of the tests decides: DATETIME also starts with DATE and TIMESTAMP with TIME, so
    // the longer names must be tried first. From INT on, the names are looked for anywhere in the
    // type, in the order of SQLite's own affinity rules, so that VARCHAR(20) is a string and
    // BIGINT an integer.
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
    // The whole name must match, so the caller has to pass it without a length or precision:
    // "character varying" is found, "character varying(40)" is not. bigint counts as an integer
    // here at first; MeasureColumns makes it a number when its values need that.
    const QString type = dataType.trimmed().toLower();
    const auto found = kTypes.find(type);
    if (found == kTypes.end())
        return std::nullopt;
    return found->second;
}

// The size in bytes of the fixed-size types.
std::int32_t FixedSize(std::int32_t type)
{
    // Strings and blobs have no fixed size and get 0; for strings DescribeColumns and
    // MeasureColumns supply the size instead.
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
    // Filled for PostgreSQL's character types that declare a length; left empty for SQLite.
    std::optional<int> length;
};

// Prepares and runs one statement, with the parameters bound to its placeholders in order. The
// query comes back before its first row, so the caller must call next() before reading a value,
// and being forward-only it can be read just once. The text in what completes the error message,
// as in "cannot read the columns of Orders: ...".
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
            columns.push_back({query.value(0).toString(), query.value(1).toString(), std::nullopt});
        return columns;
    }
    // From the catalogue, whatever the kind of relation; regclass reads the
    // quoted name as PostgreSQL reads it in a query.
    QSqlQuery query = Run(database,
                          QStringLiteral("SELECT attname, format_type(atttypid, NULL), format_type(atttypid, "
                                         "atttypmod) FROM pg_attribute WHERE attrelid = CAST(? AS regclass) AND "
                                         "attnum > 0 AND NOT attisdropped ORDER BY attnum"),
                          {QuoteTableName(SqlDialect::PostgreSql, table)}, what);
    // The type is fetched twice: without its modifier for the type map, and with it for the
    // length. A varchar(40) column gives "character varying" and "character varying(40)", from
    // which DeclaredLength takes 40. Dropped columns and system columns (attnum below 1) are kept
    // out by the query.
    while (query.next())
        columns.push_back(
            {query.value(0).toString(), query.value(1).toString(), DeclaredLength(query.value(2).toString())});
    return columns;
}

QString QuotedTable(const ViewerDatabase& database, const QString& table)
{
    return QuoteTableName(database.Dialect(), table);
}

// The length in UTF-16 units (the unit of the component's sizes) of a text.
QString Utf16Length(SqlDialect dialect, const QString& text)
{
    // PostgreSQL's length() counts characters, so its expression adds the count of those left once
    // everything inside the BMP is removed. One letter and one character beyond the BMP give 2 + 1
    // = 3 units.
    if (dialect == SqlDialect::Sqlite)
        return QStringLiteral("vq_utf16_length(%1)").arg(text);
    // A character beyond the BMP takes two units.
    return QStringLiteral("(length(%1) + length(regexp_replace(%1, '[^\\U00010000-\\U0010FFFF]', '', 'g')))").arg(text);
}

// One pass over the table for what the sizes need: the longest text of each
// string column, the extremes of each integer column and whether it holds
// values that are no integers (SQLite stores what it is given).
void MeasureColumns(const ViewerDatabase& database, const QString& table, std::vector<ColumnDescription>& columns)
{
    const SqlDialect dialect = database.Dialect();
    const QString quoted = QuotedTable(database, table);
    QStringList aggregates;
    // Points into columns, which must not grow or move until the results are read. The order is
    // that of the aggregates: one result for a string column, three for an integer column. A
    // string followed by an integer thus uses result 0, then 1 to 3.
    std::vector<ColumnDescription*> measured;
    for (ColumnDescription& column : columns) {
        const QString value = ColumnValue(dialect, quoted, column);
        if (column.type == vqStringField) {
            aggregates << QStringLiteral("max(%1)").arg(Utf16Length(dialect, value));
            measured.push_back(&column);
        } else if (column.type == vqInt32sField) {
            // PostgreSQL's integer types cannot hold a fraction; the constant 0 keeps the count of
            // three results the same for both databases.
            const QString fractions =
                dialect == SqlDialect::Sqlite
                    ? QStringLiteral("max(CASE WHEN typeof(%1) = 'real' THEN 1 ELSE 0 END)").arg(value)
                    : QStringLiteral("0");
            aggregates << QStringLiteral("min(%1)").arg(value) << QStringLiteral("max(%1)").arg(value) << fractions;
            measured.push_back(&column);
        }
    }
    if (measured.empty())
        return;
    QSqlQuery query =
        Run(database, QStringLiteral("SELECT %1 FROM %2").arg(aggregates.join(QStringLiteral(", ")), quoted), {},
            QStringLiteral("the table %1").arg(table));
    // Without GROUP BY the query gives one row even for an empty table, with NULL for the extremes
    // and lengths; these are read as 0 below.
    if (!query.next())
        return;
    int at = 0;
    for (ColumnDescription* column : measured) {
        if (column->type == vqStringField) {
            const QVariant longest = query.value(at++);
            // SQLite's declared lengths are no limits; PostgreSQL's count
            // characters, and one beyond the BMP takes two units.
            const int units = longest.isNull() ? 0 : longest.toInt();
            // A PostgreSQL varchar(10) holding ten characters beyond the BMP needs 20 units, so
            // the size becomes 20; with shorter texts it stays 10.
            column->size = dialect == SqlDialect::Sqlite ? units : std::max(column->size, units);
            continue;
        }
        const QVariant first = query.value(at);
        const QVariant second = query.value(at + 1);
        const bool fractions = query.value(at + 2).toInt() != 0;
        at += 3;
        constexpr qlonglong kLowest = std::numeric_limits<std::int32_t>::min();
        constexpr qlonglong kHighest = std::numeric_limits<std::int32_t>::max();
        // toLongLong clears the flag for a value it cannot convert. A NULL skips the conversion
        // and leaves the flag true, so a column without values stays an integer column.
        bool firstIsInteger = true;
        bool secondIsInteger = true;
        const qlonglong lowest = first.isNull() ? 0 : first.toLongLong(&firstIsInteger);
        const qlonglong highest = second.isNull() ? 0 : second.toLongLong(&secondIsInteger);
        // A single value outside 32 bits is enough: a maximum of 2147483648 makes the column a
        // number of 8 bytes. ReadBrowseValues must run after this, since it converts values by the
        // type set here.
        if (fractions || !firstIsInteger || !secondIsInteger || lowest < kLowest || highest > kHighest) {
            column->type = vqNumberField;
            column->size = FixedSize(vqNumberField);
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
    // The year is tested first because Automation's conversion can take a year below 100 for a
    // two-digit year of a later century. Milliseconds are not passed on, so the result is exact to
    // the second.
    if (moment.date().year() < 100 || !SystemTimeToVariantTime(&time, &date))
        return std::nullopt;
    return date;
}

// A date or date-time as written, in no time zone: the values are read as
// the database writes them ("2024-03-10 02:30:00"), never through the local
// zone, where such a time may not exist.
QDateTime ReadMoment(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?)?"));
    // The time part is optional: groups that did not match are empty and toInt gives 0, so a bare
    // date means midnight. The pattern has no end anchor, so a fraction after the seconds is left
    // off. A date that matches but does not exist, such as 2024-02-30, is turned down by the
    // validity test.
    const QRegularExpressionMatch match = pattern.match(value.toString().trimmed());
    if (!match.hasMatch())
        return {};
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

// The value as the field takes it, or nothing for a value it cannot take.
std::optional<BrowseValue> ToBrowseValue(std::int32_t type, const QVariant& value)
{
    BrowseValue browse;
    bool ok = true;
    switch (type) {
    case vqInt32sField:
        browse.type = VT_I4;
        // The cast to 32 bits relies on MeasureColumns having run, which turns columns with larger
        // values into number columns.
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
        // A date column drops the time of day: 2024-03-10 02:30 is about 45361.104 and becomes
        // 45361. Cutting toward zero is also right before 1899-12-30, where the fraction still
        // counts forward from midnight: -1.25 becomes -1, the same day.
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

// Has to name the same types as the cases of ToBrowseValue; a type named only here would cost a
// query whose values are all dropped.
bool TakesBrowseValues(std::int32_t type)
{
    return type == vqInt32sField || type == vqNumberField || type == vqCurrencyField || type == vqDateField ||
           type == vqDateTimeField || type == vqStringField;
}

// The value box keeps a picked value to this many UTF-16 units: a longer
// value would be cut and find nothing, so it is not offered.
constexpr int kLongestOffered = 254;

// The column's value as the browse query selects it: what the filter
// compares, PostgreSQL's date-times as texts (Qt would read them in the
// local zone).
QString OfferedValue(SqlDialect dialect, const QString& value, const ColumnDescription& column)
{
    // The two formats must stay readable by ReadMoment, which parses these texts again.
    if (dialect == SqlDialect::PostgreSql && column.type == vqDateTimeField)
        return QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS')").arg(value);
    if (dialect == SqlDialect::PostgreSql && column.type == vqDateField)
        return QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(value);
    return value;
}

void ReadBrowseValues(const ViewerDatabase& database, const QString& table, int limit, ColumnDescription& column)
{
    if (limit <= 0 || !TakesBrowseValues(column.type))
        return;
    const SqlDialect dialect = database.Dialect();
    const QString value = OfferedValue(dialect, ColumnValue(dialect, QuotedTable(database, table), column), column);
    // The length is tested in the query, not after reading, so that values too long to offer take
    // up no places within the limit.
    const QString shortEnough =
        column.type == vqStringField
            ? QStringLiteral(" AND %1 <= %2").arg(Utf16Length(dialect, value)).arg(kLongestOffered)
            : QString();
    // The most frequent values come first and equal counts are ordered by value. With counts a 5,
    // b 5 and c 2, a limit of 2 gives a and b.
    QSqlQuery query = Run(database,
                          QStringLiteral("SELECT %1, count(*) AS frequency FROM %2 WHERE %1 IS NOT NULL%3 "
                                         "GROUP BY 1 ORDER BY frequency DESC, 1 LIMIT ?")
                              .arg(value, QuotedTable(database, table), shortEnough),
                          {limit}, QStringLiteral("the values of %1").arg(column.name));
    while (query.next()) {
        // A value that does not convert is passed over without a replacement, so the list may be
        // shorter than the limit.
        if (std::optional<BrowseValue> browse = ToBrowseValue(column.type, query.value(0)))
            column.browseValues.push_back(std::move(*browse));
    }
}

}  // namespace

// Compares the name exactly, case included, and gives nullptr for a column that is missing or was
// left out. The pointer refers into columns and holds only as long as that vector is unchanged.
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
    // Only a type with CHAR before its first bracket has a length: "character varying(40)" gives
    // 40, while "text" and "numeric(10,2)" give nothing. A number too large for int gives nothing
    // either.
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
    description.textCollation = database.TextCollation();
    for (const DeclaredColumn& declared : DeclaredColumns(database, table)) {
        // Added before the checks below, so that columnNames also lists the columns that are then
        // left out.
        description.columnNames << declared.name;
        if (declared.name.isEmpty()) {
            description.warnings << QStringLiteral("a column without a name (\"\") is left out: a field needs a name");
            continue;
        }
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
        // For a string this is only a first value, 0 when no length is declared; MeasureColumns
        // sets the final one from the texts stored.
        column.size = *type == vqStringField ? declared.length.value_or(0) : FixedSize(*type);
        description.columns.push_back(std::move(column));
    }
    // Each column left out has added a warning, so no columns and no warnings means that the table
    // itself has none. The second test covers a table whose columns were all left out and gives
    // the reasons.
    if (description.columns.empty() && description.warnings.isEmpty())
        Refuse(QStringLiteral("the table %1 has no columns").arg(table));
    if (description.columns.empty())
        Refuse(QStringLiteral("no column of the table %1 can be described: %2")
                   .arg(table, description.warnings.join(QStringLiteral("; "))));
    return description;
}

void MeasureTable(const ViewerDatabase& database, int browseValueLimit, TableDescription& description)
{
    // Must come before the values are read: it can change a column's type, and that type decides
    // how ReadBrowseValues selects and converts them.
    MeasureColumns(database, description.table, description.columns);
    for (ColumnDescription& column : description.columns)
        ReadBrowseValues(database, description.table, browseValueLimit, column);
}

std::vector<host::ScenarioField> ScenarioFields(const TableDescription& description)
{
    std::vector<host::ScenarioField> fields;
    // Fields keep the order of the described columns; those left out have no field, so an index
    // here need not be the column's position in the table.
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
