#include "model/ShortestNumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace movrel {

namespace {

constexpr int kMostDecimals = 6;
constexpr double kPowersOfTen[kMostDecimals + 1] = {1, 10, 100, 1000, 10000, 100000, 1000000};
constexpr double kExactIntegers = 9007199254740992.0;  // 2^53

// Values with a few decimals, as picked numbers have, are written from the
// integer of their digits: the fewest decimals whose integer, divided back,
// is the value. That integer and the division are exact below 2^53, so the
// text is the same as the general conversion gives, only faster.
bool AppendFewDecimals(std::u16string& out, double value)
{
    for (int decimals = 0; decimals <= kMostDecimals; ++decimals) {
        const double scaled = value * kPowersOfTen[decimals];
        if (std::fabs(scaled) >= kExactIntegers)
            return false;
        const double integer = std::nearbyint(scaled);
        if (integer / kPowersOfTen[decimals] != value)
            continue;
        char digits[24];
        const auto units = static_cast<std::int64_t>(std::fabs(integer));
        char* const end = std::to_chars(digits, digits + sizeof digits, units).ptr;
        const auto length = static_cast<int>(end - digits);
        if (value < 0)
            out += u'-';
        if (length <= decimals) {
            out += u"0.";
            out.append(static_cast<std::size_t>(decimals - length), u'0');
            out.append(digits, end);
            return true;
        }
        out.append(digits, end - decimals);
        if (decimals > 0) {
            out += u'.';
            out.append(end - decimals, end);
        }
        return true;
    }
    return false;
}

}  // namespace

void AppendShortestNumber(std::u16string& out, double value)
{
    if (value == 0) {
        out += u'0';
        return;
    }
    if (AppendFewDecimals(out, value))
        return;
    const double magnitude = std::fabs(value);
    const auto format =
        magnitude >= 1e-6 && magnitude < 1e21 ? std::chars_format::fixed : std::chars_format::scientific;
    // Fixed notation below 1e21 takes at most 22 digits before the point, and
    // 1e-6 at most 23 after it (with 17 significant digits).
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, format);
    out.append(text, written.ptr);
}

}  // namespace movrel
