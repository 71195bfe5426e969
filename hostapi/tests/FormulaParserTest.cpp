// parseFormula on texts as the component writes them, in both forms, and
// the texts it refuses, with where and why.
#include "hostapi/Error.h"
#include "hostapi/FormulaParser.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <limits>

namespace movrel {
namespace {

// Runs parseFormula over two tables, one of texts with the conditions they must give and one of
// texts it must refuse, all against this one field list. The types matter as much as the names,
// because the type of the named field decides which literals are accepted after it. The last name
// holds blanks and braces, so a name can't be cut at the first blank or closing brace. The tests
// after the tables use fields of their own, or check the two things the tables rest on: equality
// of conditions and the text form of values.
const QList<Field> kFields = {
    {QStringLiteral("Country"), FieldType::String, 20},
    {QStringLiteral("Amount"), FieldType::Currency},
    {QStringLiteral("Qty"), FieldType::Number},
    {QStringLiteral("OrderDate"), FieldType::Date},
    {QStringLiteral("Stamp"), FieldType::DateTime},
    {QStringLiteral("Paid"), FieldType::Boolean},
    {QStringLiteral("Ship To {x}"), FieldType::String, 40},
};

// One text and the conditions it must give, in the order they stand in the text. The empty text
// gives an empty list and is no error.
struct ReadCase {
    const char16_t* text;
    QList<Condition> expected;
};

class ReadsWhatTheComponentWrites : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadsWhatTheComponentWrites, IntoItsConditions)
{
    const ReadCase& c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    // Condition compares its values by their text, so the table can give numbers and dates as the
    // strings that stand in the formula.
    EXPECT_EQ(parseFormula(text, kFields), c.expected) << text.toStdString();
}

// Shortens the tables: field names and values are written as UTF-16 literals and become QStrings
// here.
QString S(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Quotes hide everything that looks like structure: in "a AND {Qty} = 1" the AND splits nothing,
// and the bracket in "x)" doesn't close the NOT. A doubled quote inside a literal gives one quote,
// and DATE () gives an empty value text. The contents of DATE ( ) are kept as they stand, so the
// value is "2004, 1, 31". A rest that is more than one comparison becomes an Expression holding
// all that follows the field name, leading blank included: {Qty} = 5 OR 1=1 gives " = 5 OR 1=1".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadsWhatTheComponentWrites,
    ::testing::Values(
        ReadCase{u"", {}}, ReadCase{u"{Country} = \"USA\"", {{S(u"Country"), Operation::Equal, {S(u"USA")}}}},
        ReadCase{u"Country = \"USA\" AND Amount IN 100.000000 TO 250.500000",
                 {{S(u"Country"), Operation::Equal, {S(u"USA")}},
                  {S(u"Amount"), Operation::InRange, {S(u"100.000000"), S(u"250.500000")}}}},
        ReadCase{u"NOT ( {Qty} IN  [ 1,2,3 ]  )", {{S(u"Qty"), Operation::NotOneOf, {S(u"1"), S(u"2"), S(u"3")}}}},
        ReadCase{u"{Country} STARTSWITH  [ \"A\",\"B\" ] ",
                 {{S(u"Country"), Operation::StartWith, {S(u"A"), S(u"B")}}}},
        ReadCase{u"NOT ( Country LIKE  [ \"A*\" ]  )", {{S(u"Country"), Operation::NotLike, {S(u"A*")}}}},
        ReadCase{u"{OrderDate} > DATE (2004, 1, 31)", {{S(u"OrderDate"), Operation::GreaterThan, {S(u"2004, 1, 31")}}}},
        ReadCase{u"{Stamp} <= DATETIME (2004, 1, 31, 14, 5, 9)",
                 {{S(u"Stamp"), Operation::NotGreaterThan, {S(u"2004, 1, 31, 14, 5, 9")}}}},
        ReadCase{u"NOT ( {OrderDate} IN DATE () TO \"x)\" )",
                 {{S(u"OrderDate"), Operation::NotInRange, {S(u""), S(u"x)")}}}},
        ReadCase{u"{Paid} <> True", {{S(u"Paid"), Operation::NotEqual, {S(u"True")}}}},
        ReadCase{u"{Amount} = \"abc\"", {{S(u"Amount"), Operation::Equal, {S(u"abc")}}}},
        ReadCase{u"{Country} = \"He said \"\"hi\"\"\"", {{S(u"Country"), Operation::Equal, {S(u"He said \"hi\"")}}}},
        ReadCase{u"{Country} = \"a AND {Qty} = 1\" AND {Qty} >= -1e3",
                 {{S(u"Country"), Operation::Equal, {S(u"a AND {Qty} = 1")}},
                  {S(u"Qty"), Operation::NotLessThan, {S(u"-1e3")}}}},
        ReadCase{u"{Country} IN  [  ] ", {{S(u"Country"), Operation::OneOf, {}}}},
        ReadCase{u"{Ship To {x}} < \"M\"", {{S(u"Ship To {x}"), Operation::LessThan, {S(u"M")}}}},
        ReadCase{u"Ship To {x} < \"M\"", {{S(u"Ship To {x}"), Operation::LessThan, {S(u"M")}}}},
        // An expression on a string field is quoted; on another type it is
        // the formula text itself, read as a comparison where it is one.
        ReadCase{u"{Country}\" > 5\"", {{S(u"Country"), Operation::Expression, {S(u" > 5")}}}},
        ReadCase{u"{Qty} > 5", {{S(u"Qty"), Operation::GreaterThan, {S(u"5")}}}},
        ReadCase{u"{Country} = \"x\" AND {Qty}>5 OR {Qty} < 2",
                 {{S(u"Country"), Operation::Equal, {S(u"x")}},
                  {S(u"Qty"), Operation::Expression, {S(u">5 OR {Qty} < 2")}}}},
        ReadCase{u"{Qty} = 5 OR 1=1", {{S(u"Qty"), Operation::Expression, {S(u" = 5 OR 1=1")}}}}));

struct RefusalCase {
    const char16_t* text;
    // Counted from 0 in the text. In {Country} = USA the name takes 0 to 8, the operator stands at
    // 10 and the unquoted value starts at 12.
    int position;
    const char* reason;  // a part of the reason
};

class RefusesWhatItCannotRead : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusesWhatItCannotRead, WithPositionAndReason)
{
    const RefusalCase& c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    try {
        const QList<Condition> read = parseFormula(text, kFields);
        // Without this a text that is read after all would pass the test, since the checks stand
        // only in the handler.
        ADD_FAILURE() << text.toStdString() << " was read into " << read.size() << " conditions";
    } catch (const FormulaError& error) {
        EXPECT_EQ(error.position(), c.position) << text.toStdString() << ": " << error.what();
        EXPECT_TRUE(error.reason().contains(QLatin1String(c.reason))) << error.reason().toStdString();
        // The HRESULT is signed and has its top bit set, so it is cast to compare with the
        // unsigned constant, which is E_INVALIDARG.
        EXPECT_EQ(static_cast<quint32>(error.hresult()), 0x80070057u);
    }
}

// The position is where reading could not go on, which may be the end of the text: {OrderDate} is
// 11 characters long and is refused at 11. A missing closing quote is reported at the opening one,
// at 12. A bad DATE is reported at the first character after its bracket, 20, and not at the
// semicolon. Equal inside NOT is refused at 15, just behind the field name, as inequality has its
// own operator <>. Blanks count too: two of them before AND are refused at 15, where the literal
// ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusesWhatItCannotRead,
    ::testing::Values(RefusalCase{u"{Nope} = 1", 0, "name of a field"}, RefusalCase{u"Nope = 1", 0, "name of a field"},
                      RefusalCase{u"{OrderDate}", 11, "stands alone"},
                      RefusalCase{u"{Country} = \"A\" AND {OrderDate}", 31, "stands alone"},
                      RefusalCase{u"{Country} = USA", 12, "quoted"},
                      RefusalCase{u"{Country} = \"USA", 12, "closing quote"},
                      RefusalCase{u"NOT ( {Country} = \"A\" )", 15, "inside NOT"},
                      RefusalCase{u"{Country} = \"A\"  AND {Qty} = 1", 15, "AND"},
                      RefusalCase{u"{Country} = \"A\" AND ", 20, "name of a field"},
                      RefusalCase{u"{OrderDate} = DATE (2004; 1) AND {Qty} = 1", 20, "never writes"},
                      RefusalCase{u"{OrderDate} = 2004 AND {Qty} = 1", 14, "DATE ("},
                      RefusalCase{u"{Country}={Qty}", 9, "operator"},
                      RefusalCase{u"{Country} IN  [ \"A\";\"B\" ] ", 19, "\" ] \""}));

TEST(ParseFormula, RefusesATextThatFitsTwoFields)
{
    // {A}B} can be the field A followed by the text B} = 1, or the field A}B followed by = 1. Both
    // are numbers, where free text after the name can be an expression, so neither reading wins
    // and the position is that of the name, 0.
    const QList<Field> fields = {{QStringLiteral("A"), FieldType::Number}, {QStringLiteral("A}B"), FieldType::Number}};
    try {
        parseFormula(u"{A}B} = 1", fields);
        ADD_FAILURE() << "read";
    } catch (const FormulaError& error) {
        EXPECT_EQ(error.position(), 0);
        EXPECT_TRUE(error.reason().contains(QLatin1String("fits the fields"))) << error.reason().toStdString();
    }
}

TEST(ParseFormula, TakesTheFirstFieldOfANameForItsType)
{
    // Two fields share a name and differ in type. The quoted 5 is read and the bare 5 refused,
    // which is the rule for a string; had the second field counted, the bare 5 would have been
    // read as a number.
    const QList<Field> fields = {{QStringLiteral("X"), FieldType::String}, {QStringLiteral("X"), FieldType::Number}};
    EXPECT_EQ(parseFormula(u"{X} = \"5\"", fields), QList<Condition>({{QStringLiteral("X"), Operation::Equal, {5}}}));
    EXPECT_THROW(parseFormula(u"{X} = 5", fields), FormulaError);
}

// The number 5 equals the string "5" because the value texts are compared. The operation must
// match too, and so must the case of the field name. The expected lists of the other tests depend
// on this.
TEST(Condition, ComparesValueTexts)
{
    EXPECT_EQ(Condition(QStringLiteral("Qty"), Operation::Equal, {5}),
              Condition(QStringLiteral("Qty"), Operation::Equal, {QStringLiteral("5")}));
    EXPECT_NE(Condition(QStringLiteral("Qty"), Operation::Equal, {5}),
              Condition(QStringLiteral("Qty"), Operation::NotEqual, {5}));
    EXPECT_NE(Condition(QStringLiteral("Qty"), Operation::Equal, {5}),
              Condition(QStringLiteral("qty"), Operation::Equal, {5}));
}

struct TextCase {
    QVariant value;
    // Empty for a value that has no text form, which is not the same as an empty text.
    std::optional<QString> text;
};

TEST(ValueText, IsTheFormTheComponentReads)
{
    // The integer 9007199254740993 is 2^53 + 1, which a double can't hold, so it shows that
    // integers don't pass through one. The half second of the QDateTime is dropped, and a QTime
    // gets its seconds even when they are zero. An invalid QVariant, a null date, infinity and a
    // string list have no text.
    const TextCase cases[] = {
        {QStringLiteral("a \"b\""), QStringLiteral("a \"b\"")},
        {true, QStringLiteral("True")},
        {-7, QStringLiteral("-7")},
        {Q_INT64_C(9007199254740993), QStringLiteral("9007199254740993")},
        {2.5, QStringLiteral("2.5")},
        {0.1, QStringLiteral("0.1")},
        {1e21, QStringLiteral("1e+21")},
        {QDate(2004, 1, 31), QStringLiteral("2004, 1, 31")},
        {QDateTime(QDate(2004, 1, 31), QTime(14, 5, 9, 500)), QStringLiteral("2004, 1, 31, 14, 5, 9")},
        {QTime(12, 30), QStringLiteral("12:30:00")},
        {QVariant(), std::nullopt},
        {QDate(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {QVariant::fromValue(QStringList{QStringLiteral("x")}), std::nullopt},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(valueText(c.value), c.text) << c.value.typeName();
}

}  // namespace
}  // namespace movrel
