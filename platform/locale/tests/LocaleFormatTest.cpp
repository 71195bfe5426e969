/*
 * Checks how numbers, currency amounts, short dates and times are written for a pinned locale, and
 * that the number parser reads the written numbers back. The tables hold a locale, an input and
 * the exact text expected, with an empty optional where formatting must fail. Each test pins its
 * locale before calling a formatter, because the formatters take no locale argument and use the
 * one in force. Separate tests cover the length limit and the round trip from plain text through
 * the formatted text to a double.
 */
#include <gtest/gtest.h>

#include "testing/CaseName.h"

#include <optional>
#include <string>

#include "platform/locale/LocaleNumberReader.h"
#include "platform/locale/UserLocale.h"

namespace movrel::platform {
namespace {

const std::optional<std::u16string> kFails = std::nullopt;

// One plain text and what both formatters make of it. The two results are separate because a
// currency has its own decimals and negative form: -1234.5 in en_US gives "-1,234.50" but
// "($1,234.50)".
struct NumberCase {
    const char* locale;
    const char* plain;
    std::optional<std::u16string> number;
    std::optional<std::u16string> currency;
};

class LocaleNumberFormatTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LocaleNumberFormatTest, FormatsNumberAndCurrency)
{
    const NumberCase& c = GetParam();
    ScopedUserLocale pin(c.locale);
    EXPECT_EQ(FormatLocaleNumber(c.plain), c.number) << c.locale << " " << c.plain;
    EXPECT_EQ(FormatLocaleCurrency(c.plain), c.currency) << c.locale << " " << c.plain;
}

// Rounding goes half away from zero: 0.005 gives 0.01, 0.00499999 gives 0.00, and 999.995 carries
// into a new digit group as 1,000.00. The sign is settled after rounding, so -0.004 loses it and
// -0.005 keeps it. Digits may be missing on one side of the point (".5", "5.") but not on both.
// Grouped text, exponents, a plus sign and blanks are refused, since the input is plain text and
// not a locale's number.
INSTANTIATE_TEST_SUITE_P(
    EnglishUnitedStates, LocaleNumberFormatTest,
    ::testing::Values(NumberCase{"en_US", "-1234.5", u"-1,234.50", u"($1,234.50)"},
                      NumberCase{"en_US", "1234567.891", u"1,234,567.89", u"$1,234,567.89"},
                      NumberCase{"en_US", "0.500000000000000", u"0.50", u"$0.50"},
                      NumberCase{"en_US", "12", u"12.00", u"$12.00"}, NumberCase{"en_US", "123", u"123.00", u"$123.00"},
                      NumberCase{"en_US", "0.005", u"0.01", u"$0.01"},
                      NumberCase{"en_US", "0.00499999", u"0.00", u"$0.00"},
                      NumberCase{"en_US", "999.995", u"1,000.00", u"$1,000.00"},
                      NumberCase{"en_US", "-0.004", u"0.00", u"$0.00"},
                      NumberCase{"en_US", "-0.005", u"-0.01", u"($0.01)"}, NumberCase{"en_US", ".5", u"0.50", u"$0.50"},
                      NumberCase{"en_US", "5.", u"5.00", u"$5.00"}, NumberCase{"en_US", "000042", u"42.00", u"$42.00"},
                      NumberCase{"en_US", "", kFails, kFails}, NumberCase{"en_US", "-", kFails, kFails},
                      NumberCase{"en_US", ".", kFails, kFails}, NumberCase{"en_US", "abc", kFails, kFails},
                      NumberCase{"en_US", "1,5", kFails, kFails}, NumberCase{"en_US", "1e3", kFails, kFails},
                      NumberCase{"en_US", "+1", kFails, kFails}, NumberCase{"en_US", " 1", kFails, kFails},
                      NumberCase{"en_US", "--1", kFails, kFails}, NumberCase{"en_US", "1.2.3", kFails, kFails}),
    movrel::testing::NameFrom([](const NumberCase& c) { return std::string(c.locale) + " " + c.plain; }));

// The input keeps "." as its decimal point whatever the locale, so "1,5" fails even here, where
// the output itself uses a comma. A no-break space (U+00A0) stands before the euro sign.
INSTANTIATE_TEST_SUITE_P(
    GermanGermany, LocaleNumberFormatTest,
    ::testing::Values(NumberCase{"de_DE", "-1234.5", u"-1.234,50", u"-1.234,50\u00a0\u20ac"},
                      NumberCase{"de_DE", "1234567.891", u"1.234.567,89", u"1.234.567,89\u00a0\u20ac"},
                      NumberCase{"de_DE", "0.5", u"0,50", u"0,50\u00a0\u20ac"},
                      NumberCase{"de_DE", "999.995", u"1.000,00", u"1.000,00\u00a0\u20ac"},
                      NumberCase{"de_DE", "1,5", kFails, kFails}),
    movrel::testing::NameFrom([](const NumberCase& c) { return std::string(c.locale) + " " + c.plain; }));

// Each row shows a rule of its own. fr_FR groups with a narrow no-break space, and en_IN groups by
// three digits and then by twos. The yen has no decimals, so 1234.5 rounds to 1,235 as currency
// while the number stays 1,234.50. es_ES leaves 1234 ungrouped and starts grouping at 12345. ar_EG
// writes its own digits and ends the amount with a direction mark. C has neither grouping nor a
// currency symbol, so both texts are alike.
INSTANTIATE_TEST_SUITE_P(
    OtherLocales, LocaleNumberFormatTest,
    ::testing::Values(NumberCase{"fr_FR", "-1234.5", u"-1\u202f234,50", u"(1\u202f234,50\u00a0\u20ac)"},
                      NumberCase{"en_IN", "-1234567.891", u"-12,34,567.89", u"(\u20b912,34,567.89)"},
                      NumberCase{"ja_JP", "1234.5", u"1,234.50", u"\uffe51,235"},
                      NumberCase{"es_ES", "1234", u"1234,00", u"1234,00\u00a0\u20ac"},
                      NumberCase{"es_ES", "12345", u"12.345,00", u"12.345,00\u00a0\u20ac"},
                      NumberCase{"ar_EG", "1234.5", u"\u0661\u066c\u0662\u0663\u0664\u066b\u0665\u0660",
                                 u"\u0661\u066c\u0662\u0663\u0664\u066b\u0665\u0660\u00a0\u062c.\u0645.\u200f"},
                      NumberCase{"C", "-1234.5", u"-1234.50", u"-1234.50"}),
    movrel::testing::NameFrom([](const NumberCase& c) { return std::string(c.locale) + " " + c.plain; }));

TEST(LocaleNumberFormat, FailsBeyondSixtyThreeCharacters)
{
    ScopedUserLocale pin("en_US");
    // 45 digits take 14 group separators: 45 + 14 + ".00" = 62, and "-" makes 63.
    const std::string digits45(45, '9');
    const auto longest = FormatLocaleNumber("-" + std::string(45, '1'));
    ASSERT_TRUE(longest.has_value());
    EXPECT_EQ(longest->size(), kMaxLocaleTextLength);
    // One digit more takes 15 separators: 46 + 15 + 3 = 64, one over the limit even without a
    // sign.
    EXPECT_FALSE(FormatLocaleNumber(std::string(46, '1')).has_value());
    // Rounding up can add a digit: 45 nines and ".995" round to 46 digits.
    EXPECT_FALSE(FormatLocaleNumber(digits45 + ".995").has_value());
    EXPECT_EQ(FormatLocaleCurrency(std::string(45, '1'))->size(), kMaxLocaleTextLength);  // "$" and 62
    // The negative form in brackets adds three characters to the 62, which makes 65.
    EXPECT_FALSE(FormatLocaleCurrency("-" + std::string(45, '1')).has_value());           // "(" "$" 62 ")"
}

// What the formatters write, the parser reads back: a picked display text of a
// currency value turns into the same amount in the selection text.
class LocaleRoundTripTest : public ::testing::TestWithParam<const char*> {};

// Reads the number text back through ParseLocaleNumber and through a LocaleNumberReader built
// under the same pin, so that the two ways of parsing are held to the same result.
TEST_P(LocaleRoundTripTest, ParsesWhatItFormats)
{
    ScopedUserLocale pin(GetParam());
    // None of these has more than two decimals, so the number format loses nothing and the value
    // must come back exactly. They cover both signs, zero, and integers with and without grouping.
    for (const char* plain : {"-1234567.25", "-0.5", "0", "7", "1234.5", "98765432.1"}) {
        const double expected = std::stod(plain);
        const auto number = FormatLocaleNumber(plain);
        const auto currency = FormatLocaleCurrency(plain);
        ASSERT_TRUE(number && currency) << plain;
        EXPECT_EQ(ParseLocaleNumber(*number), expected) << plain;
        EXPECT_EQ(LocaleNumberReader().ReadNumber(*number), expected) << plain;
        const auto amount = ParseLocaleNumber(*currency);
        // The amount is dereferenced below, so a refused text has to end the test here.
        ASSERT_TRUE(amount.has_value()) << plain;
        // ja_JP reaches this limit exactly: 1234.5 is written as 1,235 and comes back 0.5 too
        // high.
        EXPECT_NEAR(*amount, expected, 0.5) << plain;  // the currency may have no decimals
    }
}

// The list mixes separators, grouping rules, digits, negative forms and symbol placements, because
// each of these has to be undone by the parser.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleRoundTripTest,
                         ::testing::Values("en_US", "de_DE", "fr_FR", "de_CH", "en_IN", "ja_JP", "sv_SE", "es_ES",
                                           "nl_NL", "pt_BR", "ar_EG", "fa_IR", "C"),
                         movrel::testing::NameFrom([](const char* locale) { return std::string(locale); }));

// The date is given as bare numbers so that a row can also hold one that does not exist, with an
// empty expected value.
struct DateCase {
    const char* locale;
    int year, month, day;
    std::optional<std::u16string> expected;
};

class LocaleShortDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(LocaleShortDateTest, FormatsTheShortDate)
{
    const DateCase& c = GetParam();
    ScopedUserLocale pin(c.locale);
    EXPECT_EQ(FormatLocaleShortDate(c.year, c.month, c.day), c.expected)
        << c.locale << " " << c.year << "-" << c.month << "-" << c.day;
}

// The rows around October 1582 mark the change of calendar: the 4th is Julian, the 15th Gregorian,
// and the 10th, which lies in the gap between them, is still written as given. That change decides
// 29 February: it exists in 1500 but not in 1700. Month 13, day 0, 31 April and the year 0 fail
// and do not roll over into a neighbouring date. Padding follows the locale, "1/31/2004" against
// "01.01.1970".
INSTANTIATE_TEST_SUITE_P(
    Dates, LocaleShortDateTest,
    ::testing::Values(DateCase{"en_US", 2004, 1, 31, u"1/31/2004"}, DateCase{"en_US", 1899, 12, 30, u"12/30/1899"},
                      DateCase{"en_US", 2024, 2, 29, u"2/29/2024"},
                      DateCase{"en_US", 1500, 2, 29, u"2/29/1500"},  // Julian leap year
                      DateCase{"en_US", 1582, 10, 4, u"10/4/1582"}, DateCase{"en_US", 1582, 10, 10, u"10/10/1582"},
                      DateCase{"en_US", 1582, 10, 15, u"10/15/1582"},
                      DateCase{"en_US", 1700, 2, 29, kFails},  // Gregorian, not a leap year
                      DateCase{"en_US", 2001, 4, 31, kFails}, DateCase{"en_US", 2001, 13, 1, kFails},
                      DateCase{"en_US", 2001, 1, 0, kFails}, DateCase{"en_US", 0, 3, 1, kFails},
                      DateCase{"de_DE", 2004, 1, 31, u"31.01.2004"}, DateCase{"de_DE", 1970, 1, 1, u"01.01.1970"},
                      DateCase{"fr_FR", 2004, 1, 31, u"31/01/2004"}, DateCase{"sv_SE", 2004, 1, 31, u"2004-01-31"}),
    movrel::testing::NameFrom([](const DateCase& c) {
        return std::string(c.locale) + " " + std::to_string(c.year) + "_" + std::to_string(c.month) + "_" +
               std::to_string(c.day);
    }));

// Plain numbers again, so that hours, minutes and seconds out of range can be tried as well.
struct TimeCase {
    const char* locale;
    int hour, minute, second;
    std::optional<std::u16string> expected;
};

class LocaleTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(LocaleTimeTest, FormatsTheTimeWithSeconds)
{
    const TimeCase& c = GetParam();
    ScopedUserLocale pin(c.locale);
    EXPECT_EQ(FormatLocaleTime(c.hour, c.minute, c.second), c.expected)
        << c.locale << " " << c.hour << ":" << c.minute << ":" << c.second;
}

// Hour 0 is 12 AM on a 12-hour clock and 00 in de_DE, and 14 becomes 14 - 12 = 2 PM. The first
// values past the end (hour 24, minute 60, second 60) and a negative hour fail and do not wrap.
// es_ES shows an unpadded hour, and ja_JP writes its unit characters after the numbers in place of
// colons.
INSTANTIATE_TEST_SUITE_P(
    Times, LocaleTimeTest,
    ::testing::Values(TimeCase{"en_US", 14, 5, 9, u"2:05:09 PM"}, TimeCase{"en_US", 0, 0, 0, u"12:00:00 AM"},
                      TimeCase{"en_US", 23, 59, 59, u"11:59:59 PM"}, TimeCase{"en_US", 24, 0, 0, kFails},
                      TimeCase{"en_US", 25, 0, 0, kFails}, TimeCase{"en_US", 1, 60, 0, kFails},
                      TimeCase{"en_US", 1, 0, 60, kFails}, TimeCase{"en_US", -1, 0, 0, kFails},
                      TimeCase{"de_DE", 14, 5, 9, u"14:05:09"}, TimeCase{"de_DE", 0, 0, 0, u"00:00:00"},
                      TimeCase{"es_ES", 9, 5, 0, u"9:05:00"},  // "(t)" dropped with the zone
                      TimeCase{"ja_JP", 9, 5, 0, u"9\u664205\u520600\u79d2"}),
    movrel::testing::NameFrom([](const TimeCase& c) {
        return std::string(c.locale) + " " + std::to_string(c.hour) + "_" + std::to_string(c.minute) + "_" +
               std::to_string(c.second);
    }));

}  // namespace
}  // namespace movrel::platform
