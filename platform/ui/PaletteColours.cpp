/*
 * Picks the edge colours of a button by measured contrast instead of by fixed palette role. Each
 * role function hands an ordered list to FirstStandingOut, which rates the candidates against the
 * Button colour; the colour functions then look that role up in the same palette. Nothing is
 * cached, so a changed palette counts from the next call.
 */
#include "platform/ui/PaletteColours.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace movrel::ui {

namespace {

// One sRGB channel (0..1) to linear light.
double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& colour)
{
    // Alpha plays no part: a translucent colour is rated as if it were opaque.
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

QPalette::ColorRole FirstStandingOut(const QPalette& palette, std::initializer_list<QPalette::ColorRole> roles)
{
    const QColor face = palette.color(QPalette::Button);
    QPalette::ColorRole best = *roles.begin();
    double bestContrast = 0.0;
    for (const QPalette::ColorRole role : roles) {
        const double contrast = ContrastRatio(palette.color(role), face);
        if (contrast >= kMinimumEdgeContrast)
            return role;
        // Strictly greater, so of two equally weak roles the earlier in the list stays.
        if (contrast > bestContrast) {
            best = role;
            bestContrast = contrast;
        }
    }
    return best;
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    double lighter = RelativeLuminance(a);
    double darker = RelativeLuminance(b);
    if (lighter < darker)
        std::swap(lighter, darker);
    // The 0.05 also keeps the divisor above zero: white on black is 1.05 / 0.05 = 21.
    return (lighter + 0.05) / (darker + 0.05);
}

QPalette::ColorRole ButtonShadowRole(const QPalette& palette)
{
    return FirstStandingOut(palette, {QPalette::Dark, QPalette::Shadow, QPalette::ButtonText});
}

QPalette::ColorRole ButtonHighlightRole(const QPalette& palette)
{
    // White on a face of #efefef reaches only about 1.15, so Light is passed over there and Dark
    // is tried.
    return FirstStandingOut(palette, {QPalette::Light, QPalette::Dark, QPalette::Shadow, QPalette::ButtonText});
}

QColor ButtonFaceColour(const QPalette& palette)
{
    return palette.color(QPalette::Button);
}

QColor ButtonShadowColour(const QPalette& palette)
{
    return palette.color(ButtonShadowRole(palette));
}

QColor ButtonTextColour(const QPalette& palette)
{
    return palette.color(QPalette::ButtonText);
}

QColor ButtonHighlightColour(const QPalette& palette)
{
    return palette.color(ButtonHighlightRole(palette));
}

}  // namespace movrel::ui
