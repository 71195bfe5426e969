/*
 * Pins the text that doubles and ready-made digit strings are written as: fixed-point, cut to
 * fifteen decimals and fifteen significant digits. Two tables of input and exact expected text
 * feed parameterized tests, one entering with a double, the other with digits, a point position
 * and a sign. A plain test covers the largest doubles, whose expected text is assembled from runs
 * of zeros.
 */
#include <gtest/gtest.h>

#include "testing/CaseName.h"

#include <cmath>
#include <limits>
#include <string>

#include "model/DisplayText.h"

namespace movrel {
namespace {

struct PlainCase {
    double value;
    std::string expected;
};

class PlainNumberTextTest : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainNumberTextTest, WritesFifteenDecimalsAndFifteenSignificantDigits)
{
    EXPECT_EQ(PlainNumberText(GetParam().value), GetParam().expected) << GetParam().value;
}

// The six inputs that are zero or round to it share this string, so a stray sign or a missing
// decimal shows up in each.
const std::string kZero = "0.000000000000000";

// Either limit can decide. 6e-16 rounds up at the fifteenth decimal to 1e-15 and 4e-16 rounds
// away, while 12345678901234.56789 keeps one decimal because fourteen of its fifteen digits stand
// before the point.
INSTANTIATE_TEST_SUITE_P(
    Values, PlainNumberTextTest,
    ::testing::Values(PlainCase{0.5, "0.500000000000000"}, PlainCase{2.0 / 3.0, "0.666666666666667"},
                      PlainCase{12345678901234.56789, "12345678901234.600000000000000"},
                      PlainCase{99999999999999.99, "100000000000000.000000000000000"},  // carry past the first digit
                      PlainCase{-0.25, "-0.250000000000000"}, PlainCase{1.0, "1.000000000000000"},
                      PlainCase{0.1, "0.100000000000000"},
                      PlainCase{123.456, "123.456000000000000"},  // "...003" beyond the 15th digit is dropped
                      PlainCase{123456789012345678.0, "123456789012346000.000000000000000"},
                      PlainCase{1e15, "1000000000000000.000000000000000"},
                      PlainCase{0.9999999999999999, "1.000000000000000"},
                      PlainCase{0.123456789012345678, "0.123456789012346"}, PlainCase{1e-15, "0.000000000000001"},
                      PlainCase{6e-16, "0.000000000000001"}, PlainCase{-0.000123, "-0.000123000000000"},
                      // Zero and whatever rounds to zero: the same text, without a sign.
                      PlainCase{0.0, kZero}, PlainCase{-0.0, kZero}, PlainCase{4e-16, kZero}, PlainCase{1e-20, kZero},
                      PlainCase{-1e-300, kZero}, PlainCase{std::numeric_limits<double>::denorm_min(), kZero},
                      PlainCase{std::nan(""), "NaN"}, PlainCase{std::numeric_limits<double>::infinity(), "Infinity"},
                      PlainCase{-std::numeric_limits<double>::infinity(), "-Infinity"}),
    movrel::testing::NameFrom([](const PlainCase& c) { return c.expected; }));

TEST(PlainNumberTextTest, LargeValuesKeepAllTheirDigitsBeforeThePoint)
{
    EXPECT_EQ(PlainNumberText(1e300), "1" + std::string(300, '0') + "." + std::string(15, '0'));
    const std::string largest = PlainNumberText(std::numeric_limits<double>::max());
    // The largest double has 309 digits before the point: 1.7976931348623157e308 rounds to the
    // fifteen digits 179769313486232, and 294 zeros fill the rest.
    EXPECT_EQ(largest, "179769313486232" + std::string(294, '0') + "." + std::string(15, '0'));
    EXPECT_EQ(PlainNumberText(-std::numeric_limits<double>::max()), "-" + largest);
}

struct DigitsCase {
    // The second member places the point relative to the start of the digits: "25" with 0 is 0.25,
    // "5" with -14 is 5e-15.
    FixedPointDigits digits;
    std::string expected;
};

class PlainNumberTextFromDigitsTest : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(PlainNumberTextFromDigitsTest, PlacesThePoint)
{
    EXPECT_EQ(PlainNumberTextFromDigits(GetParam().digits), GetParam().expected);
}

// 9999999999999995 with the point after its first digit has only fifteen decimals but sixteen
// digits, so it rounds up and the carry adds a digit before the point. In the last case the
// sixteenth digit, 9, lifts 344 to 345.
INSTANTIATE_TEST_SUITE_P(Digits, PlainNumberTextFromDigitsTest,
                         ::testing::Values(
                             // The point 15 or more places left of the digits: "0" alone, no sign.
                             DigitsCase{{"1", -15, true}, "0"}, DigitsCase{{"", -15, false}, "0"},
                             DigitsCase{{"7", -40, false}, "0"}, DigitsCase{{"5", -14, true}, "-0.000000000000005"},
                             DigitsCase{{"25", 0, false}, "0.250000000000000"},
                             DigitsCase{{"9999999999999995", 1, false}, "10.000000000000000"},
                             DigitsCase{{"1234567890123449000", 4, true}, "-1234.567890123450000"}),
                         movrel::testing::NameFrom([](const DigitsCase& c) { return c.expected; }));

}  // namespace
}  // namespace movrel
