/*
 * Pins down what a LocaleNumberReader accepts and returns. The tests fix a locale with
 * ScopedUserLocale, or set environment variables through LocaleVariables, then construct the
 * reader and compare its answers with expected doubles or a refusal. The locale has to be in place
 * before the reader is made, because the reader goes on using the one it found then. Expected
 * values are written by hand, except in the random test, which takes them from std::from_chars.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/locale/LocaleNumberReader.h"
#include "platform/locale/UserLocale.h"
#include "LocaleVariables.h"

namespace movrel::platform {
namespace {

TEST(LocaleNumberReaderTest, KeepsTheLocaleInForceWhenItWasMade)
{
    ScopedUserLocale german("de_DE");
    const LocaleNumberReader reader;
    {
        // The German reader must not notice this inner pin: it still takes the comma as decimal
        // sign and refuses the dollar amount, while ParseLocaleNumber picks up en_US.
        ScopedUserLocale american("en_US");
        EXPECT_EQ(reader.Read(u"1.234,5"), 1234.5);
        EXPECT_EQ(reader.Read(u"-1.234,50\u00a0\u20ac"), -1234.5);
        EXPECT_FALSE(reader.Read(u"$1,234.50").has_value());
        EXPECT_EQ(ParseLocaleNumber(u"$1,234.50"), 1234.5);  // the simple entry looks again
    }
}

TEST(LocaleNumberReaderTest, KeepsBothCategoriesOfTheEnvironment)
{
    testing::LocaleVariables variables;
    variables.Set("LC_NUMERIC", "en_US.UTF-8");
    variables.Set("LC_MONETARY", "de_DE.UTF-8");
    const LocaleNumberReader reader;
    // Changing the variables after construction must have no effect, so the French text below is
    // refused, although both categories now name fr_FR.
    variables.Set("LC_NUMERIC", "fr_FR.UTF-8");
    variables.Set("LC_MONETARY", "fr_FR.UTF-8");
    EXPECT_EQ(reader.Read(u"1,234.5"), 1234.5);
    EXPECT_EQ(reader.Read(u"1.234,50 \u20ac"), 1234.5);
    EXPECT_EQ(reader.Read(u"1.234"), 1.234);  // the numeric reading wins
    EXPECT_FALSE(reader.Read(u"1 234,5").has_value());
}

TEST(LocaleNumberReaderTest, IgnoresDirectionMarksWhereverTheyStand)
{
    ScopedUserLocale pin("en_US");
    const LocaleNumberReader reader;
    EXPECT_EQ(reader.Read(u"1\u200e,234.5"), 1234.5);
    EXPECT_EQ(reader.Read(u"\u200f$\u061c5"), 5);
    EXPECT_EQ(reader.Read(u"U\u200eSD 7"), 7);
    EXPECT_FALSE(reader.Read(u"\u200e").has_value());
}

// Plain decimals take a shorter way; the grammar's answers stay the same.
TEST(LocaleNumberReaderTest, ReadsPlainDecimalsLikeEveryOtherText)
{
    struct Case {
        const char* locale;
        std::u16string text;
        std::optional<double> expected;
    };
    const std::u16string digits65(65, u'1');
    // A group must have three digits: "1.234" is 1234 in de_DE, but "1.5" has a group of one digit
    // and is refused, not read as 1.5.
    const Case cases[] = {
        {"en_US", u"250.75", 250.75},
        {"en_US", u"-7", -7},
        {"en_US", u"0007.50", 7.5},
        {"en_US", u"5.", 5},
        {"en_US", u"-.5", -0.5},
        {"en_US", u"1,5", std::nullopt},
        {"en_US", u"1.5.", std::nullopt},
        {"en_US", u"-", std::nullopt},
        {"en_US", digits65, 1.1111111111111111e64},
        {"de_DE", u"250,75", 250.75},
        {"de_DE", u"1.234", 1234},
        {"de_DE", u"1.5", std::nullopt},
        {"fr_FR", u"-3,25", -3.25},
        {"C", u"42", 42},
        {"C", u"4,2", std::nullopt},
    };
    for (const Case& c : cases) {
        ScopedUserLocale pin(c.locale);
        EXPECT_EQ(LocaleNumberReader().Read(c.text), c.expected) << c.locale << " case " << (&c - cases);
    }
    ScopedUserLocale pin("en_US");
    // For doubles -0 == 0 holds, so comparing values would miss a lost sign; signbit sees it.
    const std::optional<double> negativeZero = LocaleNumberReader().Read(u"-0");
    ASSERT_TRUE(negativeZero.has_value());
    EXPECT_TRUE(std::signbit(*negativeZero));
}

// Short plain decimals are computed rather than parsed; they must come out
// exactly as a correct parse gives them, to the last bit.
TEST(LocaleNumberReaderTest, ReadsShortPlainDecimalsToTheSameDouble)
{
    ScopedUserLocale pin("en_US");
    const LocaleNumberReader reader;
    // Edge values around 15 digits. Integers up to 2^53, about 9.007e15, are exact in a double;
    // 999999999999999 lies below that, while 9999999999999999 lies above it and has to be rounded.
    std::vector<std::string> texts = {"999999999999999",
                                      "0.000000000000001",
                                      "-99999999999999.9",
                                      "9999999999999999",
                                      "0.1",
                                      "1234567.890123456",
                                      "-0.0",
                                      "000000000000000.7"};
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937_64 random(20041);
    for (int i = 0; i < 20000; ++i) {
        std::string digits = std::to_string(random() % 1000000000000000ULL);
        // The point may land at 0, giving a text such as ".123"; a draw equal to the size leaves
        // the number without a point.
        const std::size_t point = random() % (digits.size() + 1);
        if (point < digits.size())
            digits.insert(point, ".");
        texts.push_back(random() % 2 ? "-" + digits : digits);
    }
    for (const std::string& text : texts) {
        double parsed = 0;
        const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // from_chars stops at the first character it cannot use, so reaching the end proves that
        // the reference value covers the whole text.
        ASSERT_TRUE(error == std::errc() && last == text.data() + text.size()) << text;
        const std::optional<double> read = reader.Read(std::u16string(text.begin(), text.end()));
        ASSERT_TRUE(read.has_value()) << text;
        // Comparing bytes also tells -0.0 from 0.0, which == would not.
        EXPECT_EQ(std::memcmp(&*read, &parsed, sizeof parsed), 0) << text;
    }
}

// Numbers as the numeric locale writes them, and no amounts.
TEST(LocaleNumberReaderTest, ReadsNumbersWithoutTheFormsOfAmounts)
{
    struct Case {
        const char* locale;
        std::u16string text;
        std::optional<double> number;
        std::optional<double> amount;  // what Read gives
    };
    // Read also takes currency, parentheses for a negative amount and blanks at the ends;
    // ReadNumber refuses all three, so "(5)" is -5 for one and nothing for the other. The fifth
    // text begins with an invisible direction mark, which is easily lost in editing.
    const Case cases[] = {
        {"en_US", u"1,234.50", 1234.5, 1234.5},
        {"en_US", u"-1,234.50", -1234.5, -1234.5},
        {"en_US", u"1e3", 1000, 1000},
        {"en_US", u"250.75", 250.75, 250.75},
        {"en_US", u"‎-1,234.5", -1234.5, -1234.5},
        {"en_US", u"$5", std::nullopt, 5},
        {"en_US", u"5 USD", std::nullopt, 5},
        {"en_US", u"(5)", std::nullopt, -5},
        {"en_US", u" 5", std::nullopt, 5},
        {"en_US", u"5 ", std::nullopt, 5},
        {"en_US", u"1,2", std::nullopt, std::nullopt},
        {"en_US", u"", std::nullopt, std::nullopt},
        {"de_DE", u"1.234,5", 1234.5, 1234.5},
        {"de_DE", u"1.234", 1234, 1234},
        {"de_DE", u"5 €", std::nullopt, 5},
        {"fr_FR", u"-1 234,5", -1234.5, -1234.5},
        {"fr_FR", u"1 234 567,5", 1234567.5, 1234567.5},
    };
    for (const Case& c : cases) {
        ScopedUserLocale pin(c.locale);
        const LocaleNumberReader reader;
        EXPECT_EQ(reader.ReadNumber(c.text), c.number) << c.locale << " case " << (&c - cases);
        EXPECT_EQ(reader.Read(c.text), c.amount) << c.locale << " case " << (&c - cases);
    }
}

// Texts longer than the scanner's own buffer take the same grammar.
TEST(LocaleNumberReaderTest, ReadsVeryLongTextsByTheSameRules)
{
    ScopedUserLocale pin("en_US");
    const LocaleNumberReader reader;
    const std::u16string zeros(400, u'0');
    EXPECT_EQ(reader.Read(zeros + u"1234.5"), 1234.5);
    EXPECT_EQ(reader.Read(u"$" + zeros + u"1234.5" + zeros + u" "), 1234.5);
    // "0.", 400 zeros and a 1 make 1e-401, too small for a double by itself; with the exponent 402
    // it comes to 10.
    EXPECT_EQ(reader.Read(u"-0." + zeros + u"1e402"), -10);
    EXPECT_FALSE(reader.Read(zeros + u"1,234.5").has_value());  // a leading group of 401 digits
    EXPECT_FALSE(reader.Read(u"1" + zeros).has_value());        // 1e400 overflows
    EXPECT_FALSE(reader.Read(zeros + u"5 OR 1=1").has_value());
}

TEST(LocaleNumberReaderTest, OneReaderServesSeveralThreadsAlike)
{
    ScopedUserLocale pin("de_DE");
    const LocaleNumberReader reader;
    const std::vector<std::pair<std::u16string, std::optional<double>>> cases = {
        {u"1.234,5", 1234.5}, {u"-5\u00a0\u20ac", -5}, {u"1,5E3", 1500}, {u"1.5", std::nullopt}, {u"$5", std::nullopt}};
    // One counter per thread, so counting needs no lock; the counters are read only after the
    // joins.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < mismatches.size(); ++t) {
        // t is captured by value, because the loop changes it while the thread runs. The rest is
        // captured by reference and outlives the threads, which are joined before the test ends.
        threads.emplace_back([&, t] {
            // German results are expected from this reader too, so the pin made on the main thread
            // has to hold on the others.
            const LocaleNumberReader own;  // made while other threads read
            for (int round = 0; round < 2000; ++round) {
                for (const auto& [text, expected] : cases) {
                    if (reader.Read(text) != expected || own.Read(text) != expected)
                        ++mismatches[t];
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int count : mismatches)
        EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace movrel::platform
