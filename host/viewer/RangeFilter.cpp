#include "host/viewer/RangeFilter.h"

#include "host/viewer/RangeValueReader.h"
#include "host/viewer/SqliteFunctions.h"
#include "model/SelectionOperation.h"
#include "model/ValueTypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QStringList>

#include <map>
#include <optional>

namespace movrel::viewer {
namespace {

// The operator as the dialog names it, for messages.
QString OperationName(OperationCode code)
{
    static const char* const kNames[] = {"is any value",
                                         "is equal to",
                                         "is not equal to",
                                         "is less than",
                                         "is greater than or equal to",
                                         "is greater than",
                                         "is less than or equal to",
                                         "is between",
                                         "is not between",
                                         "is one of",
                                         "is not one of",
                                         "is in the period",
                                         "is not in the period",
                                         "starts with",
                                         "does not start with",
                                         "is like",
                                         "is not like",
                                         "is a formula expression"};
    if (code < 0 || code > opcode::kExpression)
        return QStringLiteral("operation %1").arg(PublicFromOperation(code));
    return QString::fromLatin1(kNames[code]);
}

bool IsNegated(OperationCode code)
{
    return code == opcode::kNotInRange || code == opcode::kNotOneOf || code == opcode::kNotStartWith ||
           code == opcode::kNotLike;
}

bool IsText(std::int32_t type)
{
    return type == vqStringField || type == vqTransientMemoField || type == vqPersistentMemoField;
}

// A number as bound in a text: digits for an integer, the shortest text that
// reads back as the same double otherwise; "." whatever the locale.
QString NumberText(const QVariant& number)
{
    if (number.typeId() == QMetaType::LongLong)
        return QString::number(number.toLongLong());
    return QString::number(number.toDouble(), 'g', QLocale::FloatingPointShortest);
}

// How one dialect writes what the filter needs.
class Dialect {
public:
    Dialect(SqlDialect dialect, const TableDescription& table)
        : dialect_(dialect), table_(QuoteTableName(dialect, table.table)), collation_(table.textCollation)
    {}

    bool Sqlite() const { return dialect_ == SqlDialect::Sqlite; }

    // The column's value as it is offered and compared: SQLite keeps dates
    // as texts or numbers, so date(), datetime() and time() read them (and
    // drop fractions of a second); PostgreSQL's date-times drop them too,
    // a timestamp with time zone is read in the session's (the viewer's)
    // zone, money is a numeric and character(n) a text without its padding.
    QString Value(const ColumnDescription& column) const { return ColumnValue(dialect_, table_, column); }

    // The value as texts compare: case-folded for every script.
    QString Folded(const QString& text) const
    {
        if (Sqlite())
            return QStringLiteral("vq_fold(%1)").arg(text);
        return QStringLiteral("lower(%1)").arg(Collated(QStringLiteral("CAST(%1 AS text)").arg(text)));
    }

    // A number at the precision the dialog shows it with.
    QString Shown(const QString& value, int decimals) const
    {
        if (Sqlite())
            return QStringLiteral("vq_shown(%1, %2)").arg(value).arg(decimals);
        // Through a double, as the dialog's value was.
        return QStringLiteral("round(CAST(CAST(%1 AS double precision) AS numeric), %2)").arg(value).arg(decimals);
    }

    // A placeholder for one value of the column, compared with `shown`
    // when the value is a shown number.
    QString Placeholder(const ColumnDescription& column, bool shown) const
    {
        // SQLite's texts are bound folded already.
        if (Sqlite())
            return QStringLiteral("?");
        if (IsText(column.type))
            return Folded(QStringLiteral("?"));
        return QStringLiteral("CAST(? AS %1)").arg(shown ? QStringLiteral("numeric") : PostgreSqlType(column));
    }

    // The value as it is bound: numbers exactly (SQLite binds them as they
    // are; PostgreSQL reads a decimal text), texts folded where SQLite
    // compares them, dates and times as ISO texts.
    QVariant Bound(const ColumnDescription& column, const ReadValue& read) const
    {
        const QVariant& value = read.value;
        if (IsText(column.type))
            return Sqlite() ? QVariant(FoldCase(value.toString())) : value;
        switch (value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Double:
            if (read.shownDecimals)
                return Sqlite() ? QVariant(ShownNumber(value.toDouble(), *read.shownDecimals))
                                : QVariant(QString::number(value.toDouble(), 'f', *read.shownDecimals));
            return Sqlite() ? value : QVariant(NumberText(value));
        case QMetaType::QDate:
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        case QMetaType::QDateTime:
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case QMetaType::QTime:
            return value.toTime().toString(QStringLiteral("HH:mm:ss"));
        case QMetaType::Bool:
            if (Sqlite())
                return QVariant(qlonglong{value.toBool() ? 1 : 0});
            return QVariant(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        default:
            return value;
        }
    }

    // One element of a JSON list. Numbers travel as texts and are cast back
    // in SQL: SQLite's JSON reader reads reals with the C library's locale.
    QJsonValue JsonElement(const ColumnDescription& column, const ReadValue& read) const
    {
        const QVariant bound = Bound(column, read);
        if (bound.typeId() == QMetaType::LongLong || bound.typeId() == QMetaType::Double)
            return NumberText(bound);
        return QJsonValue(bound.toString());
    }

    // value IN the JSON list bound next.
    QString OneOf(const QString& value, const ColumnDescription& column, bool shown) const
    {
        const QString element = ListElement(column, shown);
        if (Sqlite())
            return QStringLiteral("%1 IN (SELECT %2 FROM json_each(?))").arg(value, element);
        return QStringLiteral("%1 IN (SELECT %2 FROM json_array_elements_text(CAST(? AS json)))").arg(value, element);
    }

    // The folded text matches the pattern bound next (backslash escapes).
    QString Like(const QString& folded) const
    {
        if (Sqlite())
            return QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(folded);
        // PostgreSQL's LIKE escapes with a backslash unless told otherwise.
        return QStringLiteral("%1 LIKE %2").arg(folded, Folded(QStringLiteral("?")));
    }

    // The folded text matches one of the JSON list of patterns bound next;
    // the list is read once per query, not once per row.
    QString LikeAny(const QString& folded) const
    {
        if (Sqlite())
            return QStringLiteral("vq_like_any(%1, ?) = 1").arg(folded);
        return QStringLiteral("%1 LIKE ANY (ARRAY(SELECT %2 FROM json_array_elements_text(CAST(? AS json))))")
            .arg(folded, Folded(QStringLiteral("value")));
    }

private:
    QString Collated(const QString& text) const
    {
        return collation_.isEmpty() ? text : QStringLiteral("%1 COLLATE %2").arg(text, QuoteIdentifier(collation_));
    }

    QString ListElement(const ColumnDescription& column, bool shown) const
    {
        if (IsText(column.type))
            return Sqlite() ? QStringLiteral("value") : Folded(QStringLiteral("value"));
        if (Sqlite()) {
            if (shown)
                return QStringLiteral("CAST(value AS REAL)");
            return column.type == vqDateField || column.type == vqDateTimeField || column.type == vqTimeField
                       ? QStringLiteral("value")
                       : QStringLiteral("CAST(value AS NUMERIC)");
        }
        return QStringLiteral("CAST(value AS %1)").arg(shown ? QStringLiteral("numeric") : PostgreSqlType(column));
    }

    static QString PostgreSqlType(const ColumnDescription& column)
    {
        switch (column.type) {
        case vqDateField:
            return QStringLiteral("date");
        case vqDateTimeField:
            return QStringLiteral("timestamp");
        case vqTimeField:
            return QStringLiteral("time");
        case vqBooleanField:
            return QStringLiteral("boolean");
        case vqStringField:
        case vqTransientMemoField:
        case vqPersistentMemoField:
            return QStringLiteral("text");
        default:
            // A float column compares at its own precision (0.1 as a
            // double is not the numeric 0.1); every other number as
            // numeric, so that a fraction is not rounded to an integer column.
            if (column.declaredType == QLatin1String("real") ||
                column.declaredType == QLatin1String("double precision"))
                return QStringLiteral("double precision");
            return QStringLiteral("numeric");
        }
    }

    SqlDialect dialect_;
    QString table_;
    QString collation_;
};

class ConditionBuilder {
public:
    ConditionBuilder(int condition, const host::ReportedRange& range, const Dialect& dialect, SqlFilter& filter)
        : condition_(condition), range_(range), code_(OperationFromPublic(range.operation)), dialect_(dialect),
          filter_(filter)
    {}

    // The condition's SQL, its parameters appended to the filter's.
    QString Build(const TableDescription& table)
    {
        const QString fieldName = QString::fromStdU16String(range_.field);
        if (range_.field.empty())
            Refuse(QStringLiteral("it has no field"));
        column_ = table.Column(fieldName);
        if (!column_)
            Refuse(QStringLiteral("the table has no column %1").arg(fieldName));
        const QString clause = Clause();
        return IsNegated(code_) ? QStringLiteral("NOT (%1)").arg(clause) : QStringLiteral("(%1)").arg(clause);
    }

private:
    [[noreturn]] void Refuse(const QString& why) const
    {
        const QString field =
            range_.field.empty() ? QStringLiteral("(no field)") : QString::fromStdU16String(range_.field);
        throw FilterError(condition_, QStringLiteral("condition %1 ({%2} %3) cannot filter the table: %4")
                                          .arg(condition_)
                                          .arg(field, OperationName(code_), why));
    }

    ReadValue Value(std::size_t index) const
    {
        ReadValue read = ReadRangeValue(column_->type, QString::fromStdU16String(range_.values[index]));
        if (!read.value.isValid())
            Refuse(read.problem);
        return read;
    }

    // The column as the value at index compares with it.
    QString Operand(const ReadValue& read) const
    {
        const QString value = dialect_.Value(*column_);
        if (IsText(column_->type))
            return dialect_.Folded(value);
        if (read.shownDecimals)
            return dialect_.Shown(value, *read.shownDecimals);
        return value;
    }

    // "operand op placeholder" for the value at index.
    QString Comparison(std::size_t index, const char* op)
    {
        const ReadValue read = Value(index);
        filter_.parameters << dialect_.Bound(*column_, read);
        return QStringLiteral("%1 %2 %3")
            .arg(Operand(read), QLatin1String(op), dialect_.Placeholder(*column_, read.shownDecimals.has_value()));
    }

    void RequireValues(std::size_t count) const
    {
        if (range_.values.size() < count)
            Refuse(count == 1 ? QStringLiteral("it has no value") : QStringLiteral("it needs two values"));
    }

    void RequireText() const
    {
        if (!IsText(column_->type))
            Refuse(QStringLiteral("patterns compare texts, and %1 is not a text column").arg(column_->name));
    }

    QString Compare(const char* op)
    {
        RequireValues(1);
        return Comparison(0, op);
    }

    QString Between()
    {
        RequireValues(2);
        const ReadValue lower = Value(0);
        const ReadValue upper = Value(1);
        if (lower.shownDecimals == upper.shownDecimals) {
            filter_.parameters << dialect_.Bound(*column_, lower) << dialect_.Bound(*column_, upper);
            const QString placeholder = dialect_.Placeholder(*column_, lower.shownDecimals.has_value());
            return QStringLiteral("%1 BETWEEN %2 AND %3").arg(Operand(lower), placeholder, placeholder);
        }
        // Each bound at the precision it is written with.
        return Comparison(0, ">=") + QStringLiteral(" AND ") + Comparison(1, "<=");
    }

    // The values written as the dialog shows numbers compare at the shown
    // precision, the others exactly: one list each.
    QString OneOf()
    {
        std::map<std::optional<int>, QJsonArray> lists;
        for (std::size_t i = 0; i < range_.values.size(); ++i) {
            const ReadValue read = Value(i);
            lists[read.shownDecimals].append(dialect_.JsonElement(*column_, read));
        }
        if (lists.empty())
            lists[std::nullopt] = QJsonArray();
        QStringList alternatives;
        for (const auto& [decimals, list] : lists) {
            ReadValue precision;
            precision.shownDecimals = decimals;
            filter_.parameters << QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
            alternatives << dialect_.OneOf(Operand(precision), *column_, decimals.has_value());
        }
        return alternatives.size() == 1 ? alternatives.front()
                                        : QStringLiteral("(%1)").arg(alternatives.join(QStringLiteral(" OR ")));
    }

    template <class MakePattern>
    QString AnyLike(MakePattern makePattern)
    {
        RequireText();
        const QString folded = dialect_.Folded(dialect_.Value(*column_));
        // SQLite compares the patterns folded here, as its vq_fold folds the column.
        const auto pattern = [&](const std::u16string& value) {
            const QString made = makePattern(QString::fromStdU16String(value));
            return dialect_.Sqlite() ? FoldCase(made) : made;
        };
        if (range_.values.size() == 1) {
            filter_.parameters << pattern(range_.values[0]);
            return dialect_.Like(folded);
        }
        QJsonArray patterns;
        for (const std::u16string& value : range_.values)
            patterns.append(pattern(value));
        filter_.parameters << QString::fromUtf8(QJsonDocument(patterns).toJson(QJsonDocument::Compact));
        return dialect_.LikeAny(folded);
    }

    QString Clause()
    {
        switch (code_) {
        case opcode::kEqual:
            return Compare("=");
        case opcode::kNotEqual:
            return Compare("<>");
        case opcode::kLessThan:
            return Compare("<");
        case opcode::kNotLessThan:
            return Compare(">=");
        case opcode::kGreaterThan:
            return Compare(">");
        case opcode::kNotGreaterThan:
            return Compare("<=");
        case opcode::kInRange:
        case opcode::kNotInRange:
            return Between();
        case opcode::kOneOf:
        case opcode::kNotOneOf:
            return OneOf();
        case opcode::kStartWith:
        case opcode::kNotStartWith:
            return AnyLike([](const QString& value) { return EscapeLikeText(value) + QLatin1Char('%'); });
        case opcode::kLike:
        case opcode::kNotLike:
            return AnyLike([](const QString& value) { return LikePattern(value); });
        case opcode::kInPeriod:
        case opcode::kNotInPeriod:
            Refuse(QStringLiteral("a period has no dates the viewer could compare with"));
        case opcode::kExpression:
            Refuse(QStringLiteral("a formula expression is not translated into SQL"));
        default:
            Refuse(QStringLiteral("the operation is unknown"));
        }
    }

    int condition_;
    const host::ReportedRange& range_;
    OperationCode code_;
    const Dialect& dialect_;
    SqlFilter& filter_;
    const ColumnDescription* column_ = nullptr;
};

QString WhereClause(const SqlFilter& filter)
{
    return filter.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter.where;
}

}  // namespace

FilterError::FilterError(int condition, const QString& message)
    : host::InputError(message.toStdString()), condition_(condition)
{}

SqlFilter BuildFilter(const std::vector<host::ReportedRange>& ranges, const TableDescription& table, SqlDialect dialect)
{
    const Dialect writer(dialect, table);
    SqlFilter filter;
    QStringList clauses;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        // A range that selects any value constrains nothing.
        if (OperationFromPublic(ranges[i].operation) == opcode::kAnyChange)
            continue;
        clauses << ConditionBuilder(static_cast<int>(i) + 1, ranges[i], writer, filter).Build(table);
    }
    filter.where = clauses.join(QStringLiteral(" AND "));
    return filter;
}

QString ColumnValue(SqlDialect dialect, const QString& quotedTable, const ColumnDescription& column)
{
    const QString name = quotedTable + QLatin1Char('.') + QuoteIdentifier(column.name);
    if (dialect == SqlDialect::Sqlite) {
        switch (column.type) {
        case vqDateField:
            return QStringLiteral("date(%1)").arg(name);
        case vqDateTimeField:
            return QStringLiteral("datetime(%1)").arg(name);
        case vqTimeField:
            return QStringLiteral("time(%1)").arg(name);
        default:
            return name;
        }
    }
    // money as a numeric; a real as the number of its shortest text (0.1,
    // not the double 0.100000001490116), as Qt reads and the dialog offers
    // it; character(n) without its padding; date-times to the second, with
    // a zone in the session's (the viewer's) zone.
    static const std::map<QString, const char*> kReadAs = {
        {QStringLiteral("money"), "CAST(%1 AS numeric)"},
        {QStringLiteral("real"), "CAST(CAST(%1 AS text) AS double precision)"},
        {QStringLiteral("character"), "CAST(%1 AS text)"},
        {QStringLiteral("timestamp without time zone"), "date_trunc('second', %1)"},
        {QStringLiteral("timestamp with time zone"), "date_trunc('second', CAST(%1 AS timestamp))"},
        {QStringLiteral("time without time zone"), "CAST(date_trunc('second', CAST(%1 AS interval)) AS time)"},
    };
    const auto readAs = kReadAs.find(column.declaredType);
    return readAs == kReadAs.end() ? name : QString::fromLatin1(readAs->second).arg(name);
}

QString EscapeLikeText(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

QString LikePattern(const QString& value)
{
    QString pattern = EscapeLikeText(value);
    pattern.replace(QLatin1Char('?'), QLatin1Char('_'));
    pattern.replace(QLatin1Char('*'), QLatin1Char('%'));
    return pattern;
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
