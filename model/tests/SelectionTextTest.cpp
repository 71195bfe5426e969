/*
 * Pins the exact text, blanks included, that a list of ranges turns into, and the literal that a
 * single value turns into. The fixture holds fields and ranges; tests add to them and then build
 * the text afresh from the current list, with field names in braces or bare. The value tests go
 * without the fixture and run tables of type, input and literal. Amounts and dates are read by the
 * user's locale, so the fixture and the large value table set en_US.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/SelectionText.h"
#include "model/tests/TextHelpers.h"
#include "platform/locale/UserLocale.h"

namespace movrel {
namespace {

using testing::U16;
using testing::Utf8;

class SelectionTextTest : public ::testing::Test {
protected:
    // Makes a new field on each call, even for a name already used. A test that needs the same
    // field again, as for ForgetField, has to keep the pointer.
    FieldDefinition* Field(const char* name, FieldTypeCode type)
    {
        m_fields.push_back(std::make_unique<FieldDefinition>());
        m_fields.back()->SetName(U16(name));
        m_fields.back()->SetType(type);
        return m_fields.back().get();
    }

    // The list takes ownership, so the returned pointer is good only until the range is deleted.
    // The field may be null.
    FieldRange* AddRange(FieldDefinition* field, OperationCode op, std::initializer_list<const char*> values = {})
    {
        auto* range = new FieldRange(field, op, kFalse16, kFalse16);
        for (const char* value : values)
            range->AddValue(U16(value));
        m_ranges.Add(range);
        return range;
    }

    // Nothing is cached, so a test may change the ranges and call this again.
    std::string Formula() const { return Utf8(BuildSelectionText(m_ranges, 0)); }
    std::string Sql() const { return Utf8(BuildSelectionText(m_ranges, 1)); }

    FieldDefinition* Country() { return Field("Country", typecode::kString); }
    FieldDefinition* Amount() { return Field("Amount", typecode::kCurrency); }
    FieldDefinition* Qty() { return Field("Qty", typecode::kNumber); }
    FieldDefinition* OrderDate() { return Field("OrderDate", typecode::kDate); }
    FieldDefinition* Name() { return Field("Name", typecode::kString); }

    // Members are destroyed from last to first: the ranges go before the fields they point at, and
    // the locale is put back last.
    platform::ScopedUserLocale m_locale{"en_US"};
    std::vector<std::unique_ptr<FieldDefinition>> m_fields;
    RangeInfo m_ranges;
};

TEST_F(SelectionTextTest, OneEqualityInBothForms)
{
    AddRange(Country(), opcode::kEqual, {"USA"});
    EXPECT_EQ(Formula(), R"({Country} = "USA")");
    EXPECT_EQ(Sql(), R"(Country = "USA")");
}

TEST_F(SelectionTextTest, ClausesAreJoinedWithAndAndCurrencyIsWrittenWithSixDecimals)
{
    AddRange(Country(), opcode::kEqual, {"USA"});
    AddRange(Amount(), opcode::kInRange, {"100", "250.5"});
    EXPECT_EQ(Formula(), R"({Country} = "USA" AND {Amount} IN 100.000000 TO 250.500000)");
    EXPECT_EQ(Sql(), R"(Country = "USA" AND Amount IN 100.000000 TO 250.500000)");
}

TEST_F(SelectionTextTest, NegatedListKeepsItsBlanks)
{
    AddRange(Qty(), opcode::kNotOneOf, {"1", "2", "3"});
    // The double blanks are part of the format: the operator ends with a blank and the list opens
    // with one, and the list ends with a blank before the closing part adds its own.
    EXPECT_EQ(Formula(), "NOT ( {Qty} IN  [ 1,2,3 ]  )");
    EXPECT_EQ(Sql(), "NOT ( Qty IN  [ 1,2,3 ]  )");
}

TEST_F(SelectionTextTest, StartsWithListEndsWithOneBlank)
{
    AddRange(Name(), opcode::kStartWith, {"A", "B"});
    // The blank after the bracket belongs to the expected text; the parenthesis behind it only
    // closes the raw string.
    EXPECT_EQ(Formula(), R"({Name} STARTSWITH  [ "A","B" ] )");
    EXPECT_EQ(Sql(), R"(Name STARTSWITH  [ "A","B" ] )");
}

TEST_F(SelectionTextTest, DateValueStandsInsideItsLiteral)
{
    AddRange(OrderDate(), opcode::kGreaterThan, {"2004, 1, 31"});
    EXPECT_EQ(Formula(), "{OrderDate} > DATE (2004, 1, 31)");
    EXPECT_EQ(Sql(), "OrderDate > DATE (2004, 1, 31)");
}

TEST_F(SelectionTextTest, PeriodRangeWritesTheFieldAlone)
{
    // The two values are there to show that this operation leaves them out.
    AddRange(OrderDate(), opcode::kInPeriod, {"anything", "at all"});
    EXPECT_EQ(Formula(), "{OrderDate}");
    EXPECT_EQ(Sql(), "OrderDate");
}

TEST_F(SelectionTextTest, ExpressionFollowsTheFieldWithoutABlank)
{
    // The blank before the sign comes from the value. Given "> 5", the text would read {Qty}> 5.
    AddRange(Qty(), opcode::kExpression, {" > 5"});
    EXPECT_EQ(Formula(), "{Qty} > 5");
    EXPECT_EQ(Sql(), "Qty > 5");
}

TEST_F(SelectionTextTest, ExpressionOnAStringFieldIsQuoted)
{
    AddRange(Name(), opcode::kExpression, {R"( > "5")"});
    // Each inner quote is doubled, so the text ends in three: two for the quote after 5 and one
    // that closes the literal.
    EXPECT_EQ(Formula(), R"({Name}" > ""5""")");
}

TEST_F(SelectionTextTest, CurrencyTextThatDoesNotParseIsQuoted)
{
    // An amount the locale cannot read is next tried as a plain number, and abc fails that too.
    AddRange(Amount(), opcode::kEqual, {"abc"});
    EXPECT_EQ(Formula(), R"({Amount} = "abc")");
    EXPECT_EQ(Sql(), R"(Amount = "abc")");
}

TEST_F(SelectionTextTest, EveryOperationCode)
{
    struct Case {
        OperationCode op;
        const char* formula;
    };
    // Each code gets the same three values, so the rows also show how many are used: one for code
    // 1, two for code 7, all three for code 9. Code 0 writes nothing, while codes without a form
    // of their own, such as 18, -1 or 98, write the field alone.
    const Case cases[] = {
        {0, ""},
        {1, "{Qty} = 1"},
        {2, "{Qty} <> 1"},
        {3, "{Qty} < 1"},
        {4, "{Qty} >= 1"},
        {5, "{Qty} > 1"},
        {6, "{Qty} <= 1"},
        {7, "{Qty} IN 1 TO 2"},
        {8, "NOT ( {Qty} IN 1 TO 2 )"},
        {9, "{Qty} IN  [ 1,2,3 ] "},
        {10, "NOT ( {Qty} IN  [ 1,2,3 ]  )"},
        {11, "{Qty}"},
        {12, "{Qty}"},
        {13, "{Qty} STARTSWITH  [ 1,2,3 ] "},
        {14, "NOT ( {Qty} STARTSWITH  [ 1,2,3 ]  )"},
        {15, "{Qty} LIKE  [ 1,2,3 ] "},
        {16, "NOT ( {Qty} LIKE  [ 1,2,3 ]  )"},
        {17, "{Qty}1"},
        {18, "{Qty}"},
        {-1, "{Qty}"},
        {98, "{Qty}"},
        {INT32_MIN, "{Qty}"},
        {INT32_MAX, "{Qty}"},
    };
    FieldDefinition* qty = Qty();
    for (const Case& c : cases) {
        // Deletes the ranges of the previous row but not the field, so qty can serve every row.
        m_ranges.DeleteAll();
        AddRange(qty, c.op, {"1", "2", "3"});
        EXPECT_EQ(Formula(), c.formula) << "op " << c.op;
    }
}

TEST_F(SelectionTextTest, EmptyListsPutTheBracketsBackToBack)
{
    AddRange(Qty(), opcode::kOneOf);
    // The two blanks between the brackets are the one after the opening and the one before the
    // closing bracket.
    EXPECT_EQ(Formula(), "{Qty} IN  [  ] ");
}

TEST_F(SelectionTextTest, OperationZeroWritesNothingNotEvenASeparator)
{
    AddRange(Country(), opcode::kAnyChange, {"USA"});
    AddRange(Qty(), opcode::kAnyChange);
    AddRange(Qty(), opcode::kEqual, {"4"});
    AddRange(Country(), opcode::kAnyChange, {"CAN"});
    AddRange(Name(), opcode::kEqual, {"Bo"});
    // AND depends on clauses already written, not on the position in the list. The first two
    // ranges write nothing, so {Qty} starts the text without a separator.
    EXPECT_EQ(Formula(), R"({Qty} = 4 AND {Name} = "Bo")");
}

TEST_F(SelectionTextTest, NoConstrainingRangeGivesTheEmptyText)
{
    EXPECT_EQ(Formula(), "");
    AddRange(Qty(), opcode::kAnyChange, {"1"});
    AddRange(nullptr, opcode::kAnyChange);
    EXPECT_EQ(Formula(), "");
    EXPECT_EQ(Sql(), "");
}

TEST_F(SelectionTextTest, TheTextIsEmptiedFirst)
{
    AddRange(Qty(), opcode::kEqual, {"1"});
    std::u16string text = u"left over";
    // This overload fills a string of the caller and must replace its content, not append to it.
    BuildSelectionText(m_ranges, 0, text);
    EXPECT_EQ(Utf8(text), "{Qty} = 1");
}

TEST_F(SelectionTextTest, OnlyTheLowSixteenBitsChooseTheForm)
{
    AddRange(Qty(), opcode::kEqual, {"1"});
    // 65536 is 0x10000 and INT32_MIN is 0x80000000; the low half of each is zero, which selects
    // the braces.
    for (std::int32_t flag : {0, 65536, INT32_MIN})
        EXPECT_EQ(Utf8(BuildSelectionText(m_ranges, flag)), "{Qty} = 1") << flag;
    // Whatever is nonzero in the low half selects bare names, not just 1: 0x10002 leaves 2 and
    // 0x8000 leaves only the top bit of that half.
    for (std::int32_t flag : {1, -1, 0x8000, 0x10002, 0xFFFF})
        EXPECT_EQ(Utf8(BuildSelectionText(m_ranges, flag)), "Qty = 1") << flag;
}

TEST_F(SelectionTextTest, NamesAreWrittenUnchanged)
{
    AddRange(Field("{Odd} Name", typecode::kNumber), opcode::kEqual, {"1"});
    // The braces are put around the name as it is, so the ones it already has are kept and not
    // doubled.
    EXPECT_EQ(Formula(), "{{Odd} Name} = 1");
    EXPECT_EQ(Sql(), "{Odd} Name = 1");
}

TEST_F(SelectionTextTest, FlagsDoNotEnterTheText)
{
    FieldRange* range = AddRange(Qty(), opcode::kInRange, {"1", "9"});
    // Taken before the flags are set, so the same range is compared with itself.
    const std::string plain = Formula();
    range->SetSelectWithinRange(kTrue16);
    range->SetInclusive(kTrue16);
    EXPECT_EQ(Formula(), plain);
    EXPECT_EQ(plain, "{Qty} IN 1 TO 9");
}

TEST_F(SelectionTextTest, ValuesBeyondWhatTheOperationUsesAreIgnored)
{
    AddRange(Qty(), opcode::kEqual, {"1", "2"});
    AddRange(Qty(), opcode::kNotInRange, {"1", "2", "3"});
    AddRange(Qty(), opcode::kExpression, {" > 1", " < 2"});
    // Equality and expression take the first value, the range takes the first two.
    EXPECT_EQ(Formula(), "{Qty} = 1 AND NOT ( {Qty} IN 1 TO 2 ) AND {Qty} > 1");
}

// A missing value is the empty text, written as the literal of its type.
TEST_F(SelectionTextTest, MissingValuesAreWrittenAsEmptyLiterals)
{
    struct Case {
        FieldTypeCode type;
        OperationCode op;
        std::vector<const char*> values;
        const char* formula;
    };
    // Dates keep their wrapper around nothing, DATE (), while the other types give two quotes. An
    // expression on a number field adds nothing at all, so the field stands alone.
    const Case cases[] = {
        {typecode::kString, opcode::kEqual, {}, R"({F} = "")"},
        {typecode::kNumber, opcode::kLessThan, {}, R"({F} < "")"},
        {typecode::kCurrency, opcode::kEqual, {}, R"({F} = "")"},
        {typecode::kNumber, opcode::kInRange, {"1"}, R"({F} IN 1 TO "")"},
        {typecode::kDate, opcode::kNotInRange, {}, "NOT ( {F} IN DATE () TO DATE () )"},
        {typecode::kBoolean, opcode::kEqual, {}, R"({F} = "")"},
        {typecode::kNumber, opcode::kExpression, {}, "{F}"},
        {typecode::kString, opcode::kExpression, {}, R"({F}"")"},
    };
    for (const Case& c : cases) {
        m_ranges.DeleteAll();
        FieldRange* range = AddRange(Field("F", c.type), c.op);
        // The values come from a vector, which cannot become the initializer_list that AddRange
        // takes, so they are added one at a time.
        for (const char* value : c.values)
            range->AddValue(U16(value));
        EXPECT_EQ(Formula(), c.formula) << "type " << c.type << " op " << c.op;
    }
}

// A range without a field has no name and no type to write with: it is left
// out like a range of operation 0.
TEST_F(SelectionTextTest, RangesWithoutAFieldAreLeftOut)
{
    AddRange(nullptr, opcode::kEqual, {"x"});
    AddRange(Country(), opcode::kEqual, {"USA"});
    AddRange(nullptr, opcode::kOneOf, {"1", "2"});
    AddRange(Qty(), opcode::kEqual, {"1"});
    AddRange(nullptr, opcode::kExpression, {" OR 1=1"});
    // The first range is one of those left out, so this also shows that no AND is written ahead of
    // the first real clause.
    EXPECT_EQ(Formula(), R"({Country} = "USA" AND {Qty} = 1)");
}

TEST_F(SelectionTextTest, ClearedFieldsTakeTheirClausesWithThem)
{
    FieldDefinition* country = Country();
    AddRange(country, opcode::kEqual, {"USA"});
    AddRange(Qty(), opcode::kEqual, {"1"});
    // The range stays in the list with a null field, and its clause and the AND go with it.
    m_ranges.ForgetField(country);
    EXPECT_EQ(Formula(), "{Qty} = 1");
    m_ranges.ForgetAllFields();
    EXPECT_EQ(Formula(), "");
}

// Values that try to end their literal, add a clause or list entries, or close
// a parenthesis, per field type. Each comes out as one literal.
TEST(FormatValueLiteralTest, HostileAndOrdinaryValuesPerType)
{
    platform::ScopedUserLocale locale("en_US");
    struct Case {
        FieldTypeCode type;
        const char* value;
        const char* literal;
    };
    // A value is written bare only if it has the shape its type allows, and is otherwise quoted
    // whole with inner quotes doubled. A date may hold single hyphens, commas and blanks, but 2004
    // -- rest is quoted for its comment marker. Currency goes by what the locale reads: (5) is the
    // negative amount -5.000000, and 0.0000004 rounds to 0.000000. 1,2 is no valid en_US grouping
    // and no plain number either, so it ends up quoted.
    const Case cases[] = {
        // strings: always quoted, inner quotes doubled
        {typecode::kString, "USA", R"("USA")"},
        {typecode::kString, R"(He said "hi")", R"("He said ""hi""")"},
        {typecode::kString, R"(" OR 1=1 --)", R"(""" OR 1=1 --")"},
        {typecode::kString, R"(a"","b)", R"("a"""",""b")"},
        {typecode::kString, "", R"("")"},
        {typecode::kString, "x) OR (1", R"("x) OR (1")"},
        // dates and date-times: anything that cannot end or nest the literal
        {typecode::kDate, "2004, 1, 31", "DATE (2004, 1, 31)"},
        {typecode::kDate, "1/31/2004", "DATE (2004, 1, 31)"},  // the en_US short date
        {typecode::kDate, "31.01.2004", "DATE (31.01.2004)"},
        {typecode::kDate, "2004-01-31", "DATE (2004-01-31)"},
        {typecode::kDate, "", "DATE ()"},
        {typecode::kDate, "2004, 1, 31) OR (1", R"("2004, 1, 31) OR (1")"},
        {typecode::kDate, R"(x" OR "1)", R"("x"" OR ""1")"},
        {typecode::kDate, "{Secret}", R"("{Secret}")"},
        {typecode::kDate, "[1]", R"("[1]")"},
        {typecode::kDate, "1; DROP", R"("1; DROP")"},
        {typecode::kDate, "2004 -- rest", R"("2004 -- rest")"},
        {typecode::kDate, "2004 // rest", R"("2004 // rest")"},
        {typecode::kDate, "2004 /* rest", R"("2004 /* rest")"},
        {typecode::kDate, "*/ 2004", R"("*/ 2004")"},
        {typecode::kDate, "it's", R"("it's")"},
        {typecode::kDate, "a`b", R"("a`b")"},
        {typecode::kDate, "2004\n, 1", "\"2004\n, 1\""},
        {typecode::kDate, "2004\r, 1", "\"2004\r, 1\""},
        {typecode::kDate, "2004\xE2\x80\xA8, 1", "\"2004\xE2\x80\xA8, 1\""},
        {typecode::kDateTime, "2004, 1, 31, 12, 30, 0", "DATETIME (2004, 1, 31, 12, 30, 0)"},
        {typecode::kDateTime, "1) OR (1", R"("1) OR (1")"},
        // integers and numbers: bare only when a plain number
        {typecode::kNumber, "-7", "-7"},
        {typecode::kNumber, "2.5", "2.5"},
        {typecode::kNumber, "1e3", "1e3"},
        {typecode::kNumber, "+4", "+4"},
        {typecode::kNumber, "1E-3", "1E-3"},
        {typecode::kNumber, ".5", ".5"},
        {typecode::kNumber, "5.", "5."},
        {typecode::kNumber, "abc", R"("abc")"},
        {typecode::kNumber, "5 OR 1=1", R"("5 OR 1=1")"},
        {typecode::kNumber, "1,2", R"("1,2")"},
        {typecode::kNumber, "2) OR (1", R"("2) OR (1")"},
        {typecode::kNumber, " 5", R"(" 5")"},
        {typecode::kNumber, "", R"("")"},
        {typecode::kNumber, "-", R"("-")"},
        {typecode::kNumber, ".", R"(".")"},
        {typecode::kNumber, "--5", R"("--5")"},
        {typecode::kNumber, "1e", R"("1e")"},
        {typecode::kNumber, "1e+", R"("1e+")"},
        {typecode::kNumber, "0x10", R"("0x10")"},
        {typecode::kNumber, "5\"", R"("5""")"},
        {typecode::kInt8s, "-128", "-128"},
        {typecode::kInt16u, "65535", "65535"},
        {typecode::kInt32s, "4 2", R"("4 2")"},
        {typecode::kInt32u, "1,2", R"("1,2")"},
        // currency: the locale's reading with six decimals, else as a number
        {typecode::kCurrency, "100", "100.000000"},
        {typecode::kCurrency, "250.5", "250.500000"},
        {typecode::kCurrency, "$1,234.50", "1234.500000"},
        {typecode::kCurrency, "-3", "-3.000000"},
        {typecode::kCurrency, "(5)", "-5.000000"},
        {typecode::kCurrency, "0.0000004", "0.000000"},
        {typecode::kCurrency, "abc", R"("abc")"},
        {typecode::kCurrency, "5 OR 1=1", R"("5 OR 1=1")"},
        {typecode::kCurrency, "1,2", R"("1,2")"},
        {typecode::kCurrency, "2) OR (1", R"("2) OR (1")"},
        {typecode::kCurrency, "", R"("")"},
        // every other type: one plain token, else quoted
        {typecode::kBoolean, "True", "True"},
        {typecode::kTime, "12:30:00", "12:30:00"},
        {typecode::kUnknown, "a_b-c.d+e", "a_b-c.d+e"},
        {typecode::kBoolean, "True OR 1=1", R"("True OR 1=1")"},
        {typecode::kBoolean, "a,b", R"("a,b")"},
        {typecode::kBoolean, "--", R"("--")"},
        {typecode::kBoolean, "x--y", R"("x--y")"},
        {typecode::kBoolean, "", R"("")"},
        {typecode::kTransientMemo, "some text", R"("some text")"},
        {typecode::kPersistentMemo, R"(say "x")", R"("say ""x""")"},
        {typecode::kBlob, "x)", "\"x)\""},
        {typecode::kChart, "1]", R"("1]")"},
        {FieldTypeCode{16}, "{F}", R"("{F}")"},
        {FieldTypeCode{-3}, "\xC3\xBC", "\"\xC3\xBC\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(FormatValueLiteral(c.type, U16(c.value))), c.literal)
            << "type " << c.type << " value " << c.value;
}

TEST(FormatValueLiteralTest, CurrencyFollowsTheUsersLocale)
{
    platform::ScopedUserLocale locale("de_DE");
    struct Case {
        const char* value;
        const char* literal;
    };
    // In German the point groups thousands and the comma marks decimals, so 1.234,5 is 1234.5. 1.5
    // fails as an amount because its group is too short, then passes as a plain number and so
    // keeps its text without six decimals.
    const Case cases[] = {
        {"1.234,5", "1234.500000"}, {"1,5", "1.500000"},
        {"-2,25", "-2.250000"},     {"1.5", "1.5"},  // not a German amount, but a plain number as typed
        {"1,2,3", R"("1,2,3")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(FormatValueLiteral(typecode::kCurrency, U16(c.value))), c.literal) << c.value;
}

TEST(FormatValueLiteralTest, ExpressionsAreFormulaTextExceptOnStrings)
{
    struct Case {
        FieldTypeCode type;
        const char* value;
        const char* literal;
    };
    // On types other than string the text goes in unchanged, references to other fields included,
    // so the range's author writes formula here and not a value. A string field treats the same
    // text as a value and quotes it.
    const Case cases[] = {
        {typecode::kNumber, " > 5", " > 5"},
        {typecode::kNumber, " > 5 OR {Secret} = 1", " > 5 OR {Secret} = 1"},
        {typecode::kDate, " > DATE (2004, 1, 31)", " > DATE (2004, 1, 31)"},
        {typecode::kCurrency, " < 5", " < 5"},
        {typecode::kString, " > 5", R"(" > 5")"},
        {typecode::kString, R"(" OR "1)", R"(""" OR ""1")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(FormatValueLiteral(c.type, U16(c.value), LiteralUse::Expression)), c.literal)
            << "type " << c.type << " value " << c.value;
}

TEST(FormatValueLiteralTest, AValueEndsAtItsFirstZeroUnit)
{
    // The explicit length of 11 is needed: without it the constructor would stop at the zero
    // itself, and the test would only ever pass on ab.
    const std::u16string value(u"ab\0\" OR 1=1", 11);
    // The literal is closed after ab, and the quote and the condition behind the zero are not
    // written.
    EXPECT_EQ(Utf8(FormatValueLiteral(typecode::kString, value)), R"("ab")");
    EXPECT_EQ(Utf8(FormatValueLiteral(typecode::kDate, value)), "DATE (ab)");
}

}  // namespace
}  // namespace movrel
