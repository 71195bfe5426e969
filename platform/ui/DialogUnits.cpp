#include "platform/ui/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>
#include <QLatin1String>

#include <cmath>

namespace movrel::ui {

namespace {

// value * base / denominator * scale rounded to the nearest integer, halves
// away from zero. With a scale of 1 every product is exact in a double.
int ScaleRounded(int value, int base, int denominator, double scale)
{
    return static_cast<int>(std::lround(static_cast<double>(value) * base / denominator * scale));
}

}  // namespace

DialogUnits DialogUnitsOf(const QFont& font)
{
    static const QLatin1String kAlphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(font);
    const int alphabetWidth = metrics.horizontalAdvance(kAlphabet);
    // Rounded half up, as (width / 26 + 1) / 2 does.
    return DialogUnits{(alphabetWidth / 26 + 1) / 2, metrics.ascent() + metrics.descent()};
}

QRect ToPixels(const DialogUnits& units, int x, int y, int w, int h)
{
    const auto across = [&units](int value) {
        return ScaleRounded(value, units.averageCharWidth, 4, units.horizontalScale);
    };
    const auto down = [&units](int value) { return ScaleRounded(value, units.charHeight, 8, units.verticalScale); };
    return QRect(across(x), down(y), across(w), down(h));
}

QSize ToPixels(const DialogUnits& units, int w, int h)
{
    return ToPixels(units, 0, 0, w, h).size();
}

}  // namespace movrel::ui
