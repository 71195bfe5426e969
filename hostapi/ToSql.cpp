#include "hostapi/ToSql.h"

#include "hostapi/SqlLists.h"
#include "hostapi/SqliteFunctions.h"
#include "hostapi/ValueReader.h"
#include "model/OperationTraits.h"
#include "model/ValueTypes.h"

#include <QHash>
#include <QLocale>
#include <QStringBuilder>
#include <QVarLengthArray>

#include <algorithm>
#include <iterator>
#include <map>
#include <unordered_map>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace movrel {
namespace {

using sql::JsonTextList;
using sql::PatternForm;
using sql::ReadValue;

bool IsText(const SqlColumn& column)
{
    return column.type == FieldType::String || column.type == FieldType::TransientMemo ||
           column.type == FieldType::PersistentMemo;
}

// The shortest text that reads back as the same double; "." whatever the locale.
QString DoubleText(double number)
{
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

// A number as bound in a text: digits for an integer, DoubleText otherwise.
QString NumberText(const QVariant& number)
{
    if (number.typeId() == QMetaType::LongLong)
        return QString::number(number.toLongLong());
    return DoubleText(number.toDouble());
}

// The index of T among the alternatives of a std::variant.
template <typename T, typename Variant>
struct VariantIndex;
template <typename T, typename... Types>
struct VariantIndex<T, std::variant<Types...>> {
    static constexpr std::size_t value = [] {
        constexpr bool same[] = {std::is_same_v<T, Types>...};
        std::size_t index = 0;
        while (!same[index])
            ++index;
        return index;
    }();
};

// Where T is among the values a reader reads.
template <typename T>
constexpr std::size_t kBound = VariantIndex<T, sql::BindValue>::value;

// A date as ISO writes it, yyyy-MM-dd; QDate's own writer for years
// outside 1 to 9999.
QString IsoDate(const QDate& date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    if (year < 1 || year > 9999)
        return date.toString(Qt::ISODate);
    const auto digit = [](int value) { return QChar(static_cast<char16_t>(u'0' + value % 10)); };
    const QChar text[] = {digit(year / 1000), digit(year / 100), digit(year / 10), digit(year),     QLatin1Char('-'),
                          digit(month / 10),  digit(month),      QLatin1Char('-'), digit(day / 10), digit(day)};
    return QString(text, std::size(text));
}

// A placeholder per parameter, in the style of the caller's driver.
class ParameterList {
public:
    ParameterList(Placeholders style, SqlWhere& out) : style_(style), out_(out) {}

    // The placeholder of value, appended as the next parameter.
    QString Bind(QVariant value)
    {
        out_.parameters.emplaceBack(std::move(value));
        switch (style_) {
        case Placeholders::QuestionMark:
            return QStringLiteral("?");
        case Placeholders::Numbered:
            return QLatin1Char('$') + QString::number(out_.parameters.size());
        case Placeholders::Colon:
            return QLatin1Char(':') + NextName();
        case Placeholders::PyFormat:
            return QStringLiteral("%(") + NextName() + QStringLiteral(")s");
        case Placeholders::Format:
            return QStringLiteral("%s");
        }
        return QStringLiteral("?");
    }

    // Drivers of the percent styles read every % of the text; one written
    // in a name is doubled so that it stays one.
    QString Literal(const QString& sqlText) const
    {
        if (style_ != Placeholders::PyFormat && style_ != Placeholders::Format)
            return sqlText;
        QString doubled = sqlText;
        return doubled.replace(QLatin1Char('%'), QLatin1String("%%"));
    }

private:
    // The name of the parameter bound last, "p" and its number.
    const QString& NextName()
    {
        out_.names << QLatin1Char('p') + QString::number(out_.parameters.size());
        return out_.names.back();
    }

    Placeholders style_;
    SqlWhere& out_;
};

// How one dialect writes what the conditions need.
class Dialect {
public:
    Dialect(SqlDialect dialect, const SqlOptions& options, ParameterList& parameters)
        : dialect_(dialect), options_(options), parameters_(parameters)
    {}

    bool Sqlite() const { return dialect_ == SqlDialect::Sqlite; }

    // The column's value as it is offered and compared (sqlColumnValue),
    // written once per column.
    QString Value(const SqlColumn& column) const
    {
        const auto written = values_.constFind(&column);
        if (written != values_.cend())
            return *written;
        return *values_.insert(&column, parameters_.Literal(sqlColumnValue(column, dialect_, options_.qualifier)));
    }

    // The column as a value compares with it: folded for a text, at the
    // precision shown for a shown number; written once per column and precision.
    const QString& Operand(const SqlColumn& column, std::optional<int> shownDecimals) const
    {
        const OperandKey key{&column, shownDecimals.value_or(-1)};
        const auto written = operands_.find(key);
        if (written != operands_.end())
            return written->second;
        QString operand = Value(column);
        if (IsText(column))
            operand = Folded(operand);
        else if (shownDecimals)
            operand = Shown(operand, *shownDecimals);
        return operands_.emplace(key, std::move(operand)).first->second;
    }

    // The value as texts compare: case-folded for every script.
    QString Folded(const QString& text) const
    {
        if (Sqlite())
            return QLatin1String("vq_fold(") % text % QLatin1Char(')');
        return QLatin1String("lower(") % Collated(QLatin1String("CAST(") % text % QLatin1String(" AS text)")) %
               QLatin1Char(')');
    }

    // A number at the precision the dialog shows it with.
    QString Shown(const QString& value, int decimals) const
    {
        if (Sqlite())
            return QLatin1String("vq_shown(") % value % QLatin1String(", ") % QString::number(decimals) %
                   QLatin1Char(')');
        // Through a double, as the dialog's value was.
        return QStringLiteral("round(CAST(CAST(%1 AS double precision) AS numeric), %2)")
            .arg(value, QString::number(decimals));
    }

    // The placeholder of one value of the column, bound as the column
    // compares it; compared with `shown` when the value is a shown number.
    QString Placeholder(const SqlColumn& column, const ReadValue& read) const
    {
        const QString placeholder = parameters_.Bind(Bound(read));
        // SQLite's texts are bound folded already.
        if (Sqlite())
            return placeholder;
        if (IsText(column))
            return Folded(placeholder);
        return QStringLiteral("CAST(%1 AS %2)")
            .arg(placeholder, read.shownDecimals ? QStringLiteral("numeric") : PostgreSqlType(column));
    }

    // The value as it is bound: numbers exactly (SQLite binds them as they
    // are; PostgreSQL reads a decimal text), texts folded where SQLite
    // compares them, dates and times as ISO texts.
    QVariant Bound(const ReadValue& read) const
    {
        switch (read.value.index()) {
        case kBound<QString>:
            return Sqlite() ? foldCase(std::get<QString>(read.value)) : std::get<QString>(read.value);
        case kBound<qlonglong>:
            if (!read.shownDecimals)
                return Sqlite() ? QVariant(std::get<qlonglong>(read.value))
                                : QVariant(QString::number(std::get<qlonglong>(read.value)));
            return ShownBound(static_cast<double>(std::get<qlonglong>(read.value)), *read.shownDecimals);
        case kBound<double>:
            if (!read.shownDecimals)
                return Sqlite() ? QVariant(std::get<double>(read.value))
                                : QVariant(DoubleText(std::get<double>(read.value)));
            return ShownBound(std::get<double>(read.value), *read.shownDecimals);
        case kBound<QDate>:
            return IsoDate(std::get<QDate>(read.value));
        case kBound<QDateTime>:
            return std::get<QDateTime>(read.value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case kBound<QTime>:
            return std::get<QTime>(read.value).toString(QStringLiteral("HH:mm:ss"));
        case kBound<bool>:
            if (Sqlite())
                return QVariant(qlonglong{std::get<bool>(read.value) ? 1 : 0});
            return QVariant(std::get<bool>(read.value) ? QStringLiteral("true") : QStringLiteral("false"));
        default:
            return {};
        }
    }

    // The value as an element of a JSON list. Numbers travel as texts and
    // are cast back in SQL: SQLite's JSON reader reads reals with the C
    // library's locale.
    void AppendListElement(const SqlColumn& column, const ReadValue& read, JsonTextList& list) const
    {
        if (IsText(column) && Sqlite())
            list.AppendFolded(std::get<QString>(read.value));
        else if (IsText(column))
            list.Append(std::get<QString>(read.value));
        else
            list.Append(ListElementText(read));
    }

    QString ListElementText(const ReadValue& read) const
    {
        const QVariant bound = Bound(read);
        if (bound.typeId() == QMetaType::LongLong || bound.typeId() == QMetaType::Double)
            return NumberText(bound);
        return bound.toString();
    }

    // value IN the JSON list bound now.
    QString OneOf(const QString& value, const SqlColumn& column, bool shown, const QString& list) const
    {
        const QString element = ListElement(column, shown);
        const QString placeholder = parameters_.Bind(list);
        if (Sqlite())
            return value % QLatin1String(" IN (SELECT ") % element % QLatin1String(" FROM json_each(") % placeholder %
                   QLatin1String("))");
        return QStringLiteral("%1 IN (SELECT %2 FROM json_array_elements_text(CAST(%3 AS json)))")
            .arg(value, element, placeholder);
    }

    // The folded text matches the pattern bound now (backslash escapes).
    QString Like(const QString& folded, const QString& pattern) const
    {
        const QString placeholder = parameters_.Bind(pattern);
        if (Sqlite())
            return folded % QLatin1String(" LIKE ") % placeholder % QLatin1String(" ESCAPE '\\'");
        // PostgreSQL's LIKE escapes with a backslash unless told otherwise.
        return QStringLiteral("%1 LIKE %2").arg(folded, Folded(placeholder));
    }

    // The folded text matches one of the JSON list of patterns bound now;
    // the list is read once per query, not once per row.
    QString LikeAny(const QString& folded, const QString& patterns) const
    {
        const QString placeholder = parameters_.Bind(patterns);
        if (Sqlite())
            return QLatin1String("vq_like_any(") % folded % QLatin1String(", ") % placeholder % QLatin1String(") = 1");
        return QStringLiteral("%1 LIKE ANY (ARRAY(SELECT %2 FROM json_array_elements_text(CAST(%3 AS json))))")
            .arg(folded, Folded(QStringLiteral("value")), placeholder);
    }

private:
    // A number compared at the precision shown: SQLite binds the double
    // as vq_shown rounds the column, PostgreSQL the decimal text.
    QVariant ShownBound(double value, int decimals) const
    {
        if (Sqlite())
            return shownNumber(value, decimals);
        return QString::number(value, 'f', decimals);
    }

    QString Collated(const QString& text) const
    {
        return options_.textCollation.isEmpty()
                   ? text
                   : QStringLiteral("%1 COLLATE %2")
                         .arg(text, parameters_.Literal(quoteSqlName(options_.textCollation)));
    }

    QString ListElement(const SqlColumn& column, bool shown) const
    {
        if (IsText(column))
            return Sqlite() ? QStringLiteral("value") : Folded(QStringLiteral("value"));
        if (Sqlite()) {
            if (shown)
                return QStringLiteral("CAST(value AS REAL)");
            return column.type == FieldType::Date || column.type == FieldType::DateTime ||
                           column.type == FieldType::Time
                       ? QStringLiteral("value")
                       : QStringLiteral("CAST(value AS NUMERIC)");
        }
        return QStringLiteral("CAST(value AS %1)").arg(shown ? QStringLiteral("numeric") : PostgreSqlType(column));
    }

    static QString PostgreSqlType(const SqlColumn& column)
    {
        switch (column.type) {
        case FieldType::Date:
            return QStringLiteral("date");
        case FieldType::DateTime:
            return QStringLiteral("timestamp");
        case FieldType::Time:
            return QStringLiteral("time");
        case FieldType::Boolean:
            return QStringLiteral("boolean");
        case FieldType::String:
        case FieldType::TransientMemo:
        case FieldType::PersistentMemo:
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
    const SqlOptions& options_;
    ParameterList& parameters_;
    mutable QHash<const SqlColumn*, QString> values_;
    // A column and the decimals it is compared at (-1: exactly).
    struct OperandKey {
        const SqlColumn* column;
        int decimals;
        bool operator==(const OperandKey& other) const { return column == other.column && decimals == other.decimals; }
    };
    struct OperandKeyHash {
        std::size_t operator()(const OperandKey& key) const
        {
            return std::hash<const SqlColumn*>()(key.column) ^ static_cast<std::size_t>(key.decimals + 1);
        }
    };
    // A node for each operand: its text stays where it is while others are added.
    mutable std::unordered_map<OperandKey, QString, OperandKeyHash> operands_;
};

// The SQL operator of each single-value operation.
QStringView ComparisonOperator(OperationCode code)
{
    switch (code) {
    case opcode::kEqual:
        return QStringView(u"=");
    case opcode::kNotEqual:
        return QStringView(u"<>");
    case opcode::kLessThan:
        return QStringView(u"<");
    case opcode::kNotLessThan:
        return QStringView(u">=");
    case opcode::kGreaterThan:
        return QStringView(u">");
    default:
        return QStringView(u"<=");
    }
}

// The columns by name. The conditions of a host mostly share the storage of
// their field names (copies of one text), so a name already looked up is
// known again by where its characters lie, without hashing it again.
class ColumnIndex {
public:
    explicit ColumnIndex(const QList<SqlColumn>& columns)
    {
        for (const SqlColumn& column : columns)
            byName_.insert(column.name, &column);
    }

    const SqlColumn* Find(const QString& name)
    {
        for (const Known& known : known_) {
            if (known.characters == name.constData() && known.size == name.size())
                return known.column;
        }
        const SqlColumn* column = byName_.value(name);
        if (known_.size() < known_.capacity())
            known_.append({name.constData(), name.size(), column});
        return column;
    }

private:
    struct Known {
        const QChar* characters;
        qsizetype size;
        const SqlColumn* column;
    };
    QHash<QString, const SqlColumn*> byName_;
    QVarLengthArray<Known, 8> known_;
};

class ConditionWriter {
public:
    ConditionWriter(int index, const Condition& condition, const Dialect& dialect, const sql::ValueReader& reader)
        : index_(index), condition_(condition), code_(OperationFromPublic(static_cast<int>(condition.operation))),
          traits_(TraitsOf(code_)), dialect_(dialect), reader_(reader)
    {}

    // The condition's SQL appended to out, its parameters bound.
    // lead (" AND " or nothing) goes before it.
    void WriteTo(ColumnIndex& columns, QStringView lead, sql::TextBuffer& out)
    {
        if (condition_.field.isEmpty())
            Refuse(QStringLiteral("it has no field"));
        column_ = columns.Find(condition_.field);
        if (!column_)
            Refuse(QStringLiteral("the table has no column %1").arg(condition_.field));
        // A text value is read where it is; only the others are written
        // as texts (and kept here, at a place that stays put).
        texts_.reserve(condition_.values.size());
        written_.reserve(condition_.values.size());
        for (const QVariant& value : condition_.values) {
            if (value.typeId() == QMetaType::QString) {
                texts_.append(static_cast<const QString*>(value.constData()));
                continue;
            }
            std::optional<QString> text = valueText(value);
            if (!text)
                Refuse(QStringLiteral("value %1 is no value a condition holds").arg(texts_.size() + 1));
            written_.append(std::move(*text));
            texts_.append(&written_.back());
        }
        out.Append(lead % (traits_.negated ? QStringView(u"NOT (") : QStringView(u"(")));
        ClauseTo(out);
        out.Append(QLatin1Char(')'));
    }

private:
    [[noreturn]] void Refuse(const QString& why) const
    {
        const QString field = condition_.field.isEmpty() ? QStringLiteral("(no field)") : condition_.field;
        const QString operation =
            traits_.group == OperationGroup::Unknown
                ? QStringLiteral("operation %1").arg(static_cast<int>(condition_.operation))
                : QString::fromLatin1(traits_.name.data(), static_cast<qsizetype>(traits_.name.size()));
        throw SqlError(index_, QStringLiteral("{%1} %2").arg(field, operation), why);
    }

    ReadValue Value(qsizetype index) const
    {
        ReadValue read = reader_.Read(static_cast<std::int32_t>(column_->type), *texts_[index]);
        if (!read.IsValid())
            Refuse(read.problem);
        return read;
    }

    // The column as the value compares with it.
    const QString& Operand(const ReadValue& read) const { return dialect_.Operand(*column_, read.shownDecimals); }

    // "operand op placeholder" for the value at index, appended to out.
    void Comparison(qsizetype index, QStringView op, sql::TextBuffer& out) const
    {
        const ReadValue read = Value(index);
        // One append: each costs more than the few characters it writes.
        out.Append(Operand(read) % QLatin1Char(' ') % op % QLatin1Char(' ') % dialect_.Placeholder(*column_, read));
    }

    void RequireValues(qsizetype count) const
    {
        if (texts_.size() < count)
            Refuse(count == 1 ? QStringLiteral("it has no value") : QStringLiteral("it needs two values"));
    }

    void RequireText() const
    {
        if (!IsText(*column_))
            Refuse(QStringLiteral("patterns compare texts, and %1 is not a text column").arg(column_->name));
    }

    void Between(sql::TextBuffer& out) const
    {
        RequireValues(2);
        const ReadValue lower = Value(0);
        const ReadValue upper = Value(1);
        if (lower.shownDecimals == upper.shownDecimals) {
            // Bound in the order of the text (the operands of % are
            // evaluated in no order).
            const QString from = dialect_.Placeholder(*column_, lower);
            out.Append(Operand(lower) % QStringView(u" BETWEEN ") % from % QStringView(u" AND ") %
                       dialect_.Placeholder(*column_, upper));
            return;
        }
        // Each bound at the precision it is written with, bound in the
        // order of the text.
        Comparison(0, u">=", out);
        out.Append(u" AND ");
        Comparison(1, u"<=", out);
    }

    // The values written as the dialog shows numbers compare at the shown
    // precision, the others exactly: one list each.
    QString OneOf() const
    {
        // Mostly one list, seldom two: no map needed.
        QVarLengthArray<std::pair<std::optional<int>, JsonTextList>, 2> lists;
        for (qsizetype i = 0; i < texts_.size(); ++i) {
            const ReadValue read = Value(i);
            auto list = std::find_if(lists.begin(), lists.end(),
                                     [&](const auto& entry) { return entry.first == read.shownDecimals; });
            if (list == lists.end())
                list = lists.insert(lists.end(), {read.shownDecimals, JsonTextList()});
            dialect_.AppendListElement(*column_, read, list->second);
        }
        if (lists.empty())
            lists.append({std::nullopt, JsonTextList()});
        std::sort(lists.begin(), lists.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        const auto alternative = [&](std::pair<std::optional<int>, JsonTextList>& entry) {
            return dialect_.OneOf(dialect_.Operand(*column_, entry.first), *column_, entry.first.has_value(),
                                  entry.second.Take());
        };
        if (lists.size() == 1)
            return alternative(lists.front());
        QStringList alternatives;
        for (auto& entry : lists)
            alternatives << alternative(entry);
        return QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }

    QString AnyLike() const
    {
        RequireText();
        const QString& folded = dialect_.Operand(*column_, std::nullopt);
        // SQLite compares the patterns folded here, as its vq_fold folds the column.
        PatternForm form;
        form.wildcards = traits_.pattern == OperationPattern::Like;
        form.startsWith = !form.wildcards;
        form.folded = dialect_.Sqlite();
        if (texts_.size() == 1)
            return dialect_.Like(folded, sql::LikePattern(*texts_[0], form));
        JsonTextList patterns;
        for (const QString* value : texts_)
            patterns.AppendPattern(*value, form);
        return dialect_.LikeAny(folded, patterns.Take());
    }

    void ClauseTo(sql::TextBuffer& out) const
    {
        switch (traits_.group) {
        case OperationGroup::SingleValue:
            RequireValues(1);
            return Comparison(0, ComparisonOperator(code_), out);
        case OperationGroup::TwoValues:
            return Between(out);
        case OperationGroup::ValueList:
            out.Append(traits_.pattern == OperationPattern::None ? OneOf() : AnyLike());
            return;
        case OperationGroup::Period:
            Refuse(QStringLiteral("a period has no dates the viewer could compare with"));
        case OperationGroup::Expression:
            Refuse(QStringLiteral("a formula expression is not translated into SQL"));
        default:
            Refuse(QStringLiteral("the operation is unknown"));
        }
    }

    int index_;
    const Condition& condition_;
    OperationCode code_;
    const OperationTraits& traits_;
    const Dialect& dialect_;
    const sql::ValueReader& reader_;
    const SqlColumn* column_ = nullptr;
    // Most conditions hold one or two values.
    QVarLengthArray<const QString*, 4> texts_;
    QVarLengthArray<QString, 4> written_;
};

}  // namespace

SqlColumn::SqlColumn(QString name, FieldType type, QString declaredType)
    : name(std::move(name)), type(type), declaredType(std::move(declaredType))
{}

SqlColumn::SqlColumn(const Field& field) : name(field.name), type(field.type) {}

SqlWhere toSql(const QList<Condition>& conditions, const QList<SqlColumn>& columns, SqlDialect dialect,
               Placeholders placeholders, const SqlOptions& options)
{
    ColumnIndex byName(columns);
    SqlWhere sql;
    ParameterList parameters(placeholders, sql);
    const Dialect writer(dialect, options, parameters);
    // The user's locales, resolved once for every value.
    const sql::ValueReader reader;
    // Room for a short clause and a parameter or two each, so that long lists
    // of conditions are not copied again and again as they grow.
    constexpr qsizetype kClauseLength = 48;
    sql::TextBuffer where;
    where.Reserve(conditions.size() * kClauseLength);
    sql.parameters.reserve(conditions.size() + conditions.size() / 2);
    for (qsizetype i = 0; i < conditions.size(); ++i) {
        // A condition of any value constrains nothing.
        if (conditions[i].operation == Operation::AnyChange)
            continue;
        const QStringView lead = where.IsEmpty() ? QStringView() : QStringView(u" AND ");
        ConditionWriter(static_cast<int>(i), conditions[i], writer, reader).WriteTo(byName, lead, where);
    }
    sql.where = where.Take();
    return sql;
}

QString sqlColumnValue(const SqlColumn& column, SqlDialect dialect, const QString& qualifier)
{
    const QString name =
        qualifier.isEmpty() ? quoteSqlName(column.name) : qualifier + QLatin1Char('.') + quoteSqlName(column.name);
    if (dialect == SqlDialect::Sqlite) {
        switch (column.type) {
        case FieldType::Date:
            return QStringLiteral("date(%1)").arg(name);
        case FieldType::DateTime:
            return QStringLiteral("datetime(%1)").arg(name);
        case FieldType::Time:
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

QString quoteSqlName(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace movrel
