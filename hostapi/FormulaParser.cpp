/*
 * Reads a selection text back into conditions, in one of two forms: field names in braces, or
 * bare. parseFormula guesses the form from the first characters, lets a Reader go through the
 * whole text, and tries the other form if that fails. The Reader goes clause by clause: FieldNames
 * offers the fields that can start there, and each is read with its operator and values. The
 * reading methods take a position and hand back the one after what they read. Failures travel as
 * FormulaError, whose position decides which of several is reported.
 */
#include "hostapi/FormulaParser.h"

#include "hostapi/Error.h"
#include "model/LiteralRules.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace movrel {

namespace {

using Text = std::u16string_view;

// The pieces the component writes, exactly.
constexpr Text kAnd = u" AND ";
// The blanks belong to the pieces and are matched exactly; nothing in the reader skips white
// space.
constexpr Text kNotOpen = u"NOT ( ";
constexpr Text kNotClose = u" )";
constexpr Text kIn = u" IN ";
constexpr Text kTo = u" TO ";
constexpr Text kListOpen = u" [ ";
// Because of the blank at its end, a list followed by another clause shows two blanks before AND,
// and an empty list is " [  ] ".
constexpr Text kListClose = u" ] ";
constexpr Text kDateOpen = u"DATE (";
constexpr Text kDateTimeOpen = u"DATETIME (";
constexpr char16_t kQuote = u'"';

// How the values after an operator are written: one value; two values joined by " TO " or a list
// in brackets; or a list in brackets only.
enum class Shape { Single, PairOrList, List };

struct OperatorSyntax {
    Text text;
    Operation operation;
    Shape shape;
};

// " IN " stands for between (two values) and for one of (a list).
constexpr OperatorSyntax kOperators[] = {
    {u" = ", Operation::Equal, Shape::Single},       {u" <> ", Operation::NotEqual, Shape::Single},
    {u" < ", Operation::LessThan, Shape::Single},    {u" >= ", Operation::NotLessThan, Shape::Single},
    {u" > ", Operation::GreaterThan, Shape::Single}, {u" <= ", Operation::NotGreaterThan, Shape::Single},
    {kIn, Operation::InRange, Shape::PairOrList},    {u" STARTSWITH ", Operation::StartWith, Shape::List},
    {u" LIKE ", Operation::Like, Shape::List},
};

// The operations the component writes inside NOT ( ... ).
std::optional<Operation> Negated(Operation operation)
{
    // OneOf is not in kOperators; ReadComparison sets it when " IN " is followed by a bracket, and
    // only then asks here. The comparisons such as " = " have no entry, since their opposites have
    // operators of their own.
    switch (operation) {
    case Operation::InRange:
        return Operation::NotInRange;
    case Operation::OneOf:
        return Operation::NotOneOf;
    case Operation::StartWith:
        return Operation::NotStartWith;
    case Operation::Like:
        return Operation::NotLike;
    default:
        return std::nullopt;
    }
}

bool IsNumeric(FieldType type)
{
    // Relies on the order of the enumeration: Int8s (1) to Currency (8) must stay together, with
    // no other type among them.
    return type >= FieldType::Int8s && type <= FieldType::Currency;
}

QString Quoted(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

struct FieldEntry {
    QString name;  // shared by every condition read on the field
    FieldType type;
};

// The pointer leads into the map of a FieldNames, so a reference is good only as long as that
// object lives.
struct FieldReference {
    const FieldEntry* field;
    std::size_t length;  // of the reference in the text: with its braces in the formula form
};

// The fields by name (the first of each name, as the control finds a range's
// field), and the lengths their names have, longest first.
class FieldNames {
public:
    explicit FieldNames(const QList<Field>& fields)
    {
        for (const Field& field : fields) {
            const Text name(reinterpret_cast<const char16_t*>(field.name.utf16()),
                            static_cast<std::size_t>(field.name.size()));
            if (m_fields.emplace(name, FieldEntry{field.name, field.type}).second)
                m_lengths.push_back(name.size());
        }
        // Sorted first because unique removes only neighbouring duplicates. Names of 3, 4 and 4
        // characters leave the lengths 4, 3.
        std::sort(m_lengths.begin(), m_lengths.end(), std::greater<>());
        m_lengths.erase(std::unique(m_lengths.begin(), m_lengths.end()), m_lengths.end());
    }

    // Every field whose reference starts at pos into found, the longest first.
    void At(Text text, std::size_t pos, bool braces, std::vector<FieldReference>& found) const
    {
        found.clear();
        const std::size_t nameStart = braces ? pos + 1 : pos;
        if (braces && (pos >= text.size() || text[pos] != u'{'))
            return;
        // One lookup for each different length replaces a comparison with every field. In a bare
        // text that starts with "Name 2", the fields "Name 2" and "Name" are both found, in this
        // order.
        for (const std::size_t length : m_lengths) {
            // This test keeps the index of the closing brace below inside the text.
            if (nameStart + length + (braces ? 1 : 0) > text.size())
                continue;
            if (braces && text[nameStart + length] != u'}')
                continue;
            const auto entry = m_fields.find(text.substr(nameStart, length));
            // The length covers both braces, so {Qty} counts 5 and the operator is looked for
            // right after it.
            if (entry != m_fields.end())
                found.push_back({&entry->second, length + (braces ? 2 : 0)});
        }
    }

private:
    // Keyed by views of the fields' own names, which outlive the reading.
    std::unordered_map<Text, FieldEntry> m_fields;
    std::vector<std::size_t> m_lengths;
};

// A condition with the position just after its text; once ReadClause returns it, that is the end
// of the text or the start of an " AND ".
struct Clause {
    Condition condition;
    std::size_t end;
};

// One reading of a text in one form. Failures throw FormulaError.
class Reader {
public:
    // The text and the names are only referred to, so both must outlive the Reader.
    Reader(Text text, const FieldNames& names, bool braces) : m_text(text), m_names(names), m_braces(braces) {}

    QList<Condition> ReadAll() const
    {
        QList<Condition> conditions;
        conditions.reserve(LikelyClauses());
        std::size_t pos = 0;
        while (true) {
            Clause clause = ReadClause(pos);
            conditions.append(std::move(clause.condition));
            // A text that ends in " AND " is an error: the loop goes on, and ReadClause finds no
            // clause at the end.
            if (clause.end == m_text.size())
                return conditions;
            pos = clause.end + kAnd.size();  // ReadClause ends only before " AND " or the end
        }
    }

private:
    [[noreturn]] static void Fail(std::size_t pos, const QString& reason)
    {
        throw FormulaError(static_cast<int>(pos), reason);
    }

    bool At(std::size_t pos, Text piece) const
    {
        // The position is compared first, because the unsigned subtraction would wrap if it lay
        // beyond the end.
        return pos <= m_text.size() && m_text.size() - pos >= piece.size() &&
               std::equal(piece.begin(), piece.end(), m_text.begin() + static_cast<std::ptrdiff_t>(pos));
    }

    std::size_t Expect(std::size_t pos, Text piece) const
    {
        if (!At(pos, piece))
            Fail(pos, QStringLiteral("expected \"%1\"").arg(QString::fromUtf16(piece.data(), piece.size())));
        return pos + piece.size();
    }

    // Room for the conditions up front, so that a long text does not move
    // them again and again: a clause the component writes takes some 30
    // characters or more, so the guess costs less memory than the text.
    qsizetype LikelyClauses() const { return static_cast<qsizetype>(m_text.size() / 32) + 1; }

    bool ClauseEnds(std::size_t pos) const { return pos == m_text.size() || At(pos, kAnd); }

    Clause ReadClause(std::size_t pos) const
    {
        const bool negated = At(pos, kNotOpen);
        const std::size_t start = negated ? pos + kNotOpen.size() : pos;
        std::vector<FieldReference>& fields = m_candidates;
        m_names.At(m_text, start, m_braces, fields);
        // With a single candidate there is nothing to weigh, so its failure goes straight to the
        // caller.
        if (fields.size() == 1)
            return ReadWholeClause(fields.front(), start, negated);
        if (fields.empty())
            Fail(start, m_braces ? QStringLiteral("expected the name of a field in braces")
                                 : QStringLiteral("expected the name of a field"));
        std::vector<Clause> readings;
        std::vector<QString> readingFields;
        std::optional<FormulaError> failure;
        const std::vector<FieldReference> candidates = fields;
        // Every candidate is tried on the whole clause, because the name alone does not settle the
        // field. With the string fields "Name 2" and "Name", the bare text Name 2 = "x" is read
        // for the first, while the second fails because " 2" is no operator.
        for (const FieldReference& field : candidates) {
            try {
                readings.push_back(ReadWholeClause(field, start, negated));
                readingFields.push_back(field.field->name);
            } catch (const FormulaError& error) {
                // The failure that got furthest is kept as the most telling one; on a tie the
                // earlier candidate's stays, which has the longer name.
                if (!failure || error.position() > failure->position())
                    failure = error;
            }
        }
        // No reading is preferred, not even that of the longer name: a text that fits two fields
        // is refused.
        if (readings.size() > 1)
            Fail(start, QStringLiteral("the text fits the fields %1 and %2 alike")
                            .arg(Quoted(readingFields[0]), Quoted(readingFields[1])));
        // There was at least one candidate and none could be read, so a failure has been stored.
        if (readings.empty())
            throw *failure;
        return std::move(readings.front());
    }

    // A clause on this field up to " AND " or the end of the text.
    Clause ReadWholeClause(const FieldReference& field, std::size_t start, bool negated) const
    {
        Clause clause = ReadAfterField(*field.field, start + field.length, negated);
        if (!ClauseEnds(clause.end))
            Fail(clause.end, QStringLiteral("expected \" AND \" or the end of the text"));
        return clause;
    }

    Clause ReadAfterField(const FieldEntry& field, std::size_t pos, bool negated) const
    {
        const QString& name = field.name;
        // Inside NOT ( ) only comparisons are read; an expression is not tried there.
        if (negated) {
            Clause clause = ReadComparison(field, pos, true);
            clause.end = Expect(clause.end, kNotClose);
            return clause;
        }
        if (field.type == FieldType::String) {
            // On a string field, a quote directly after the name, with no operator between, marks
            // an expression.
            if (At(pos, Text(&kQuote, 1))) {
                auto [value, end] = ReadQuoted(pos);
                return {Condition(name, Operation::Expression, {value}), end};
            }
            return ReadComparison(field, pos, false);
        }
        // On other types an expression is formula text as it was typed: it
        // is read only where nothing else can follow it.
        std::optional<FormulaError> failure;
        // The end of the clause is tested inside the try, so that a comparison with something left
        // over also falls through to the expression. For a numeric field followed by " = 5 + 1"
        // the comparison cannot take it all, and the whole " = 5 + 1", leading blank included,
        // becomes the expression.
        try {
            Clause clause = ReadComparison(field, pos, false);
            if (ClauseEnds(clause.end))
                return clause;
            Fail(clause.end, QStringLiteral("expected \" AND \" or the end of the text"));
        } catch (const FormulaError& error) {
            failure = error;
        }
        const Text rest = m_text.substr(pos);
        // Expression text has no closing mark, so it is taken only if it runs to the end of the
        // text without an " AND ". Otherwise the failure of the comparison stands, as it does when
        // nothing follows the name.
        if (!rest.empty() && rest.find(kAnd) == Text::npos)
            return {Condition(name, Operation::Expression, {QString::fromUtf16(rest.data(), rest.size())}),
                    m_text.size()};
        throw *failure;
    }

    Clause ReadComparison(const FieldEntry& field, std::size_t pos, bool negated) const
    {
        const OperatorSyntax* syntax = nullptr;
        // The order of the table does not matter: each operator carries its blanks, so " < "
        // cannot match the start of " <= " or " <> ".
        for (const OperatorSyntax& candidate : kOperators) {
            if (At(pos, candidate.text)) {
                syntax = &candidate;
                break;
            }
        }
        if (syntax == nullptr) {
            if (ClauseEnds(pos) || (negated && At(pos, kNotClose)))
                Fail(pos, QStringLiteral("the field %1 stands alone, which does not say its operation "
                                         "(a period, or an expression without text)")
                              .arg(Quoted(field.name)));
            Fail(pos, QStringLiteral("expected an operator after the field %1").arg(Quoted(field.name)));
        }
        std::size_t cursor = pos + syntax->text.size();
        Operation operation = syntax->operation;
        QList<QVariant> values;
        values.reserve(syntax->shape == Shape::Single ? 1 : 2);
        // After " IN ", the text "1 TO 5" stays InRange with the values 1 and 5, while " [ 1,2 ] "
        // turns the operation into OneOf. In the latter case two blanks stand before the bracket,
        // one from each piece.
        if (syntax->shape == Shape::Single) {
            cursor = ReadLiteral(field.type, cursor, values);
        } else if (syntax->shape == Shape::PairOrList && !At(cursor, kListOpen)) {
            cursor = ReadLiteral(field.type, cursor, values);
            cursor = Expect(cursor, kTo);
            cursor = ReadLiteral(field.type, cursor, values);
        } else {
            if (syntax->shape == Shape::PairOrList)
                operation = Operation::OneOf;
            cursor = ReadList(field.type, cursor, values);
        }
        // Done last, because InRange and OneOf can be told apart only after the values were looked
        // at.
        if (negated) {
            const std::optional<Operation> negation = Negated(operation);
            if (!negation)
                Fail(pos, QStringLiteral("only between, one of, starts with and like are written inside NOT ( )"));
            operation = *negation;
        }
        return {Condition(field.name, operation, std::move(values)), cursor};
    }

    std::size_t ReadList(FieldType type, std::size_t pos, QList<QVariant>& values) const
    {
        std::size_t cursor = Expect(pos, kListOpen);
        // Tested before any value is read, since ReadLiteral would take the closing bracket for a
        // bad value. The list of values then stays empty.
        if (At(cursor, kListClose))
            return cursor + kListClose.size();
        while (true) {
            cursor = ReadLiteral(type, cursor, values);
            // A comma alone separates the values, and after it another value must follow.
            if (At(cursor, u",")) {
                ++cursor;
                continue;
            }
            return Expect(cursor, kListClose);
        }
    }

    // Starts on the opening quote and returns the text without its quotes, with the position after
    // the closing one. The text "a""b" in quotes is read in two pieces: a and one quote, then b,
    // which gives a"b and the end 6.
    std::pair<QString, std::size_t> ReadQuoted(std::size_t pos) const
    {
        QString value;
        std::size_t from = pos + 1;
        while (true) {
            const std::size_t quote = m_text.find(kQuote, from);
            if (quote == Text::npos)
                Fail(pos, QStringLiteral("the quoted text has no closing quote"));
            const bool doubled = quote + 1 < m_text.size() && m_text[quote + 1] == kQuote;
            // An empty value means that no doubled quote has been met, since each one adds at
            // least a quote character. The text can then be copied in one piece; "" gives an empty
            // string.
            if (!doubled && value.isEmpty())  // the common case: no quote inside
                return {QString::fromUtf16(m_text.data() + from, static_cast<qsizetype>(quote - from)), quote + 1};
            value.append(QStringView(m_text.data() + from, static_cast<qsizetype>(quote - from)));
            if (doubled) {
                value.append(QLatin1Char('"'));  // a doubled quote is one quote of the text
                from = quote + 2;
                continue;
            }
            return {value, quote + 1};
        }
    }

    std::size_t ReadDate(std::size_t pos, Text open, QList<QVariant>& values) const
    {
        if (!At(pos, open))
            Fail(pos, QStringLiteral("expected %1...) or a quoted text")
                          .arg(QString::fromUtf16(open.data(), static_cast<qsizetype>(open.size()))));
        const std::size_t start = pos + open.size();
        // The first closing parenthesis ends the date; parentheses are not nested.
        const std::size_t close = m_text.find(u')', start);
        if (close == Text::npos)
            Fail(pos, QStringLiteral("the date has no closing parenthesis"));
        const Text inside = m_text.substr(start, close - start);
        if (!literal::IsSafeDateText(inside))
            Fail(start, QStringLiteral("the date holds what the component never writes in one"));
        // Only the inside is kept, as a text and not as a QDate: DATE (2004, 1, 31) gives "2004,
        // 1, 31", which is what valueText makes of that day, so the two compare equal.
        values.append(QString::fromUtf16(inside.data(), static_cast<qsizetype>(inside.size())));
        return close + 1;
    }

    std::size_t ReadLiteral(FieldType type, std::size_t pos, QList<QVariant>& values) const
    {
        // Comes before the tests of the type, so a quoted value is accepted for every type,
        // numbers and dates included.
        if (At(pos, Text(&kQuote, 1))) {
            auto [value, end] = ReadQuoted(pos);
            values.append(std::move(value));
            return end;
        }
        if (type == FieldType::String)
            Fail(pos, QStringLiteral("expected a quoted text, as values of string fields are written"));
        if (type == FieldType::Date)
            return ReadDate(pos, kDateOpen, values);
        if (type == FieldType::DateTime)
            return ReadDate(pos, kDateTimeOpen, values);
        std::size_t end = pos;
        // Takes the longest run of token characters. The run may be empty; the checks below judge
        // it either way.
        while (end < m_text.size() && literal::IsTokenCharacter(m_text[end]))
            ++end;
        const Text bare = m_text.substr(pos, end - pos);
        if (IsNumeric(type)) {
            if (!literal::IsPlainNumber(bare))
                Fail(pos, QStringLiteral("expected a number or a quoted text"));
        } else if (!literal::IsPlainToken(bare)) {
            Fail(pos, QStringLiteral("expected a value (letters, digits and . : + - _) or a quoted text"));
        }
        values.append(QString::fromUtf16(bare.data(), static_cast<qsizetype>(bare.size())));
        return end;
    }

    Text m_text;
    const FieldNames& m_names;
    bool m_braces;
    // Mutable because the const methods refill it for each clause, which saves an allocation; one
    // Reader must therefore not be used by two threads at once.
    mutable std::vector<FieldReference> m_candidates;  // of the clause being read
};

bool StartsInBraces(Text text)
{
    // The comparison takes one character more than kNotOpen, to include the brace. On a shorter
    // text, substr gives what there is and the comparison is false.
    return (!text.empty() && text.front() == u'{') || text.substr(0, kNotOpen.size() + 1) == u"NOT ( {";
}

}  // namespace

QList<Condition> parseFormula(QStringView text, const QList<Field>& fields)
{
    const Text view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    // An empty text means no conditions; without this test ReadAll would fail for want of a field
    // name.
    if (view.empty())
        return {};
    const FieldNames names(fields);
    const bool braces = StartsInBraces(view);
    try {
        return Reader(view, names, braces).ReadAll();
    } catch (const FormulaError& first) {
        // The first characters are only a hint, as a bare field name may itself begin with a
        // brace, so the other form gets its turn.
        try {
            return Reader(view, names, !braces).ReadAll();
        } catch (const FormulaError& second) {
            // The form that got further into the text explains its failure better; on a tie the
            // guessed form wins. The plain throw passes on the second failure, which is the one
            // being handled here.
            if (second.position() > first.position())
                throw;
            throw first;
        }
    }
}

}  // namespace movrel
