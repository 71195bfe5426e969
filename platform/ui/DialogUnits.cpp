#include "platform/ui/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>
#include <QLatin1String>

#include <cstdint>

namespace movrel::ui {

namespace {

// value * numerator / denominator rounded to the nearest integer, halves
// away from zero.
int ScaleRounded(int value, int numerator, int denominator)
{
    const int64_t product = static_cast<int64_t>(value) * numerator;
    const int64_t half = denominator / 2;
    const int64_t rounded = product >= 0 ? (product + half) / denominator : (product - half) / denominator;
    return static_cast<int>(rounded);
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
    return QRect(ScaleRounded(x, units.averageCharWidth, 4), ScaleRounded(y, units.charHeight, 8),
                 ScaleRounded(w, units.averageCharWidth, 4), ScaleRounded(h, units.charHeight, 8));
}

QSize ToPixels(const DialogUnits& units, int w, int h)
{
    return ToPixels(units, 0, 0, w, h).size();
}

}  // namespace movrel::ui
