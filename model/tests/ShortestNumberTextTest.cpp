/*
 * Checks the text that AppendShortestNumber appends for a double in three ways: against a fixed
 * table, by reading it back with std::from_chars, and by comparing it with std::to_chars in fixed
 * notation. The checks go through Shortest, which turns the UTF-16 result into a std::string. The
 * random generators have fixed seeds, so a failure comes back on the next run.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "model/ShortestNumberText.h"
#include "model/tests/TextHelpers.h"

namespace movrel {
namespace {

using testing::Utf8;

std::string Shortest(double value)
{
    std::u16string text = u"x";  // appended to, not replaced
    AppendShortestNumber(text, value);
    // Drops the leading x. Had the call replaced the text instead, this would cut off the first
    // character of the number and the comparison would fail.
    return Utf8(text).substr(1);
}

TEST(ShortestNumberTextTest, WritesTheShortestTextWithoutExponentInTheMiddleRange)
{
    struct Case {
        double value;
        const char* text;
    };
    // In this table 0.000001 and 1e20 are still written out, while 1.5e-7 and 1e21 take an
    // exponent of at least two digits. Negative zero loses its sign.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1234.5, "1234.5"},
        {-0.25, "-0.25"},
        {0.1, "0.1"},
        {100000, "100000"},
        {1e20, "100000000000000000000"},
        {1e21, "1e+21"},
        {0.000001, "0.000001"},
        {1.5e-7, "1.5e-07"},
        {-2147483648.0, "-2147483648"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shortest(c.value), c.text) << c.text;
}

TEST(ShortestNumberTextTest, ReadsBackAsTheSameValue)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-30, 30);
    for (int i = 0; i < 20000; ++i) {
        const double value = std::pow(10.0, exponent(random)) * (i % 2 == 0 ? 1 : -1);
        const std::string text = Shortest(value);
        double back = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
        // from_chars also succeeds on a valid prefix, so end must be the end of the text.
        ASSERT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
        ASSERT_EQ(back, value) << text;
    }
}

// Values with few decimals take a shorter way; the text is the same as the
// general conversion's.
TEST(ShortestNumberTextTest, FewDecimalsAreWrittenAsTheGeneralConversionWritesThem)
{
    std::mt19937_64 random(11);
    // Up to 2^53 every integer is exact in a double, so the cast below loses nothing.
    std::uniform_int_distribution<std::int64_t> units(-(std::int64_t{1} << 53), std::int64_t{1} << 53);
    std::uniform_int_distribution<int> decimals(0, 8);
    const double powers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    for (int i = 0; i < 50000; ++i) {
        const std::int64_t digits = i % 2 == 0 ? units(random) % 1000000 : units(random);
        const double value = static_cast<double>(digits) / powers[decimals(random)];
        // The expected text is in fixed notation, which Shortest leaves for very small values.
        if (value == 0 || std::fabs(value) < 1e-6)
            continue;
        char expected[64];
        const auto written = std::to_chars(expected, expected + sizeof expected, value, std::chars_format::fixed);
        ASSERT_EQ(Shortest(value), std::string(expected, written.ptr)) << digits;
    }
}

}  // namespace
}  // namespace movrel
