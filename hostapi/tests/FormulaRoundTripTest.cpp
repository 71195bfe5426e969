// The property of parseFormula: for random conditions of every operation
// whose text names it, on fields of every type, with values full of what
// could break a text apart (quotes, brackets, AND, braces, line breaks),
// reading the control's selection text gives the conditions back, in both
// forms.
#include "hostapi/FormulaParser.h"
#include "hostapi/Selection.h"
#include "hostapi/tests/HostApiTesting.h"

#include <gtest/gtest.h>

#include <random>

namespace movrel {
namespace {

const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new testing::HostApiEnvironment);

// One field of every type; the names hold braces, quotes, blanks and AND
// too, and none is the start of another.
QList<Field> EveryType()
{
    const char16_t* const suffixes[] = {u"",           u" {braces}",  u" \"quoted\"",
                                        u" [x] AND y", u" NOT ( z )", u"\u00e9t\u00e9"};
    QList<Field> fields;
    for (int type = 1; type <= 22; ++type) {
        const QString name = QStringLiteral("F%1").arg(type, 2, 10, QLatin1Char('0')) +
                             QString::fromUtf16(suffixes[type % std::size(suffixes)]);
        fields.append(Field(name, static_cast<FieldType>(type), 40));
    }
    return fields;
}

class Generator {
public:
    explicit Generator(unsigned seed) : m_random(seed) {}

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    template <class T, std::size_t N>
    const T& OneOf(const T (&items)[N])
    {
        return items[Below(static_cast<int>(N))];
    }

    // Text that no reader of numbers or dates takes and that is no token:
    // it always holds one piece that could end or nest a literal.
    QString Hostile()
    {
        static const char16_t* const pieces[] = {
            u"\"", u"\"\"", u"[", u"]",    u" ] ",    u" AND ", u"AND",    u"{",          u"}",      u"{F01}",
            u"\n", u"\r\n", u",", u" TO ", u"NOT ( ", u" )",    u"(",      u")",          u"DATE (", u"--",
            u"/*", u"'",    u";", u" ",    u"x",      u"7",     u"\u00fc", u"\U0001F600", u"\t"};
        static const char16_t* const breakers[] = {u"\"", u"[", u"]", u" AND ", u"{", u"}", u"\n", u"("};
        QString text;
        const int count = Below(5);
        for (int i = 0; i < count; ++i)
            text += QString::fromUtf16(OneOf(pieces));
        text.insert(Below(static_cast<int>(text.size()) + 1), QString::fromUtf16(OneOf(breakers)));
        return text;
    }

    // A value text that the component writes as a literal it reads back to
    // the same text: a plain form of the type, or a hostile text (quoted).
    QString ValueFor(FieldType type)
    {
        if (type == FieldType::String || Below(3) == 0)
            return Hostile();
        switch (type) {
        case FieldType::Int8s:
        case FieldType::Int8u:
        case FieldType::Int16s:
        case FieldType::Int16u:
        case FieldType::Int32s:
        case FieldType::Int32u:
        case FieldType::Number: {
            static const char16_t* const numbers[] = {u"0", u"-7", u"2.5", u"1e3", u".5", u"5.", u"+12", u"1E-2"};
            return QString::fromUtf16(OneOf(numbers));
        }
        case FieldType::Currency: {
            static const char16_t* const amounts[] = {u"0.000000", u"12.500000", u"-3.250000", u"1234567.000000"};
            return QString::fromUtf16(OneOf(amounts));
        }
        case FieldType::Date: {
            static const char16_t* const dates[] = {u"2004, 1, 31", u"0, 0, 0", u"1582, 10, 15", u"no date"};
            return QString::fromUtf16(OneOf(dates));
        }
        case FieldType::DateTime: {
            static const char16_t* const moments[] = {u"2004, 1, 31, 14, 5, 9", u"0, 0, 0, 0, 0, 0"};
            return QString::fromUtf16(OneOf(moments));
        }
        default: {
            static const char16_t* const tokens[] = {u"True", u"False", u"12:30:00", u"a_b.c", u"-1"};
            return QString::fromUtf16(OneOf(tokens));
        }
        }
    }

    Condition ConditionOn(const Field& field)
    {
        // Every operation whose text names it; an expression only on a
        // string field, where it is quoted (elsewhere it is formula text).
        static const Operation operations[] = {
            Operation::Equal,       Operation::NotEqual,       Operation::LessThan,  Operation::NotLessThan,
            Operation::GreaterThan, Operation::NotGreaterThan, Operation::InRange,   Operation::NotInRange,
            Operation::OneOf,       Operation::NotOneOf,       Operation::StartWith, Operation::NotStartWith,
            Operation::Like,        Operation::NotLike,        Operation::Expression};
        Operation operation = OneOf(operations);
        if (operation == Operation::Expression && field.type != FieldType::String)
            operation = Operation::Equal;
        int count = 1;
        if (operation == Operation::InRange || operation == Operation::NotInRange)
            count = 2;
        else if (operation >= Operation::OneOf && operation != Operation::Expression)
            count = Below(4);
        QList<QVariant> values;
        for (int i = 0; i < count; ++i)
            values.append(ValueFor(field.type));
        return Condition(field.name, operation, values);
    }

private:
    std::mt19937 m_random;
};

std::string Shown(const QString& text)
{
    return text.toStdString();
}

TEST(FormulaRoundTrip, ReadsBackEveryConditionTheControlWrites)
{
    const QList<Field> fields = EveryType();
    Selection selection;
    selection.setFields(fields);
    Generator generate(20261226);
    constexpr int kRounds = 400;
    for (int round = 0; round < kRounds; ++round) {
        QList<Condition> conditions;
        const int count = 1 + generate.Below(4);
        for (int i = 0; i < count; ++i)
            conditions.append(generate.ConditionOn(fields[generate.Below(static_cast<int>(fields.size()))]));
        selection.setConditions(conditions);
        for (const QString& text : {selection.formula(), selection.formulaWithoutBraces()}) {
            try {
                EXPECT_EQ(parseFormula(text, fields), conditions) << "round " << round << ": " << Shown(text);
            } catch (const FormulaError& error) {
                ADD_FAILURE() << "round " << round << ": " << error.what() << "\n" << Shown(text);
            }
        }
        if (HasFailure())
            break;
    }
}

TEST(FormulaRoundTrip, ReadsBackAnExpressionOnANumberAtTheEnd)
{
    const QList<Field> fields = EveryType();
    Selection selection;
    selection.setFields(fields);
    const QList<Condition> conditions = {Condition(fields[11].name, Operation::Equal, {QStringLiteral("a")}),
                                         Condition(fields[6].name, Operation::Expression, {QStringLiteral(">5 OR 1")})};
    selection.setConditions(conditions);
    EXPECT_EQ(parseFormula(selection.formula(), fields), conditions);
    EXPECT_EQ(parseFormula(selection.formulaWithoutBraces(), fields), conditions);
}

}  // namespace
}  // namespace movrel
