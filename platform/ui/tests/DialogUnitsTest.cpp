/*
 * Checks the conversion of dialog units to pixels and the measuring of the base units from a font.
 * The conversion runs over a table of rectangles with fixed base units, so it needs no font. The
 * measuring tests compare against Qt's own metrics for the same font, so they hold whatever widths
 * the installed font has.
 */
#include "platform/ui/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include "testing/QtPrinters.h"

namespace movrel::ui {
namespace {

// Base units of 6 x 13 pixels, the measure of a common 8-point dialog font.
constexpr DialogUnits kUnits{6, 13};

struct RectCase {
    int x, y, w, h;
    QRect pixels;
};

void PrintTo(const RectCase& c, std::ostream* out)
{
    *out << c.x << "," << c.y << " " << c.w << "x" << c.h;
}

class ToPixelsTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(ToPixelsTest, ScalesEachValueAndRoundsToNearest)
{
    const RectCase& c = GetParam();
    EXPECT_EQ(ToPixels(kUnits, c.x, c.y, c.w, c.h), c.pixels);
}

// The last case shows that halves round away from zero on both sides: -1 * 6 / 4 = -1.5 gives -2,
// while 4 * 13 / 8 = 6.5 gives 7.
INSTANTIATE_TEST_SUITE_P(Rectangles, ToPixelsTest,
                         ::testing::Values(RectCase{0, 0, 0, 0, QRect(0, 0, 0, 0)},
                                           // 4 units are one average width, 8 one height.
                                           RectCase{4, 8, 4, 8, QRect(6, 13, 6, 13)},
                                           // 123 * 6 / 4 = 184.5 -> 185; 10 * 13 / 8 = 16.25 -> 16
                                           RectCase{123, 10, 63, 15, QRect(185, 16, 95, 24)},
                                           // 1 * 6 / 4 = 1.5 -> 2; 3 * 13 / 8 = 4.875 -> 5
                                           RectCase{1, 3, 1, 3, QRect(2, 5, 2, 5)},
                                           RectCase{-1, -3, 2, 4, QRect(-2, -5, 3, 7)}));

TEST(DialogUnitsOf, AverageWidthIsTheRoundedMeanOfTheLatinLetters)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    const int alphabet =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const DialogUnits units = DialogUnitsOf(font);
    // An error of at most 26 over 52 letters is at most half a pixel per letter, which is what
    // rounding to the nearest allows.
    EXPECT_LE(std::abs(units.averageCharWidth * 52 - alphabet), 26);
    EXPECT_EQ(units.charHeight, metrics.ascent() + metrics.descent());
}

TEST(DialogUnitsOf, GrowsWithTheFont)
{
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(11);
    QFont large = small;
    large.setPixelSize(22);
    const DialogUnits a = DialogUnitsOf(small);
    const DialogUnits b = DialogUnitsOf(large);
    EXPECT_GT(b.averageCharWidth, a.averageCharWidth);
    EXPECT_GT(b.charHeight, a.charHeight);
    // 100 / 4 is a whole 25, so the expected width is exact and no rounding comes into it.
    EXPECT_EQ(ToPixels(b, 100, 100).width(), 100 * b.averageCharWidth / 4);
}

}  // namespace
}  // namespace movrel::ui
