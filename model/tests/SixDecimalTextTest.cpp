/*
 * Compares the text that AppendSixDecimals appends with a table and with std::to_chars at a fixed
 * precision of six. Random values cover the wide range, and runs of neighbouring doubles cover
 * chosen edges. The seed is fixed, so a failing value turns up again on the next run.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "model/SixDecimalText.h"
#include "model/tests/TextHelpers.h"

namespace movrel {
namespace {

using testing::Utf8;

std::string SixDecimals(double value)
{
    std::u16string text = u"x";  // appended to, not replaced
    AppendSixDecimals(text, value);
    return Utf8(text).substr(1);
}

// The C library's own "%f" text, which the selection text has always written.
std::string Reference(double value)
{
    // Room for the longest result: the largest double has 309 integer digits, and sign, point and
    // six decimals bring that to 317.
    char digits[400];
    const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    return std::string(digits, written.ptr);
}

struct SixDecimalCase {
    double value;
    const char* text;
};

TEST(SixDecimalTextTest, WritesSixDecimalsRoundedHalfToEven)
{
    // A tie needs a value that is exact in binary. 1/128 is 0.0078125 and stays at the even 2,
    // while 3/128 is 0.0234375 and goes up from 7 to the even 8. The sign stays even when all
    // digits round to zero.
    const SixDecimalCase cases[] = {
        {1234.5, "1234.500000"},
        {-0.25, "-0.250000"},
        {5000.12, "5000.120000"},
        {0.0, "0.000000"},
        {-0.0, "-0.000000"},
        {0.0000004, "0.000000"},
        {-0.0000004, "-0.000000"},
        {0.0000015, "0.000002"},  // just above the half in binary
        {0.0078125, "0.007812"},  // exactly half: to the even digit
        {0.0234375, "0.023438"},
        {2147483647.999999, "2147483647.999999"},
        {2147483647.9999995, "2147483648.000000"},  // rounds up to 2^31
        {2147483648.0, "2147483648.000000"},
        {4294967296.0, "4294967296.000000"},
        {1e20, "100000000000000000000.000000"},
        {1e-300, "0.000000"},
        {-5e-324, "-0.000000"},
    };
    for (const SixDecimalCase& c : cases)
        EXPECT_EQ(SixDecimals(c.value), c.text) << c.value;
}

TEST(SixDecimalTextTest, AgreesWithTheLibraryConversionEverywhere)
{
    std::mt19937_64 random(20240517);
    std::uniform_real_distribution<double> amounts(-1e6, 1e6);
    for (int i = 0; i < 200000; ++i) {
        double value = 0;
        switch (i % 4) {
        case 0: {  // any bit pattern
            const std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
            break;
        }
        case 1:
            value = amounts(random);
            break;
        case 2:
            // Each odd numerator gives seven decimals ending in 5, as 1/128 does, and so an exact
            // tie at the sixth.
            value = static_cast<double>(random() % 4000000000u) / 128.0;
            break;  // many exact halves
        default:
            // The shift leaves 53 bits, which a double holds exactly; the exponent runs from -120
            // to 9, so values stay below 2^62.
            value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 130) - 120);
            break;
        }
        // Random bit patterns also produce infinities and NaNs, which are left out of the
        // comparison.
        if (std::isfinite(value)) {
            ASSERT_EQ(SixDecimals(value), Reference(value)) << value;
        }
    }
}

TEST(SixDecimalTextTest, AgreesWithTheLibraryConversionAroundItsFastRange)
{
    for (const double edge : {std::ldexp(1.0, 31), std::ldexp(1.0, -68), 0.0000005}) {
        for (const double sign : {1.0, -1.0}) {
            double value = sign * edge;
            for (int i = 0; i < 500; ++i)
                value = std::nextafter(value, 0.0);
            // Starts 500 doubles nearer to zero than the edge and steps away from zero, so the
            // edge itself comes at i = 500. The sign in the target keeps the direction right for
            // negative values.
            for (int i = 0; i < 1000; ++i, value = std::nextafter(value, sign * 1e300))
                ASSERT_EQ(SixDecimals(value), Reference(value)) << value;
        }
    }
    EXPECT_EQ(SixDecimals(std::numeric_limits<double>::max()), Reference(std::numeric_limits<double>::max()));
}

}  // namespace
}  // namespace movrel
