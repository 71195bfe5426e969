/*
 * Checks the texts shown to the user for numbers, dates and stored browse values. Each
 * locale-dependent test pins a locale with ScopedUserLocale before it formats, so the result does
 * not depend on the machine's settings. FormatNumberText and FormatDateTimeText are tested
 * directly first, including the plain forms they fall back to. FormatFieldValue is then tested on
 * blocks from BrowseValueBlock, starting from a marker text, so that a call that writes nothing
 * can be told from one that writes an empty string.
 */
#include <gtest/gtest.h>

#include "testing/CaseName.h"

#include <climits>
#include <cmath>
#include <sstream>
#include <string>

#include "model/Calendar.h"
#include "model/DisplayText.h"
#include "platform/locale/UserLocale.h"

namespace movrel {
namespace {

using platform::ScopedUserLocale;

// The German currency format puts a no-break space between the amount and the euro sign. An
// ordinary space looks the same in a failure message but does not compare equal.
const std::u16string kNbsp = u"\u00a0";

// One call of FormatNumberText under a pinned locale. The currency flag is the function's second
// argument and chooses between the locale's number and currency formats.
struct NumberCase {
    const char* locale;
    double value;
    bool currency;
    std::u16string expected;
};

class FormatNumberTextTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumberTextTest, UsesTheUsersNumberAndCurrencyFormats)
{
    const NumberCase& c = GetParam();
    // The pin has to stand before the call below and lasts until the end of the test body, so one
    // case does not affect the next.
    ScopedUserLocale pin(c.locale);
    EXPECT_EQ(FormatNumberText(c.value, c.currency), c.expected)
        << c.locale << " " << c.value << (c.currency ? " currency" : "");
}

// The large values show that 15 significant digits are kept: 12345678901234.56789 becomes
// 12345678901234.6 and is then padded to ".60", while 99999999999999.99 rounds up to the next
// power of ten. A negative value that rounds to zero loses its sign, so -0.004 gives "0.00" and
// -1e-20 as currency has no parentheses. NaN and infinity are written as words, without a currency
// sign.
INSTANTIATE_TEST_SUITE_P(
    EnglishUnitedStates, FormatNumberTextTest,
    ::testing::Values(NumberCase{"en_US", 0.5, false, u"0.50"}, NumberCase{"en_US", 0.5, true, u"$0.50"},
                      NumberCase{"en_US", 2.0 / 3.0, false, u"0.67"}, NumberCase{"en_US", -0.25, false, u"-0.25"},
                      NumberCase{"en_US", -1234.5, false, u"-1,234.50"},
                      NumberCase{"en_US", -1234.5, true, u"($1,234.50)"},
                      NumberCase{"en_US", 0.125, true, u"$0.13"},  // the text rounds, not the binary value
                      NumberCase{"en_US", 12345678901234.56789, false, u"12,345,678,901,234.60"},
                      NumberCase{"en_US", 99999999999999.99, true, u"$100,000,000,000,000.00"},
                      NumberCase{"en_US", 0.0, false, u"0.00"}, NumberCase{"en_US", 0.0, true, u"$0.00"},
                      NumberCase{"en_US", -1e-20, true, u"$0.00"}, NumberCase{"en_US", -0.004, false, u"0.00"},
                      NumberCase{"en_US", std::nan(""), true, u"NaN"},
                      NumberCase{"en_US", -HUGE_VAL, false, u"-Infinity"}),
    movrel::testing::NameFrom([](const NumberCase& c) {
        // Builds a readable case name from the locale, the value and the currency flag, in place
        // of a bare index.
        std::ostringstream text;
        text << c.locale << ' ' << c.value << (c.currency ? " currency" : "");
        return text.str();
    }));

// German swaps the roles of the point and the comma, and writes a negative amount with a minus
// sign where en_US uses parentheses. The 15-digit limit applies here in the same way.
INSTANTIATE_TEST_SUITE_P(GermanGermany, FormatNumberTextTest,
                         ::testing::Values(NumberCase{"de_DE", 0.5, false, u"0,50"},
                                           NumberCase{"de_DE", 0.5, true, u"0,50" + kNbsp + u"\u20ac"},
                                           NumberCase{"de_DE", -1234.5, false, u"-1.234,50"},
                                           NumberCase{"de_DE", -1234.5, true, u"-1.234,50" + kNbsp + u"\u20ac"},
                                           NumberCase{"de_DE", 12345678901234.56789, false, u"12.345.678.901.234,60"},
                                           NumberCase{"de_DE", 0.0, true, u"0,00" + kNbsp + u"\u20ac"}),
                         movrel::testing::NameFrom([](const NumberCase& c) {
                             std::ostringstream text;
                             text << c.locale << ' ' << c.value << (c.currency ? " currency" : "");
                             return text.str();
                         }));

// Gives an empty string when the count is zero or negative.
std::u16string Repeated(const std::u16string& part, int times)
{
    std::u16string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// Finds the exact length at which the locale's text is given up. The plain form has a point, 15
// decimals and no grouping, whatever the locale.
TEST(FormatNumberTextLimits, KeepsThePlainTextWhenTheLocaleTextWouldBeTooLong)
{
    ScopedUserLocale pin("en_US");
    // 45 digits, 14 separators, ".00" and the sign: 63 characters, the most there is room for.
    const std::u16string longest = u"-100" + Repeated(u",000", 14) + u".00";
    // Proves that the hand-built text really has the limiting length; a slip in the repeat count
    // would otherwise move the boundary being tested.
    ASSERT_EQ(longest.size(), 63u);
    EXPECT_EQ(FormatNumberText(-1e44, false), longest);
    // 1e45 rounds up to 46 digits: 64 characters, so the plain text stays.
    EXPECT_EQ(FormatNumberText(1e45, false), u"1" + std::u16string(45, u'0') + u"." + std::u16string(15, u'0'));
    // The currency flag makes no difference once the plain text stays: there is no dollar sign.
    // The digits after the 1 are zeros because the text carries a limited number of significant
    // digits, not the full expansion of the binary value.
    EXPECT_EQ(FormatNumberText(1e300, true), u"1" + std::u16string(300, u'0') + u"." + std::u16string(15, u'0'));
}

// The field types are those of the calendar functions' arguments, so that invalid parts such as
// month 13 or hour 25 can be passed through unchanged.
struct DateTimeCase {
    const char* locale;
    std::int16_t year;
    std::uint16_t month, day, hour, minute, second;
    bool withTime;
    std::u16string expected;
};

class FormatDateTimeTextTest : public ::testing::TestWithParam<DateTimeCase> {};

// Passes the parts straight to FormatDateTimeText, without going through a day number. Dates that
// DayNumberFromDate would refuse therefore reach the formatter too.
TEST_P(FormatDateTimeTextTest, UsesTheUsersShortDateAndTime)
{
    const DateTimeCase& c = GetParam();
    ScopedUserLocale pin(c.locale);
    EXPECT_EQ(FormatDateTimeText(c.year, c.month, c.day, c.hour, c.minute, c.second, c.withTime), c.expected)
        << c.locale << " " << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":"
        << c.second;
}

// The fallback replaces the whole text, not just the bad part: hour 25 turns a valid 31 January
// into plain numbers as well. It lists three numbers without the time and six with it. The year 0
// also falls back, while 29 February 1500, a leap day before the reform, is formatted normally.
INSTANTIATE_TEST_SUITE_P(Texts, FormatDateTimeTextTest,
                         ::testing::Values(DateTimeCase{"en_US", 2004, 1, 31, 0, 0, 0, false, u"1/31/2004"},
                                           DateTimeCase{"en_US", 2004, 1, 31, 14, 5, 9, false,
                                                        u"1/31/2004"},  // the time is ignored
                                           DateTimeCase{"en_US", 2004, 1, 31, 14, 5, 9, true, u"1/31/2004 2:05:09 PM"},
                                           DateTimeCase{"en_US", 1500, 2, 29, 0, 0, 0, false, u"2/29/1500"},
                                           DateTimeCase{"de_DE", 2004, 1, 31, 0, 0, 0, false, u"31.01.2004"},
                                           DateTimeCase{"de_DE", 2004, 1, 31, 14, 5, 9, true, u"31.01.2004 14:05:09"},
                                           // What the locale cannot format is written as plain numbers.
                                           DateTimeCase{"en_US", 2004, 2, 30, 0, 0, 0, false, u"2004, 2, 30"},
                                           DateTimeCase{"en_US", 2004, 2, 30, 1, 2, 3, true, u"2004, 2, 30, 1, 2, 3"},
                                           DateTimeCase{"de_DE", 2004, 1, 31, 25, 0, 0, true, u"2004, 1, 31, 25, 0, 0"},
                                           DateTimeCase{"de_DE", 2004, 13, 1, 0, 0, 0, false, u"2004, 13, 1"},
                                           DateTimeCase{"en_US", 0, 3, 1, 0, 0, 0, false, u"0, 3, 1"}),
                         movrel::testing::NameFrom([](const DateTimeCase& c) {
                             // The name leaves out the time of day and marks only whether it is
                             // shown.
                             std::ostringstream text;
                             text << c.locale << ' ' << c.year << '_' << c.month << '_' << c.day
                                  << (c.withTime ? " with time" : "");
                             return text.str();
                         }));

// FormatFieldValue starts from this text, so that "left unchanged" shows.
const std::u16string kUntouched = u"untouched";

// Returns the marker text unchanged when FormatFieldValue writes nothing. The code is passed
// separately from the block, so a test can ask for a type other than the stored one.
std::u16string Displayed(FieldTypeCode code, const BrowseValueBlock& block)
{
    std::u16string text = kUntouched;
    FormatFieldValue(code, &block, text);
    return text;
}

// The optional is dereferenced unchecked, so the type must be one of the six integer codes; others
// give an empty optional.
BrowseValueBlock Integer(FieldTypeCode type, std::int32_t value)
{
    return *BrowseValueBlock::FromInteger(type, value);
}

// As with Integer, the type must have a stored form, which here means the number or the currency
// code.
BrowseValueBlock Double(FieldTypeCode type, double value)
{
    return *BrowseValueBlock::FromDouble(type, value);
}

// The code is the type asked for, which need not be the type the block was stored under. Each case
// carries one expected text per locale; they are equal where the locale plays no part.
struct FieldCase {
    const char* name;
    FieldTypeCode code;
    BrowseValueBlock block;
    std::u16string english;
    std::u16string german;
};

// GoogleTest finds this operator through the namespace and prints the case by name; without it, a
// failure would show the raw bytes of the structure.
std::ostream& operator<<(std::ostream& out, const FieldCase& c)
{
    return out << c.name;
}

class FormatFieldValueTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FormatFieldValueTest, WritesTheDisplayTextOfTheBlock)
{
    // Each locale has its own block, so that the first pin is released before the second is made.
    const FieldCase& c = GetParam();
    {
        ScopedUserLocale pin("en_US");
        EXPECT_EQ(Displayed(c.code, c.block), c.english);
    }
    {
        ScopedUserLocale pin("de_DE");
        EXPECT_EQ(Displayed(c.code, c.block), c.german);
    }
}

// The number that DayNumberFromDate gives for that date; CalendarTest checks the same pair.
const std::int32_t k1January2000 = 2451544;

// Stored bits take their sign from the type: 255 reads as -1 for a signed byte and as 255 for an
// unsigned one. The unsigned 32-bit type is the exception and shows all bits set as -1. Integers
// get no grouping, unlike numbers. Day number -1 gives zeros for all parts, and its seconds are
// then ignored, so 45296 and -5 lead to the same text.
INSTANTIATE_TEST_SUITE_P(
    Types, FormatFieldValueTest,
    ::testing::Values(
        FieldCase{"Int8sAllBits", typecode::kInt8s, Integer(typecode::kInt8s, 255), u"-1", u"-1"},
        FieldCase{"Int8sMinimum", typecode::kInt8s, Integer(typecode::kInt8s, 128), u"-128", u"-128"},
        FieldCase{"Int8uAllBits", typecode::kInt8u, Integer(typecode::kInt8u, 255), u"255", u"255"},
        FieldCase{"Int16sAllBits", typecode::kInt16s, Integer(typecode::kInt16s, 65535), u"-1", u"-1"},
        FieldCase{"Int16uAllBits", typecode::kInt16u, Integer(typecode::kInt16u, 65535), u"65535", u"65535"},
        FieldCase{"Int32sMinimum", typecode::kInt32s, Integer(typecode::kInt32s, INT32_MIN), u"-2147483648",
                  u"-2147483648"},
        FieldCase{"Int32sNoGrouping", typecode::kInt32s, Integer(typecode::kInt32s, 1234567), u"1234567", u"1234567"},
        FieldCase{"Int32uAllBits", typecode::kInt32u, Integer(typecode::kInt32u, -1), u"-1", u"-1"},
        FieldCase{"Number", typecode::kNumber, Double(typecode::kNumber, -1234.5), u"-1,234.50", u"-1.234,50"},
        FieldCase{"Currency", typecode::kCurrency, Double(typecode::kCurrency, 1234.5), u"$1,234.50",
                  u"1.234,50" + kNbsp + u"\u20ac"},
        FieldCase{"NullDate", typecode::kDate, BrowseValueBlock::FromDayNumber(-1), u"0, 0, 0", u"0, 0, 0"},
        FieldCase{"Date", typecode::kDate, BrowseValueBlock::FromDayNumber(k1January2000), u"1/1/2000", u"01.01.2000"},
        // 10 October 1582 is dropped by the reform: its day number is that of the 20th.
        FieldCase{"DateInTheReformGap", typecode::kDate,
                  BrowseValueBlock::FromDayNumber(DayNumberFromDate(1582, 10, 10)), u"10/20/1582", u"20.10.1582"},
        FieldCase{"JulianDate", typecode::kDate, BrowseValueBlock::FromDayNumber(DayNumberFromDate(1500, 2, 29)),
                  u"2/29/1500", u"29.02.1500"},
        FieldCase{"NullDateTime", typecode::kDateTime, BrowseValueBlock::FromDateTime(-1, 45296), u"0, 0, 0, 0, 0, 0",
                  u"0, 0, 0, 0, 0, 0"},
        FieldCase{"NullDateTimeNegativeSeconds", typecode::kDateTime, BrowseValueBlock::FromDateTime(-1, -5),
                  u"0, 0, 0, 0, 0, 0", u"0, 0, 0, 0, 0, 0"},
        FieldCase{"DateTime", typecode::kDateTime, BrowseValueBlock::FromDateTime(k1January2000, 45296),
                  u"1/1/2000 12:34:56 PM", u"01.01.2000 12:34:56"},
        FieldCase{"DateTimeMidnight", typecode::kDateTime, BrowseValueBlock::FromDateTime(k1January2000, 0),
                  u"1/1/2000 12:00:00 AM", u"01.01.2000 00:00:00"},
        // Hours are not reduced modulo 24, so 90000 seconds cannot be a time of day.
        FieldCase{"DateTimePastMidnight", typecode::kDateTime, BrowseValueBlock::FromDateTime(k1January2000, 90000),
                  u"2000, 1, 1, 25, 0, 0", u"2000, 1, 1, 25, 0, 0"},
        FieldCase{"String", typecode::kString, BrowseValueBlock::FromText(u"Caf\u00e9 \"A\"", 20), u"Caf\u00e9 \"A\"",
                  u"Caf\u00e9 \"A\""},
        FieldCase{"StringCutAtZero", typecode::kString, BrowseValueBlock::FromText(std::u16string(u"AB\0CD", 5), 20),
                  u"AB", u"AB"},
        FieldCase{"EmptyString", typecode::kString, BrowseValueBlock::FromText(u"", 20), u"", u""}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// Blocks of the right type under codes without a display form, and blocks
// read under another type than they were stored for: the text stays.
INSTANTIATE_TEST_SUITE_P(
    LeftUnchanged, FormatFieldValueTest,
    ::testing::Values(
        FieldCase{"Boolean", typecode::kBoolean, Integer(typecode::kInt8u, 1), kUntouched, kUntouched},
        FieldCase{"Time", typecode::kTime, Integer(typecode::kInt32s, 3600), kUntouched, kUntouched},
        FieldCase{"Memo", typecode::kTransientMemo, BrowseValueBlock::FromText(u"x", 5), kUntouched, kUntouched},
        FieldCase{"Unknown", typecode::kUnknown, BrowseValueBlock::FromText(u"x", 5), kUntouched, kUntouched},
        FieldCase{"Code16", FieldTypeCode{16}, Integer(typecode::kInt32s, 1), kUntouched, kUntouched},
        FieldCase{"NegativeCode", FieldTypeCode{-1}, Integer(typecode::kInt32s, 1), kUntouched, kUntouched},
        FieldCase{"Int8sAsInt8u", typecode::kInt8u, Integer(typecode::kInt8s, 255), kUntouched, kUntouched},
        FieldCase{"ByteAsInt32", typecode::kInt32s, Integer(typecode::kInt8s, 1), kUntouched, kUntouched},
        FieldCase{"NumberAsCurrency", typecode::kCurrency, Double(typecode::kNumber, 1.5), kUntouched, kUntouched},
        FieldCase{"DateAsDateTime", typecode::kDateTime, BrowseValueBlock::FromDayNumber(k1January2000), kUntouched,
                  kUntouched},
        FieldCase{"StringAsDate", typecode::kDate, BrowseValueBlock::FromText(u"2004", 5), kUntouched, kUntouched},
        FieldCase{"DateAsString", typecode::kString, BrowseValueBlock::FromDayNumber(k1January2000), kUntouched,
                  kUntouched}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// A null block must leave the caller's text alone. No locale is pinned, as no formatting takes
// place.
TEST(FormatFieldValueEdges, WithoutABlockTheTextStays)
{
    std::u16string text = kUntouched;
    FormatFieldValue(typecode::kInt32s, nullptr, text);
    EXPECT_EQ(text, kUntouched);
}

// Asks just for some text, not for a certain one, as these day numbers include values far outside
// the dates that the calendar accepts. The point is that extreme input neither stops the formatter
// nor leaves the text empty.
TEST(FormatFieldValueEdges, ExtremeDayNumbersGiveSomeText)
{
    ScopedUserLocale pin("en_US");
    for (std::int32_t dayNumber : {0, 1721423, INT32_MAX, INT32_MIN, -2}) {
        // Starts empty rather than from the marker, because the check is that something was
        // written.
        std::u16string text;
        const BrowseValueBlock date = BrowseValueBlock::FromDayNumber(dayNumber);
        FormatFieldValue(typecode::kDate, &date, text);
        EXPECT_FALSE(text.empty()) << dayNumber;
        // Without clearing, the date's text could make the date-time check below pass even if
        // nothing was written.
        text.clear();
        // Pairs the day with the smallest possible seconds, so that the negative time of day is
        // exercised along with it.
        const BrowseValueBlock stamp = BrowseValueBlock::FromDateTime(dayNumber, INT32_MIN);
        FormatFieldValue(typecode::kDateTime, &stamp, text);
        EXPECT_FALSE(text.empty()) << dayNumber;
    }
}

}  // namespace
}  // namespace movrel
