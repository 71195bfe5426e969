#include "model/ShortestNumberText.h"

#include <charconv>
#include <cmath>

namespace movrel {

void AppendShortestNumber(std::u16string& out, double value)
{
    if (value == 0) {
        out += u'0';
        return;
    }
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
