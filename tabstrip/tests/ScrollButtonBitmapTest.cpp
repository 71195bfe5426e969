// The built-in scroll-button bitmap, how the strip loads it and the choice
// of cell.
#include "resources/ResourceAccess.h"
#include "tabstrip/CSTabControl.h"
#include "tabstrip/ScrollButtonBitmap.h"
#include "tabstrip/TabStripCodes.h"

#include <QPalette>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace movrel {
namespace {

// Checks the scroll-button picture from its pixels up to its use: the built-in bitmap, its
// recolouring and scaling, a strip that has no bitmap, and the choice of cell for a given state.
// The pixel tests share one geometry: a cell is 31 by 17, with frame lines in columns 0, 15 and 30
// and in rows 0 and 16, which leaves two buttons of 14 by 15 starting at columns 1 and 16. Cell 0,
// with both buttons normal, is the reference that the pressed and disabled cells are compared
// with. The helpers turn the pixels of one colour into sets of coordinates, so that shapes can be
// compared, shifted and subtracted.
const QRgb kBlack = qRgb(0x00, 0x00, 0x00);
const QRgb kDarkGrey = qRgb(0x80, 0x80, 0x80);
const QRgb kLightGrey = qRgb(0xC0, 0xC0, 0xC0);
const QRgb kWhite = qRgb(0xFF, 0xFF, 0xFF);

// The bitmap in its own four greys: loaded with a palette that maps each
// grey to itself.
QImage BuiltIn()
{
    QPalette greys;
    greys.setColor(QPalette::ButtonText, QColor(kBlack));
    greys.setColor(QPalette::Dark, QColor(kDarkGrey));
    greys.setColor(QPalette::Button, QColor(kLightGrey));
    greys.setColor(QPalette::Light, QColor(kWhite));
    // In Format_RGB32 pixel() returns an opaque value, which can be compared directly with the
    // qRgb constants.
    return DefaultScrollBitmapLoader()(greys).convertToFormat(QImage::Format_RGB32);
}

// Pixels of one colour inside one button (14 x 15) of one cell, in button coordinates.
QSet<QPair<int, int>> PixelsOf(const QImage& image, int cell, bool forward, QRgb colour)
{
    QSet<QPair<int, int>> pixels;
    // The forward button of cell 3 starts at 3 * 31 + 16 = 109 and ends at 122, just before the
    // frame column at 123. Leaving the frame out means that black pixels found here belong to the
    // arrow.
    const int left = cell * 31 + (forward ? 16 : 1);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 14; ++x)
            if (image.pixel(left + x, 1 + y) == colour)
                pixels.insert({x, y});
    return pixels;
}

// Moves a shape one pixel right and one down, which is both the shift of a pressed arrow and the
// place of the highlight of a disabled one.
QSet<QPair<int, int>> Shifted(const QSet<QPair<int, int>>& pixels)
{
    QSet<QPair<int, int>> result;
    for (const auto& p : pixels)
        result.insert({p.first + 1, p.second + 1});
    return result;
}

TEST(ScrollButtonBitmap, HasFiveCellsInFourGreys)
{
    const QImage image = BuiltIn();
    // 155 is five cells of 31. The size is asserted, not just expected, because the loops below
    // take their bounds from the image.
    ASSERT_EQ(image.size(), QSize(155, 17));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            ASSERT_TRUE(pixel == kBlack || pixel == kDarkGrey || pixel == kLightGrey || pixel == kWhite)
                << x << ',' << y;
        }
    }
}

TEST(ScrollButtonBitmap, EveryCellHasTheBlackFrame)
{
    const QImage image = BuiltIn();
    for (int cell = 0; cell < kScrollCellCount; ++cell) {
        const int left = cell * 31;
        for (int x = 0; x < 31; ++x) {
            EXPECT_EQ(image.pixel(left + x, 0), kBlack) << cell;
            EXPECT_EQ(image.pixel(left + x, 16), kBlack) << cell;
        }
        for (int y = 0; y < 17; ++y) {
            EXPECT_EQ(image.pixel(left, y), kBlack) << cell;
            // The middle line separates the buttons: back fills columns 1 to 14, forward 16 to 29.
            EXPECT_EQ(image.pixel(left + 15, y), kBlack) << cell;
            EXPECT_EQ(image.pixel(left + 30, y), kBlack) << cell;
        }
    }
}

TEST(ScrollButtonBitmap, NormalButtonsAreRaisedWithTrianglesPointingOutwards)
{
    const QImage image = BuiltIn();
    for (bool forward : {false, true}) {
        const int left = forward ? 16 : 1;
        EXPECT_EQ(image.pixel(left, 1), kWhite);
        // The last pixel of the button, opposite the white corner: light at the upper left and
        // dark at the lower right make it look raised.
        EXPECT_EQ(image.pixel(left + 13, 15), kDarkGrey);
        const auto triangle = PixelsOf(image, 0, forward, kBlack);
        // With no pixels minX would stay 14 and maxX -1, both outside the columns 0 to 13, and the
        // tip and base below would mean nothing.
        ASSERT_FALSE(triangle.isEmpty());
        // The column with the tip has one pixel, the far column the most.
        int minX = 14, maxX = -1;
        for (const auto& p : triangle) {
            minX = std::min(minX, p.first);
            maxX = std::max(maxX, p.first);
        }
        auto columnHeight = [&](int x) {
            int n = 0;
            for (const auto& p : triangle)
                n += p.first == x;
            return n;
        };
        // The back arrow has its tip in its leftmost column, the forward arrow in its rightmost.
        const int tip = forward ? maxX : minX;
        const int base = forward ? minX : maxX;
        EXPECT_EQ(columnHeight(tip), 1) << forward;
        EXPECT_GT(columnHeight(base), 3) << forward;
    }
}

TEST(ScrollButtonBitmap, PressedButtonsAreSunkenWithTheTriangleMoved)
{
    const QImage image = BuiltIn();
    struct Pressed {
        int cell;
        bool forward;
    };
    // Cell 1 shows back pressed and cell 3 shows forward pressed.
    for (const Pressed p : {Pressed{1, false}, Pressed{3, true}}) {
        const int left = p.cell * 31 + (p.forward ? 16 : 1);
        EXPECT_EQ(image.pixel(left, 1), kDarkGrey) << p.cell;
        // A second pixel of the top edge, so that a dark corner alone does not pass.
        EXPECT_EQ(image.pixel(left + 5, 1), kDarkGrey) << p.cell;
        // The sets must be equal, so one arrow pixel too many, too few or out of place fails.
        EXPECT_EQ(PixelsOf(image, p.cell, p.forward, kBlack), Shifted(PixelsOf(image, 0, p.forward, kBlack))) << p.cell;
        // The other button of the cell stays normal.
        EXPECT_EQ(PixelsOf(image, p.cell, !p.forward, kBlack), PixelsOf(image, 0, !p.forward, kBlack)) << p.cell;
    }
}

TEST(ScrollButtonBitmap, DisabledButtonsShowAnEngravedTriangle)
{
    const QImage image = BuiltIn();
    struct Disabled {
        int cell;
        bool forward;
    };
    // Cell 2 shows back disabled and cell 4 shows forward disabled.
    for (const Disabled d : {Disabled{2, false}, Disabled{4, true}}) {
        const auto normal = PixelsOf(image, 0, d.forward, kBlack);
        EXPECT_TRUE(PixelsOf(image, d.cell, d.forward, kBlack).isEmpty()) << d.cell;
        // The triangle in dark grey, white showing along its lower right.
        const auto dark = PixelsOf(image, d.cell, d.forward, kDarkGrey);
        // Containment is enough here, since dark grey is also a colour of button edges and the set
        // may hold more than the triangle.
        for (const auto& p : normal)
            EXPECT_TRUE(dark.contains(p)) << d.cell;
        int whiteBelowRight = 0;
        const auto white = PixelsOf(image, d.cell, d.forward, kWhite);
        for (const auto& p : Shifted(normal))
            whiteBelowRight += white.contains(p) ? 1 : 0;
        // Most of the shifted triangle can be covered by the dark one, so white is only required
        // on more than three pixels, not on the whole shape.
        EXPECT_GT(whiteBelowRight, 3) << d.cell;
        EXPECT_EQ(PixelsOf(image, d.cell, !d.forward, kBlack), PixelsOf(image, 0, !d.forward, kBlack)) << d.cell;
    }
}

TEST(ScrollButtonBitmap, DefaultLoaderRecoloursToThePalette)
{
    // No two of these colours share a component, so swapped palette roles cannot go unnoticed.
    QPalette palette;
    palette.setColor(QPalette::ButtonText, QColor(1, 2, 3));
    palette.setColor(QPalette::Dark, QColor(4, 5, 6));
    palette.setColor(QPalette::Button, QColor(7, 8, 9));
    palette.setColor(QPalette::Light, QColor(10, 11, 12));
    const QImage image = DefaultScrollBitmapLoader()(palette).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(155, 17));
    EXPECT_EQ(image.pixel(0, 0), qRgb(1, 2, 3));     // frame
    EXPECT_EQ(image.pixel(14, 15), qRgb(4, 5, 6));   // lower edge of the back button
    EXPECT_EQ(image.pixel(3, 8), qRgb(7, 8, 9));     // face
    EXPECT_EQ(image.pixel(1, 1), qRgb(10, 11, 12));  // upper left edge
}

TEST(ScrollButtonBitmap, StripWithoutTheBitmapInItsModuleHasNoButtons)
{
    // Works on a copy of the resource table, so that erasing the bitmap leaves the built-in table
    // whole for the other tests.
    auto module = std::make_shared<resources::ResourceTable>(*resources::BuiltinResources());
    module->bitmaps.erase(resources::BitmapId::kScrollButtons);
    // Declared before the strip and therefore destroyed after it, so the reduced table is in place
    // for the strip's whole life.
    const resources::ScopedCurrentResources installed(module);
    CSTabControl strip;
    EXPECT_TRUE(strip.ScrollBitmap().isNull());
    EXPECT_EQ(strip.ScrollCellWidth(), 0);
    strip.resize(100, 20);
    for (int i = 0; i < 5; ++i)
        strip.AddTab(QStringLiteral("Tab %1").arg(i));
    // x = 95 is close to the right edge of a strip 100 wide; with a cell width of 0 no forward
    // button may be hit there.
    EXPECT_FALSE(strip.HitTest(QPoint(95, 5)) == STAB_SCROLL_FORWARD);
}

TEST(ScrollCellForScale, AtOneIsTheBitmapsOwnCell)
{
    const QImage image = BuiltIn();
    for (int cell = 0; cell < kScrollCellCount; ++cell) {
        const QImage picture = ScrollCellForScale(image, cell, 31, 1.0);
        EXPECT_EQ(picture.devicePixelRatio(), 1.0);
        EXPECT_EQ(picture, image.copy(cell * 31, 0, 31, 17)) << cell;
    }
}

// The pixels of one colour in a picture.
QSet<QPair<int, int>> PixelsIn(const QImage& image, QRgb colour)
{
    // Unlike PixelsOf this scans the whole picture in its own coordinates, so it also suits scaled
    // pictures, where the 14 by 15 button no longer applies.
    QSet<QPair<int, int>> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                pixels.insert({x, y});
    return pixels;
}

// How many pixels of a set stand in column x.
int ColumnHeight(const QSet<QPair<int, int>>& pixels, int x)
{
    int n = 0;
    for (const auto& p : pixels)
        n += p.first == x;
    return n;
}

TEST(ScrollCellForScale, AtTwoDrawsTheArrowsEdgesInDevicePixels)
{
    const QImage image = BuiltIn();
    for (int cell = 0; cell < kScrollCellCount; ++cell) {
        const QImage cell1x = image.copy(cell * 31, 0, 31, 17);
        const QImage crisp = ScrollCellForScale(image, cell, 31, 2.0).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(crisp.size(), QSize(62, 34));
        EXPECT_EQ(ScrollCellForScale(image, cell, 31, 2.0).devicePixelRatio(), 2.0);
        // scaled() defaults to the fast transformation, which here turns each pixel into a 2 by 2
        // block: the blocky picture to compare with.
        const QImage doubled = cell1x.scaled(62, 34);
        // Only the four greys: nothing blurred.
        for (int y = 0; y < crisp.height(); ++y)
            for (int x = 0; x < crisp.width(); ++x)
                ASSERT_TRUE(QSet<QRgb>({kBlack, kDarkGrey, kLightGrey, kWhite}).contains(crisp.pixel(x, y)))
                    << cell << ' ' << x << ',' << y;
        // The frame is the doubled frame.
        for (int x = 0; x < 62; ++x) {
            EXPECT_EQ(crisp.pixel(x, 0), kBlack) << cell;
            EXPECT_EQ(crisp.pixel(x, 33), kBlack) << cell;
        }
        // The middle frame column 15 doubles to columns 30 and 31; this checks the second of them.
        for (int y = 0; y < 34; ++y)
            EXPECT_EQ(crisp.pixel(31, y), kBlack) << cell;
    }
    // The normal back arrow: about where the doubled one is, but its slanted
    // edges step column by column, where the doubled one steps every second.
    const QImage crisp = ScrollCellForScale(image, 0, 31, 2.0).convertToFormat(QImage::Format_RGB32).copy(2, 2, 26, 28);
    // Doubled, the back button covers columns 2 to 29 and rows 2 to 31. The 26 by 28 cut leaves
    // out the frame and the button's right and bottom edges, so the only black left is the arrow.
    const QImage doubled = image.copy(0, 0, 31, 17).scaled(62, 34).copy(2, 2, 26, 28);
    const auto arrow = PixelsIn(crisp, kBlack);
    const auto blocky = PixelsIn(doubled, kBlack);
    EXPECT_NE(arrow, blocky);
    // Counts the pixels found in just one of the two arrows; they may come to a third of the
    // blocky arrow at most, so the crisp one keeps its place and size.
    EXPECT_LE((arrow - blocky).size() + (blocky - arrow).size(), blocky.size() / 3);
    int unevenPairs = 0;
    // The cut starts at an even column, so x and x + 1 come from the same source column. In the
    // blocky arrow the two always have equal heights; of the 13 pairs in the crisp arrow at least
    // three must differ.
    for (int x = 0; x + 1 < crisp.width(); x += 2) {
        EXPECT_EQ(ColumnHeight(blocky, x), ColumnHeight(blocky, x + 1));
        unevenPairs += ColumnHeight(arrow, x) != ColumnHeight(arrow, x + 1) ? 1 : 0;
    }
    EXPECT_GE(unevenPairs, 3);
}

TEST(CrispScaled, SmoothsStaircasesAndKeepsStraightEdges)
{
    // A diagonal and, below it, a straight bar, black on white.
    QImage picture(6, 6, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the white has to be filled in first.
    picture.fill(kWhite);
    for (int i = 0; i < 4; ++i)
        picture.setPixel(i, i, kBlack);
    for (int x = 0; x < 6; ++x)
        picture.setPixel(x, 5, kBlack);
    const QImage crisp = CrispScaled(picture, QSize(12, 12)).convertToFormat(QImage::Format_RGB32);
    const QImage doubled = picture.scaled(12, 12);
    // In the doubled picture black and white together cover all 144 pixels, so equal unions mean
    // that the crisp one has no colour in between.
    EXPECT_EQ(PixelsIn(crisp, kBlack) + PixelsIn(crisp, kWhite), PixelsIn(doubled, kBlack) + PixelsIn(doubled, kWhite));
    // The staircase is drawn anew, by single pixels, in about the same place.
    const auto diagonal = PixelsIn(crisp.copy(0, 0, 8, 8), kBlack);
    // The four diagonal pixels become four blocks, 16 pixels inside the upper left 8 by 8; the
    // redrawn diagonal may differ from them in at most 16.
    const auto blocky = PixelsIn(doubled.copy(0, 0, 8, 8), kBlack);
    EXPECT_NE(diagonal, blocky);
    EXPECT_LE((diagonal - blocky).size() + (blocky - diagonal).size(), blocky.size());
    // The bar and the white above it are as doubled.
    EXPECT_EQ(crisp.copy(0, 9, 12, 3), doubled.copy(0, 9, 12, 3));
    // Three times as large goes through four times and back.
    EXPECT_EQ(CrispScaled(picture, QSize(18, 18)).size(), QSize(18, 18));
}

// One row of the table: whether the first and the last tab are fully shown, the element code that
// is pressed, whether that press is currently off its button, and the cell that must result.
struct CellCase {
    bool firstFully;
    bool lastFully;
    int pressed;
    bool off;
    int expected;
};

TEST(ChooseScrollButtonCell, FollowsVisibilityUnlessAButtonIsHeld)
{
    // A held button decides the cell even if its end is already reached, as {true, false,
    // STAB_SCROLL_BACK, false} shows. Once the press is off the button, or if a tab such as 3 is
    // pressed, visibility decides. With both ends fully shown, back disabled takes precedence over
    // forward disabled.
    const CellCase cases[] = {
        {false, false, STAB_NOTHING_PRESSED, false, kCellBothNormal},
        {true, false, STAB_NOTHING_PRESSED, false, kCellBackDisabled},
        {false, true, STAB_NOTHING_PRESSED, false, kCellForwardDisabled},
        {true, true, STAB_NOTHING_PRESSED, false, kCellBackDisabled},
        {false, false, STAB_SCROLL_BACK, false, kCellBackPressed},
        {true, false, STAB_SCROLL_BACK, false, kCellBackPressed},
        {false, false, STAB_SCROLL_FORWARD, false, kCellForwardPressed},
        {false, true, STAB_SCROLL_FORWARD, false, kCellForwardPressed},
        {false, false, STAB_SCROLL_BACK, true, kCellBothNormal},
        {false, true, STAB_SCROLL_FORWARD, true, kCellForwardDisabled},
        {false, false, 3, false, kCellBothNormal},
    };
    // The rows have no names, so a failure prints its inputs to identify the row.
    for (const CellCase& c : cases)
        EXPECT_EQ(ChooseScrollButtonCell(c.firstFully, c.lastFully, c.pressed, c.off), c.expected)
            << c.firstFully << c.lastFully << ' ' << c.pressed << ' ' << c.off;
}

}  // namespace
}  // namespace movrel
