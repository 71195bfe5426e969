#pragma once
// The digits of a double written with a fixed number of decimals, split the
// way the display texts need them: the digit string without sign or point,
// the position of the point and the sign.
#include <string>

namespace movrel {

struct FixedPointDigits {
    std::string digits;    // no leading zero, except in the digits of zero itself
    int decimalPoint = 0;  // digits before the point; 0 or negative below 1
    bool negative = false;
};

// The value rounded to `decimals` places (correctly rounded from its binary
// form). Zero, and every value that rounds to zero, gives the digits of zero:
// decimals + 1 zeros with the point after the first, and no sign, so that a
// tiny value shows the same text as zero. A finite value is required.
FixedPointDigits FixedPointDigitsOf(double value, int decimals);

}  // namespace movrel
