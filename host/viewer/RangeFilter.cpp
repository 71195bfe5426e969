#include "host/viewer/RangeFilter.h"

#include "host/viewer/RangeValueReader.h"
#include "model/SelectionOperation.h"
#include "model/ValueTypes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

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

// How one dialect writes what the filter needs.
class Dialect {
public:
    Dialect(SqlDialect dialect, const QString& table) : dialect_(dialect), table_(QuoteTableName(dialect, table)) {}

    // The column as it is compared: SQLite keeps dates as texts or numbers,
    // so date(), datetime() and time() compare them as dates.
    QString Column(const ColumnDescription& column) const
    {
        const QString name = table_ + QLatin1Char('.') + QuoteIdentifier(column.name);
        if (dialect_ == SqlDialect::Sqlite) {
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
        if (column.declaredType.compare(QLatin1String("money"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("CAST(%1 AS numeric)").arg(name);
        return name;
    }

    // A placeholder for one value of the column's type.
    QString Placeholder(std::int32_t type) const
    {
        if (dialect_ == SqlDialect::Sqlite)
            return QStringLiteral("?");
        return QStringLiteral("CAST(? AS %1)").arg(PostgreSqlType(type));
    }

    QString OneOf(const QString& column, std::int32_t type) const
    {
        if (dialect_ == SqlDialect::Sqlite)
            return QStringLiteral("%1 IN (SELECT value FROM json_each(?))").arg(column);
        return QStringLiteral("%1 IN (SELECT CAST(value AS %2) FROM json_array_elements_text(CAST(? AS json)))")
            .arg(column, PostgreSqlType(type));
    }

    QString AnyLike(const QString& column) const
    {
        const QString list = dialect_ == SqlDialect::Sqlite
                                 ? QStringLiteral("json_each(?) AS vq_list")
                                 : QStringLiteral("json_array_elements_text(CAST(? AS json)) AS vq_list(value)");
        return QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 LIKE vq_list.value ESCAPE '\\')").arg(list, column);
    }

    // The value as it is bound: dates and times as ISO texts (SQLite
    // compares them as texts after date(), PostgreSQL casts them).
    QVariant Bound(const QVariant& value) const
    {
        switch (value.typeId()) {
        case QMetaType::QDate:
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        case QMetaType::QDateTime:
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case QMetaType::QTime:
            return value.toTime().toString(QStringLiteral("HH:mm:ss"));
        case QMetaType::Bool:
            if (dialect_ == SqlDialect::Sqlite)
                return QVariant(qlonglong{value.toBool() ? 1 : 0});
            return QVariant(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        default:
            return value;
        }
    }

    QJsonValue JsonElement(const QVariant& value) const
    {
        const QVariant bound = Bound(value);
        if (bound.typeId() == QMetaType::LongLong)
            return QJsonValue(static_cast<qint64>(bound.toLongLong()));
        if (bound.typeId() == QMetaType::Double)
            return QJsonValue(bound.toDouble());
        return QJsonValue(bound.toString());
    }

private:
    static QString PostgreSqlType(std::int32_t type)
    {
        switch (type) {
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
            // Every number compares as numeric: a fraction against an
            // integer column is not rounded to it.
            return QStringLiteral("numeric");
        }
    }

    SqlDialect dialect_;
    QString table_;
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

    QVariant Value(std::size_t index) const
    {
        const ReadValue read = ReadRangeValue(column_->type, QString::fromStdU16String(range_.values[index]));
        if (!read.value.isValid())
            Refuse(read.problem);
        return read.value;
    }

    QString Bind(std::size_t index)
    {
        filter_.parameters << dialect_.Bound(Value(index));
        return dialect_.Placeholder(column_->type);
    }

    void RequireValues(std::size_t count) const
    {
        if (range_.values.size() < count)
            Refuse(count == 1 ? QStringLiteral("it has no value") : QStringLiteral("it needs two values"));
    }

    void RequireText() const
    {
        if (column_->type != vqStringField && column_->type != vqTransientMemoField &&
            column_->type != vqPersistentMemoField)
            Refuse(QStringLiteral("patterns compare texts, and %1 is not a text column").arg(column_->name));
    }

    QString Compare(const char* op)
    {
        RequireValues(1);
        return QStringLiteral("%1 %2 %3").arg(dialect_.Column(*column_), QLatin1String(op), Bind(0));
    }

    QString Between()
    {
        RequireValues(2);
        const QString lower = Bind(0);
        const QString upper = Bind(1);
        return QStringLiteral("%1 BETWEEN %2 AND %3").arg(dialect_.Column(*column_), lower, upper);
    }

    QString OneOf()
    {
        QJsonArray list;
        for (std::size_t i = 0; i < range_.values.size(); ++i)
            list.append(dialect_.JsonElement(Value(i)));
        filter_.parameters << QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
        return dialect_.OneOf(dialect_.Column(*column_), column_->type);
    }

    template <class MakePattern>
    QString AnyLike(MakePattern makePattern)
    {
        RequireText();
        const QString column = dialect_.Column(*column_);
        if (range_.values.size() == 1) {
            filter_.parameters << makePattern(QString::fromStdU16String(range_.values[0]));
            return QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(column);
        }
        QJsonArray patterns;
        for (const std::u16string& value : range_.values)
            patterns.append(makePattern(QString::fromStdU16String(value)));
        filter_.parameters << QString::fromUtf8(QJsonDocument(patterns).toJson(QJsonDocument::Compact));
        return dialect_.AnyLike(column);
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
    const Dialect writer(dialect, table.table);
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
