/*
 * Runs ParseLocaleNumber over tables of texts, each with the locale it is read in and either its
 * value or a refusal. Three suites feed the same parameterised test body: one for en_US, one for
 * de_DE and one for locales with other separators, digits or group sizes. The last test stands
 * apart: it pins no locale but sets the environment, so that the numeric and the monetary category
 * differ.
 */
#include <gtest/gtest.h>

#include "testing/CaseName.h"

#include <optional>
#include <string>

#include "platform/locale/UserLocale.h"
#include "LocaleVariables.h"

namespace movrel::platform {
namespace {

struct ParseCase {
    const char* locale;
    std::u16string text;
    std::optional<double> expected;
};

std::ostream& operator<<(std::ostream& out, const ParseCase& c)
{
    out << c.locale << " [";
    for (char16_t unit : c.text) {
        // std::hex stays set on a stream until it is changed, hence the std::dec after each
        // escape.
        if (unit < 0x80)
            out << static_cast<char>(unit);
        else
            out << "\\u" << std::hex << static_cast<int>(unit) << std::dec;
    }
    return out << "]";
}

class ParseLocaleNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLocaleNumberTest, GivesTheNumberOrRefuses)
{
    const ParseCase& c = GetParam();
    // The pin must come before the call, since ParseLocaleNumber looks up the locale when it is
    // called.
    ScopedUserLocale pin(c.locale);
    const std::optional<double> parsed = ParseLocaleNumber(c.text);
    if (c.expected) {
        ASSERT_TRUE(parsed.has_value());
        // Allows a difference of 4 units in the last place and counts -0.0 as equal to 0, which
        // matters for the "-0" case.
        EXPECT_DOUBLE_EQ(*parsed, *c.expected);
    } else {
        EXPECT_FALSE(parsed.has_value()) << "parsed as " << parsed.value_or(0);
    }
}

const std::optional<double> kRefused = std::nullopt;

// The refusals mark the edges of the grammar. "1234,567" has a first group of four digits and
// "1,2345" a last one of four; "-5-" and "(-5)" state the sign twice; "5\n" fails although spaces
// and tabs at the ends are accepted; "1e999" exceeds the range of a double.
INSTANTIATE_TEST_SUITE_P(
    EnglishUnitedStates, ParseLocaleNumberTest,
    ::testing::Values(
        ParseCase{"en_US", u"1234.5", 1234.5}, ParseCase{"en_US", u"100", 100}, ParseCase{"en_US", u"250.5", 250.5},
        ParseCase{"en_US", u"1,234.5", 1234.5}, ParseCase{"en_US", u"1,234,567.25", 1234567.25},
        ParseCase{"en_US", u"  -1,234.50\t", -1234.5}, ParseCase{"en_US", u"$1,234.50", 1234.5},
        ParseCase{"en_US", u"($1,234.50)", -1234.5}, ParseCase{"en_US", u"( 5 )", -5}, ParseCase{"en_US", u"-$5", -5},
        ParseCase{"en_US", u"$-5", -5}, ParseCase{"en_US", u"$ 5", 5}, ParseCase{"en_US", u"5-", -5},
        ParseCase{"en_US", u"5 $", 5}, ParseCase{"en_US", u"+5", 5}, ParseCase{"en_US", u"\u22125", -5},
        ParseCase{"en_US", u"USD 12.75", 12.75}, ParseCase{"en_US", u"5EUR", kRefused},
        ParseCase{"en_US", u"1e3", 1000}, ParseCase{"en_US", u"1.5E-2", 0.015}, ParseCase{"en_US", u"2e+2", 200},
        ParseCase{"en_US", u".5", 0.5}, ParseCase{"en_US", u"5.", 5}, ParseCase{"en_US", u"007", 7},
        ParseCase{"en_US", u"-0", 0}, ParseCase{"en_US", u"", kRefused}, ParseCase{"en_US", u"   ", kRefused},
        ParseCase{"en_US", u"abc", kRefused}, ParseCase{"en_US", u"5 OR 1=1", kRefused},
        ParseCase{"en_US", u"5;DROP", kRefused}, ParseCase{"en_US", u"1,2", kRefused},
        ParseCase{"en_US", u"12,34", kRefused}, ParseCase{"en_US", u"1,2345", kRefused},
        ParseCase{"en_US", u"1234,567", kRefused}, ParseCase{"en_US", u",5", kRefused},
        ParseCase{"en_US", u"1,", kRefused}, ParseCase{"en_US", u"1.2.3", kRefused},
        ParseCase{"en_US", u"1,234.5,6", kRefused}, ParseCase{"en_US", u"1 234", kRefused},
        ParseCase{"en_US", u"5 5", kRefused}, ParseCase{"en_US", u"--5", kRefused},
        ParseCase{"en_US", u"-5-", kRefused}, ParseCase{"en_US", u"5 $-", kRefused},
        ParseCase{"en_US", u"$$5", kRefused}, ParseCase{"en_US", u"$", kRefused}, ParseCase{"en_US", u"-", kRefused},
        ParseCase{"en_US", u".", kRefused}, ParseCase{"en_US", u"(-5)", kRefused}, ParseCase{"en_US", u"(5", kRefused},
        ParseCase{"en_US", u"5)", kRefused}, ParseCase{"en_US", u"()", kRefused}, ParseCase{"en_US", u"e5", kRefused},
        ParseCase{"en_US", u"1e", kRefused}, ParseCase{"en_US", u"1e999", kRefused},
        ParseCase{"en_US", u"inf", kRefused}, ParseCase{"en_US", u"nan", kRefused},
        ParseCase{"en_US", u"0x10", kRefused}, ParseCase{"en_US", u"5\n", kRefused},
        ParseCase{"en_US", u"1,234.50 \u20ac", kRefused}),
    movrel::testing::NameFrom([](const ParseCase& c) {
        return std::string(c.locale) + " " + movrel::testing::Ascii(c.text);
    }));

// Point and comma swap roles here: "1.234.567" is 1234567 and "1,5E3" is 1.5 * 1000 = 1500.
// "12.34" is refused because two digits make no group; it is not taken for a decimal.
INSTANTIATE_TEST_SUITE_P(
    GermanGermany, ParseLocaleNumberTest,
    ::testing::Values(ParseCase{"de_DE", u"1234,5", 1234.5}, ParseCase{"de_DE", u"1,5", 1.5},
                      ParseCase{"de_DE", u"1.234,5", 1234.5}, ParseCase{"de_DE", u"1.234.567", 1234567},
                      ParseCase{"de_DE", u"-1.234,50\u00a0\u20ac", -1234.5},
                      ParseCase{"de_DE", u"1.234,50 EUR", 1234.5}, ParseCase{"de_DE", u"\u20ac 3", 3},
                      ParseCase{"de_DE", u"1,5E3", 1500}, ParseCase{"de_DE", u"1.5", kRefused},
                      ParseCase{"de_DE", u"12.34", kRefused}, ParseCase{"de_DE", u"1,234.5", kRefused},
                      ParseCase{"de_DE", u"$5", kRefused}, ParseCase{"de_DE", u"5 OR 1=1", kRefused}),
    movrel::testing::NameFrom([](const ParseCase& c) {
        return std::string(c.locale) + " " + movrel::testing::Ascii(c.text);
    }));

// The Indian "12,34,567.5" gives 1234567.5, while "1,234,567" is refused for its middle group of
// three. In the first ar_EG text U+0661 to U+0665 are the digits 1 to 5, U+066C separates groups
// and U+066B is the decimal sign, which gives 1234.5.
INSTANTIATE_TEST_SUITE_P(
    OtherLocales, ParseLocaleNumberTest,
    ::testing::Values(
        // A blank as group separator: any blank joins groups, but only whole groups.
        ParseCase{"fr_FR", u"1 234,5", 1234.5}, ParseCase{"fr_FR", u"1\u202f234,50\u00a0\u20ac", 1234.5},
        ParseCase{"fr_FR", u"(1\u00a0234,50 \u20ac)", -1234.5}, ParseCase{"fr_FR", u"5 1", kRefused},
        ParseCase{"sv_SE", u"\u22121\u00a0234,50\u00a0kr", -1234.5}, ParseCase{"de_CH", u"1\u2019234.50 CHF", 1234.5},
        // Groups of two above the first three digits.
        ParseCase{"en_IN", u"12,34,567.5", 1234567.5}, ParseCase{"en_IN", u"\u20b91,234.50", 1234.5},
        ParseCase{"en_IN", u"1,234,567", kRefused},
        // The locale's own digits, separators and direction marks.
        ParseCase{"ar_EG", u"\u0661\u066c\u0662\u0663\u0664\u066b\u0665", 1234.5},
        ParseCase{"ar_EG", u"\u061c-\u0665", -5}, ParseCase{"C", u"1234.5", 1234.5},
        ParseCase{"C", u"1,234.5", kRefused}),
    movrel::testing::NameFrom([](const ParseCase& c) {
        // The locale belongs in the name here, because this suite mixes several.
        return std::string(c.locale) + " " + movrel::testing::Ascii(c.text);
    }));

TEST(ParseLocaleNumberCategories, TriesTheNumericLocaleThenTheMonetaryOne)
{
    testing::LocaleVariables variables;
    variables.Set("LC_NUMERIC", "en_US.UTF-8");
    variables.Set("LC_MONETARY", "de_DE.UTF-8");
    // The en_US reading fails, as a comma cannot follow the decimal point, so the German monetary
    // reading gives 1234.5.
    EXPECT_EQ(ParseLocaleNumber(u"1.234,50 €"), 1234.5);
    EXPECT_EQ(ParseLocaleNumber(u"1.234"), 1.234);  // the numeric reading wins
    EXPECT_EQ(ParseLocaleNumber(u"$1,234.50"), 1234.5);
    // Fails both ways: in en_US the groups are too short, and in de_DE there are two decimal
    // commas.
    EXPECT_FALSE(ParseLocaleNumber(u"1,2,3").has_value());
}

}  // namespace
}  // namespace movrel::platform
