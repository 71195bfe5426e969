/*
 * Prints the magnitude once at fixed decimals, then cuts that text into digits and point position,
 * so the zero and below-one cases are decided on the rounded text, not on the double.
 */
#include "model/FixedPointDigits.h"

#include <charconv>
#include <cmath>

namespace movrel {

FixedPointDigits FixedPointDigitsOf(double value, int decimals)
{
    // The largest double has 309 digits before the point.
    char buffer[400];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, decimals);
    const std::string fixed(buffer, written.ptr);
    // With zero decimals no point is written: integer then takes the whole text and fraction stays
    // empty.
    const std::size_t point = fixed.find('.');
    const std::string integer = fixed.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : fixed.substr(point + 1);

    FixedPointDigits result;
    result.negative = std::signbit(value);
    if (integer != "0") {
        result.digits = integer + fraction;
        result.decimalPoint = static_cast<int>(integer.size());
        return result;
    }
    const std::size_t firstSignificant = fraction.find_first_not_of('0');
    if (firstSignificant == std::string::npos) {
        // For -0.001 at 2 decimals the text is 0.00, so digits become 000 and the sign taken above
        // is dropped.
        result.digits.assign(static_cast<std::size_t>(decimals) + 1, '0');
        result.decimalPoint = 1;
        result.negative = false;
        return result;
    }
    // 0.05 at 3 decimals prints as 0.050, giving digits 50 and decimalPoint -1.
    result.digits = fraction.substr(firstSignificant);
    result.decimalPoint = -static_cast<int>(firstSignificant);
    return result;
}

}  // namespace movrel
