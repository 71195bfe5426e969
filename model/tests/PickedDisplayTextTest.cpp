// The dialog stores the display text of a picked browse value as the range's
// value. These tests pick every kind of browse value through its display text
// and check that the selection text compares with the value itself.
#include <gtest/gtest.h>

#include <QLocale>

#include <charconv>
#include <climits>
#include <optional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/Calendar.h"
#include "model/DisplayText.h"
#include "model/SelectionText.h"
#include "model/tests/TextHelpers.h"
#include "platform/locale/UserLocale.h"

namespace movrel {
namespace {

using platform::ScopedUserLocale;
using testing::U16;
using testing::Utf8;

// Pairs a stored value with the literal that its display text has to lead to. The type is kept
// beside the block because it is needed again to format and read the block.
struct BrowseCase {
    FieldTypeCode type;
    BrowseValueBlock block;
    const char* literal;  // of the value itself
};

// The result is dereferenced unchecked, so the type has to be one that FromInteger makes a block
// for.
BrowseValueBlock Integer(FieldTypeCode type, std::int32_t value)
{
    return *BrowseValueBlock::FromInteger(type, value);
}

BrowseValueBlock Double(FieldTypeCode type, double value)
{
    return *BrowseValueBlock::FromDouble(type, value);
}

BrowseValueBlock Date(std::int16_t year, std::uint16_t month, std::uint16_t day)
{
    return BrowseValueBlock::FromDayNumber(DayNumberFromDate(year, month, day));
}

// The seconds count from midnight: 14 * 3600 + 5 * 60 + 9 is 50709, or 14:05:09. They are not
// limited to one day, and the table uses 90000 to get an hour of 25.
BrowseValueBlock DateTime(std::int16_t year, std::uint16_t month, std::uint16_t day, std::int32_t seconds)
{
    return BrowseValueBlock::FromDateTime(DayNumberFromDate(year, month, day), seconds);
}

BrowseValueBlock Text(std::u16string_view text)
{
    return BrowseValueBlock::FromText(text, 40);
}

// "{F} = " and the literal that picking the value's display text gives.
std::string PickedClause(FieldTypeCode type, const BrowseValueBlock& block)
{
    // The display text is written in the locale the caller has pinned and read back in that same
    // locale by BuildSelectionText, so the pin has to last for the whole call.
    std::u16string display;
    FormatFieldValue(type, &block, display);
    // Declared before the ranges because the range keeps a pointer to it. Locals are destroyed in
    // reverse order, so the field outlives the range that refers to it.
    FieldDefinition field;
    field.SetName(u"F");
    field.SetType(type);
    RangeInfo ranges;
    auto* range = new FieldRange(&field, opcode::kEqual, kFalse16, kFalse16);
    range->AddValue(display);
    ranges.Add(range);
    return Utf8(BuildSelectionText(ranges, 0));
}

// Numbers are shown with two decimals, so only values that two decimals
// show exactly come back as themselves.
const std::vector<BrowseCase>& BrowseValues()
{
    // Built on the first call and shared by the runs for the other locales, so the rows hold
    // values and not locale-dependent numbers or dates as text. The type decides how stored bits
    // read: 255 gives -1 as kInt8s but 255 as kInt8u, while -1 as kInt32u is still expected as -1.
    // Currency is written with six decimals. Dates up to 4 October 1582 are Julian and the next
    // day is 15 October, which is why 29 February 1500 exists. A null day number gives zeros
    // throughout, even when 7 seconds are stored with it.
    static const std::vector<BrowseCase> cases = {
        {typecode::kInt8s, Integer(typecode::kInt8s, 255), "-1"},
        {typecode::kInt8s, Integer(typecode::kInt8s, 127), "127"},
        {typecode::kInt8u, Integer(typecode::kInt8u, 255), "255"},
        {typecode::kInt16s, Integer(typecode::kInt16s, -32768), "-32768"},
        {typecode::kInt16u, Integer(typecode::kInt16u, 65535), "65535"},
        {typecode::kInt32s, Integer(typecode::kInt32s, INT32_MIN), "-2147483648"},
        {typecode::kInt32s, Integer(typecode::kInt32s, 1234567), "1234567"},
        {typecode::kInt32u, Integer(typecode::kInt32u, -1), "-1"},
        {typecode::kNumber, Double(typecode::kNumber, 0), "0"},
        {typecode::kNumber, Double(typecode::kNumber, 0.5), "0.5"},
        {typecode::kNumber, Double(typecode::kNumber, -0.25), "-0.25"},
        {typecode::kNumber, Double(typecode::kNumber, 7), "7"},
        {typecode::kNumber, Double(typecode::kNumber, 1234.5), "1234.5"},
        {typecode::kNumber, Double(typecode::kNumber, -1234567.89), "-1234567.89"},
        {typecode::kNumber, Double(typecode::kNumber, 1e15), "1000000000000000"},
        {typecode::kNumber, Double(typecode::kNumber, 12345678901234.6), "12345678901234.6"},
        {typecode::kCurrency, Double(typecode::kCurrency, 0), "0.000000"},
        {typecode::kCurrency, Double(typecode::kCurrency, 0.25), "0.250000"},
        {typecode::kCurrency, Double(typecode::kCurrency, 1234.5), "1234.500000"},
        {typecode::kCurrency, Double(typecode::kCurrency, -1234567.89), "-1234567.890000"},
        {typecode::kString, Text(u"USA"), R"("USA")"},
        {typecode::kString, Text(u"O\"Brien"), R"("O""Brien")"},
        {typecode::kString, Text(u"1,234.50"), R"("1,234.50")"},
        {typecode::kString, Text(u"1/31/2004"), R"("1/31/2004")"},
        {typecode::kDate, Date(2004, 1, 31), "DATE (2004, 1, 31)"},
        {typecode::kDate, Date(2004, 1, 2), "DATE (2004, 1, 2)"},
        {typecode::kDate, Date(2004, 2, 1), "DATE (2004, 2, 1)"},
        {typecode::kDate, Date(2024, 2, 29), "DATE (2024, 2, 29)"},
        {typecode::kDate, Date(1899, 12, 30), "DATE (1899, 12, 30)"},
        {typecode::kDate, Date(1500, 2, 29), "DATE (1500, 2, 29)"},  // Julian
        {typecode::kDate, Date(1582, 10, 4), "DATE (1582, 10, 4)"},
        {typecode::kDate, Date(1582, 10, 15), "DATE (1582, 10, 15)"},
        {typecode::kDate, Date(1, 1, 1), "DATE (1, 1, 1)"},
        {typecode::kDate, Date(-44, 3, 15), "DATE (-44, 3, 15)"},
        {typecode::kDate, Date(-4713, 1, 1), "DATE (-4713, 1, 1)"},
        {typecode::kDate, Date(9999, 12, 31), "DATE (9999, 12, 31)"},
        {typecode::kDate, BrowseValueBlock::FromDayNumber(kNullDayNumber), "DATE (0, 0, 0)"},
        {typecode::kDateTime, DateTime(2004, 1, 31, 14 * 3600 + 5 * 60 + 9), "DATETIME (2004, 1, 31, 14, 5, 9)"},
        {typecode::kDateTime, DateTime(2004, 1, 31, 0), "DATETIME (2004, 1, 31, 0, 0, 0)"},
        {typecode::kDateTime, DateTime(2004, 1, 31, 12 * 3600), "DATETIME (2004, 1, 31, 12, 0, 0)"},
        {typecode::kDateTime, DateTime(2004, 2, 1, 86399), "DATETIME (2004, 2, 1, 23, 59, 59)"},
        {typecode::kDateTime, DateTime(1500, 2, 29, 61), "DATETIME (1500, 2, 29, 0, 1, 1)"},
        {typecode::kDateTime, DateTime(-44, 3, 15, 3600), "DATETIME (-44, 3, 15, 1, 0, 0)"},
        // An hour of 25 is shown as plain numbers, which stay as they are.
        {typecode::kDateTime, DateTime(2004, 1, 31, 90000), "DATETIME (2004, 1, 31, 25, 0, 0)"},
        {typecode::kDateTime, BrowseValueBlock::FromDateTime(kNullDayNumber, 7), "DATETIME (0, 0, 0, 0, 0, 0)"},
    };
    return cases;
}

// Uses from_chars because it ignores the locale: a literal needs a decimal point whichever locale
// is pinned. The whole text must be consumed, so "0.50" gives 0.5, while "1,234" stops at the
// comma and gives nothing.
std::optional<double> BareNumber(std::string_view literal)
{
    double value = 0;
    const auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    if (error != std::errc() || end != literal.data() + literal.size())
        return std::nullopt;
    return value;
}

// A number's display text that is a plain number already ("0.50" in en_US)
// stays as it is: any bare literal of the same value will do.
bool IsLiteralOfTheValue(FieldTypeCode type, const std::string& clause, const char* literal)
{
    const std::string head = "{F} = ";
    if (clause.compare(0, head.size(), head) != 0)
        return false;
    const std::string written = clause.substr(head.size());
    // Codes from kInt8s to kNumber are compared by value, so "0.50" matches "0.5". For other types
    // the spelling counts, including quotes, spaces and trailing zeros, and the text must match
    // exactly.
    if (type < typecode::kInt8s || type > typecode::kNumber)
        return written == literal;
    const std::optional<double> value = BareNumber(written);
    // The first test matters because two empty optionals compare equal: without it, a quoted text
    // would pass if the expected literal were not a number either.
    return value && value == BareNumber(literal);
}

// The parameter is the name of the locale, which each TEST_P pins for itself. The plain TESTs
// below share the suite name but not this fixture, and they choose their own locales.
class PickedDisplayTextTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PickedDisplayTextTest, GivesTheLiteralOfTheValueItself)
{
    ScopedUserLocale pin(GetParam());
    for (const BrowseCase& c : BrowseValues()) {
        const std::string clause = PickedClause(c.type, c.block);
        EXPECT_TRUE(IsLiteralOfTheValue(c.type, clause, c.literal))
            << GetParam() << " type " << c.type << ": " << clause << " for " << c.literal;
    }
}

// Builds the expected literal straight from the day number and seconds, without going through any
// display text, so it does not depend on the locale. Parts are not padded: 31 January 2004 with
// 50709 seconds gives "DATETIME (2004, 1, 31, 14, 5, 9)". Without a time, the seconds are ignored.
std::string DateLiteral(const char* open, std::int32_t dayNumber, std::int32_t seconds, bool withTime)
{
    const CalendarDate date = DateFromDayNumber(dayNumber);
    std::string literal = std::string(open) + " (" + std::to_string(date.year) + ", " + std::to_string(date.month) +
                          ", " + std::to_string(date.day);
    if (withTime) {
        const TimeOfDay time = TimeFromSeconds(seconds);
        literal +=
            ", " + std::to_string(time.hour) + ", " + std::to_string(time.minute) + ", " + std::to_string(time.second);
    }
    return literal + ")";
}

TEST_P(PickedDisplayTextTest, RandomValuesComeBack)
{
    ScopedUserLocale pin(GetParam());
    // A fixed seed lets a failing run be repeated, and the messages print it. The generator's
    // sequence is set by the standard, but the distributions may map it to different values in
    // another standard library.
    const unsigned seed = 20040131;
    std::mt19937 random(seed);
    // Drawing whole cents and dividing by 100 gives amounts up to 1e12 either way that two
    // decimals show exactly. At that size neighbouring doubles are about 0.0001 apart, so the two
    // decimals still identify one double and the check can ask for equality.
    std::uniform_int_distribution<std::int64_t> cents(-100000000000000, 100000000000000);
    std::uniform_int_distribution<std::int32_t> days(0, 5000000);
    // 86399 is 23:59:59, so random times stay within one day and the 25-hour form cannot turn up
    // here.
    std::uniform_int_distribution<std::int32_t> seconds(0, 86399);
    for (int i = 0; i < 2000; ++i) {
        const double number = static_cast<double>(cents(random)) / 100;
        const std::string clause = PickedClause(typecode::kNumber, Double(typecode::kNumber, number));
        // 6 is the length of "{F} = ", the head in front of the literal.
        const std::optional<double> written = BareNumber(clause.substr(6));
        ASSERT_TRUE(written && *written == number) << clause << " for " << number << ", seed " << seed;
        const std::int32_t day = days(random);
        const std::int32_t second = seconds(random);
        ASSERT_EQ(PickedClause(typecode::kDate, BrowseValueBlock::FromDayNumber(day)),
                  "{F} = " + DateLiteral("DATE", day, 0, false))
            << "day " << day << ", seed " << seed;
        ASSERT_EQ(PickedClause(typecode::kDateTime, BrowseValueBlock::FromDateTime(day, second)),
                  "{F} = " + DateLiteral("DATETIME", day, second, true))
            << "day " << day << " second " << second << ", seed " << seed;
    }
}

// The three differ in what a wrong reading would mix up: en_US puts the month first and groups
// with commas, de_DE puts the day first and groups with points, and fr_FR puts the day first and
// groups with a space.
INSTANTIATE_TEST_SUITE_P(Locales, PickedDisplayTextTest, ::testing::Values("en_US", "de_DE", "fr_FR"));

// The text goes through U16 before it is formatted, and the result is compared with the literal
// character by character, unlike the numbers in BrowseCase.
struct TypedCase {
    const char* locale;
    FieldTypeCode type;
    const char* text;
    const char* literal;
};

// Texts typed or picked: the locale decides what a text means, and a text
// that does not read in it stays as it is.
TEST(PickedDisplayTextTest, TheLocaleDecidesWhatATextMeans)
{
    // Being a plain number comes before the locale's reading: "1.234" stays as it is in de_DE
    // although the point groups digits there, while "1.234.567" is not plain and becomes 1234567.
    // A date that does not read is kept raw inside the parentheses, whereas a number that does not
    // read is put in quotes. 29 February 1700 is refused because the Gregorian rules apply by
    // then, unlike in 1500. "1,2" fails in en_US because a group needs three digits.
    const TypedCase cases[] = {
        // day or month first
        {"en_US", typecode::kDate, "1/2/2004", "DATE (2004, 1, 2)"},
        {"de_DE", typecode::kDate, "1.2.2004", "DATE (2004, 2, 1)"},
        {"fr_FR", typecode::kDate, "01/02/2004", "DATE (2004, 2, 1)"},
        {"en_US", typecode::kDate, "01/02/2004", "DATE (2004, 1, 2)"},
        {"en_US", typecode::kDate, "1.2.2004", "DATE (1.2.2004)"},
        {"de_DE", typecode::kDate, "1/2/2004", "DATE (1/2/2004)"},
        // a two-digit year could mean any century
        {"en_US", typecode::kDate, "1/2/04", "DATE (1/2/04)"},
        {"de_DE", typecode::kDate, "01.02.04", "DATE (01.02.04)"},
        // no such date, or not the whole text
        {"en_US", typecode::kDate, "2/30/2004", "DATE (2/30/2004)"},
        {"en_US", typecode::kDate, "2/29/1700", "DATE (2/29/1700)"},
        {"en_US", typecode::kDate, "1/31/2004 and more", "DATE (1/31/2004 and more)"},
        {"en_US", typecode::kDate, " 1/31/2004", "DATE ( 1/31/2004)"},
        {"en_US", typecode::kDate, "1/31/2004 2:05:09 PM", "DATE (1/31/2004 2:05:09 PM)"},
        // numbers stay numbers
        {"en_US", typecode::kDate, "2004, 1, 31", "DATE (2004, 1, 31)"},
        {"de_DE", typecode::kDate, "2004,1,31", "DATE (2004,1,31)"},
        {"sv_SE", typecode::kDate, "2004-01-31", "DATE (2004, 1, 31)"},
        {"C", typecode::kDate, "31 Jan 2004", "DATE (2004, 1, 31)"},
        // date-times: the time as shown, or the date alone for midnight
        {"en_US", typecode::kDateTime, "1/31/2004 2:05:09 PM", "DATETIME (2004, 1, 31, 14, 5, 9)"},
        {"en_US", typecode::kDateTime, "1/31/2004 12:30:00 AM", "DATETIME (2004, 1, 31, 0, 30, 0)"},
        {"en_US", typecode::kDateTime, "1/31/2004", "DATETIME (2004, 1, 31, 0, 0, 0)"},
        {"en_US", typecode::kDateTime, "1/31/2004 14:05:09", "DATETIME (1/31/2004 14:05:09)"},
        {"de_DE", typecode::kDateTime, "31.01.2004 14:05:09", "DATETIME (2004, 1, 31, 14, 5, 9)"},
        {"de_DE", typecode::kDateTime, "31.01.2004 24:00:00", "DATETIME (31.01.2004 24:00:00)"},
        {"zh_TW", typecode::kDateTime, "2004/1/31 \u4e0b\u53482:05:09", "DATETIME (2004, 1, 31, 14, 5, 9)"},
        {"en_US", typecode::kDateTime, "2004, 1, 31, 14, 5, 9", "DATETIME (2004, 1, 31, 14, 5, 9)"},
        // numbers: a plain number stays as typed, one in the locale's form is written plain
        {"de_DE", typecode::kNumber, "1.234", "1.234"},
        {"de_DE", typecode::kNumber, "1.234,5", "1234.5"},
        {"de_DE", typecode::kNumber, "1.234.567", "1234567"},
        {"de_DE", typecode::kNumber, "-1.234.567,25", "-1234567.25"},
        {"de_DE", typecode::kNumber, "1,5", "1.5"},
        {"en_US", typecode::kNumber, "1.234", "1.234"},
        {"en_US", typecode::kNumber, "1,234", "1234"},
        {"en_US", typecode::kNumber, "1,234.50", "1234.5"},
        {"en_US", typecode::kNumber, "100,000,000,000,000,000,000.00", "100000000000000000000"},
        {"fr_FR", typecode::kNumber, "-1\u202f234,5", "-1234.5"},
        {"fr_FR", typecode::kNumber, "-1 234,5", "-1234.5"},
        {"en_US", typecode::kInt32s, "1,234", "1234"},
        {"de_DE", typecode::kInt16u, "65.535", "65.535"},
        {"en_US", typecode::kInt16u, "65,535", "65535"},
        // and what is not a number in the locale stays quoted
        {"en_US", typecode::kNumber, "1,2", R"("1,2")"},
        {"en_US", typecode::kNumber, "$1,234.50", R"("$1,234.50")"},
        {"en_US", typecode::kNumber, "(5)", "\"(5)\""},
        {"en_US", typecode::kNumber, "1,234.50 ", R"("1,234.50 ")"},
        {"de_DE", typecode::kNumber, "1,234.50", R"("1,234.50")"},
        {"en_US", typecode::kNumber, "NaN", R"("NaN")"},
        {"en_US", typecode::kNumber, "-Infinity", R"("-Infinity")"},
    };
    for (const TypedCase& c : cases) {
        // Created inside the loop so that each row runs under its own locale and the pin ends
        // before the next row starts.
        ScopedUserLocale pin(c.locale);
        EXPECT_EQ(Utf8(FormatValueLiteral(c.type, U16(c.text))), c.literal)
            << c.locale << " type " << c.type << " text " << c.text;
    }
}

TEST(PickedDisplayTextTest, ExpressionsAreNotRead)
{
    ScopedUserLocale pin("en_US");
    // The Expression use hands the text back untouched, leading blank and grouping comma included.
    // As an ordinary value, the date in the next check would become "DATE (2004, 1, 31)".
    EXPECT_EQ(Utf8(FormatValueLiteral(typecode::kNumber, u" = 1,234.50", LiteralUse::Expression)), " = 1,234.50");
    EXPECT_EQ(Utf8(FormatValueLiteral(typecode::kDate, u"1/31/2004", LiteralUse::Expression)), "1/31/2004");
}

// The names of every locale Qt knows, each once.
std::set<std::string> AllLocaleNames()
{
    // A set also fixes the order of the names, which the comparison of two name lists in the next
    // test relies on.
    std::set<std::string> names;
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
        names.insert(locale.name().toStdString());
    return names;
}

// In every locale whose short date reads back, a picked date-time gives the
// literal of the value; in the others it stays the text it was.
TEST(PickedDisplayTextTest, DateTimesComeBackInEveryLocaleThatReadsItsShortDate)
{
    const BrowseValueBlock values[] = {
        DateTime(2004, 1, 31, 14 * 3600 + 5 * 60 + 9),
        DateTime(2004, 12, 1, 0),
        DateTime(1999, 7, 4, 12 * 3600 + 59),
        DateTime(2024, 2, 29, 86399),
        DateTime(1500, 2, 29, 3600),
        DateTime(-44, 3, 15, 13 * 3600),
    };
    // Matched to the values by index, so a value added above needs its literal at the same
    // position here. The loop below takes its length from the values.
    const char* const literals[] = {
        "{F} = DATETIME (2004, 1, 31, 14, 5, 9)", "{F} = DATETIME (2004, 12, 1, 0, 0, 0)",
        "{F} = DATETIME (1999, 7, 4, 12, 0, 59)", "{F} = DATETIME (2024, 2, 29, 23, 59, 59)",
        "{F} = DATETIME (1500, 2, 29, 1, 0, 0)",  "{F} = DATETIME (-44, 3, 15, 13, 0, 0)",
    };
    std::vector<std::string> unread;
    const std::set<std::string> names = AllLocaleNames();
    for (const std::string& name : names) {
        ScopedUserLocale pin(name);
        bool read = true;
        for (std::size_t i = 0; i < std::size(values); ++i) {
            const std::string clause = PickedClause(typecode::kDateTime, values[i]);
            if (clause == literals[i])
                continue;
            // A mismatch is not yet a failure. It marks the locale as unread, and the display text
            // must then appear unchanged in the clause, so a date read wrongly, such as with day
            // and month swapped, still fails.
            read = false;
            std::u16string display;
            FormatFieldValue(typecode::kDateTime, &values[i], display);
            EXPECT_EQ(clause, "{F} = DATETIME (" + Utf8(display) + ")") << name;
        }
        // The flag covers all the values, so a locale is listed once however many of them did not
        // read.
        if (!read)
            unread.push_back(name);
    }
    // Only locales whose digits lie outside the Basic Multilingual Plane stay unread.
    std::vector<std::string> wideDigits;
    for (const std::string& name : names) {
        // QString counts UTF-16 units, and a digit outside the Basic Multilingual Plane takes two
        // of them, so a size above 1 picks out these locales.
        if (QLocale(QString::fromStdString(name)).zeroDigit().size() > 1)
            wideDigits.push_back(name);
    }
    // Both lists are filled by walking the same ordered set, so they can be compared directly.
    // Equality works both ways: an additional unread locale fails, and so does a wide-digit locale
    // that starts to read.
    EXPECT_EQ(unread, wideDigits);
    // Guards against a short or empty list of locales, with which the loops above would pass while
    // checking little or nothing.
    EXPECT_GT(names.size(), 500u);
}

}  // namespace
}  // namespace movrel
