// The colours of the three-dimensional look: contrast measured as the
// accessibility guidelines define it, and the role each edge takes under the
// palettes desktops use.
#include "platform/ui/PaletteColours.h"
#include "testing/DesktopPalettes.h"

#include <gtest/gtest.h>

namespace movrel::ui {
namespace {

struct RatioCase {
    QColor a;
    QColor b;
    double expected;
};

TEST(ContrastRatio, MatchesTheGuidelineFigures)
{
    // Black on white is the largest ratio, (1 + 0.05) / (0 + 0.05) = 21, and a colour on itself
    // the smallest, 1. The first two rows swap the colours to show that their order does not
    // matter.
    const RatioCase cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
        {QColor(0xef, 0xef, 0xef), Qt::white, 1.15},
        {QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80), 1.0},
        {Qt::red, Qt::white, 4.0},
    };
    // The expected figures are rounded to two places, hence the tolerance of 0.01.
    for (const RatioCase& c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.expected, 0.01) << c.a.name().toStdString() << c.b.name().toStdString();
}

// A palette with the roles its two edges must take. The roles are compared as well as the colours,
// since two roles can share a colour.
struct RoleCase {
    const char* name;
    QPalette palette;
    QPalette::ColorRole highlight;
    QPalette::ColorRole shadow;
};

// A face of mid grey with the lit edge white and the dark edge black, about 6.3 : 1 and 3.3 : 1
// against it. Qt derives the other roles from the grey; these two are set so that the result does
// not rest on that.
QPalette ClassicWithWhiteOnMidGrey()
{
    QPalette palette(QColor(0x60, 0x60, 0x60));
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Dark, Qt::black);
    return palette;
}

TEST(EdgeColours, TakeTheFirstRoleThatStandsOut)
{
    const RoleCase cases[] = {
        // White on #efefef and #9f9f9f on it are too faint; Fusion's shadow is not.
        {"FusionLight", testing::FusionLightPalette(), QPalette::Shadow, QPalette::Shadow},
        // The derived shades are all close to the face: the text colour it is.
        {"Dark", testing::DarkPalette(), QPalette::ButtonText, QPalette::ButtonText},
        {"HighContrastBlack", testing::HighContrastBlackPalette(), QPalette::ButtonText, QPalette::ButtonText},
        {"HighContrastWhite", testing::HighContrastWhitePalette(), QPalette::Dark, QPalette::Dark},
        // A palette whose own shades stand out keeps them.
        {"OwnShades", ClassicWithWhiteOnMidGrey(), QPalette::Light, QPalette::Dark},
    };
    for (const RoleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ButtonHighlightRole(c.palette), c.highlight);
        EXPECT_EQ(ButtonShadowRole(c.palette), c.shadow);
        // The colour functions must answer with the palette's own colour for the role chosen, so
        // role and colour cannot drift apart.
        EXPECT_EQ(ButtonHighlightColour(c.palette), c.palette.color(c.highlight));
        EXPECT_EQ(ButtonShadowColour(c.palette), c.palette.color(c.shadow));
        EXPECT_EQ(ButtonFaceColour(c.palette), c.palette.color(QPalette::Button));
        EXPECT_EQ(ButtonTextColour(c.palette), c.palette.color(QPalette::ButtonText));
    }
}

TEST(EdgeColours, StandOutFromTheFaceUnderEveryDesktopPalette)
{
    // This checks the outcome, not the role, so a palette added to the shared list is covered
    // without an expected role being written for it.
    for (const auto& desktop : testing::DesktopPalettes()) {
        SCOPED_TRACE(desktop.name);
        const QColor face = ButtonFaceColour(desktop.palette);
        EXPECT_GE(ContrastRatio(ButtonHighlightColour(desktop.palette), face), kMinimumEdgeContrast);
        EXPECT_GE(ContrastRatio(ButtonShadowColour(desktop.palette), face), kMinimumEdgeContrast);
        EXPECT_GE(ContrastRatio(ButtonTextColour(desktop.palette), face), kMinimumEdgeContrast);
    }
}

TEST(EdgeColours, WithNoRoleStandingOutTheStrongestIsTaken)
{
    // Light and Dark are set equal to the face, a ratio of 1 : 1, and the other two stay faint.
    // The edges must still get a colour, and the text's 2.0 beats the shadow's 1.6.
    QPalette flat(QColor(0x80, 0x80, 0x80));
    flat.setColor(QPalette::Light, QColor(0x80, 0x80, 0x80));
    flat.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    flat.setColor(QPalette::Shadow, QColor(0x60, 0x60, 0x60));      // 1.6 : 1
    flat.setColor(QPalette::ButtonText, QColor(0x50, 0x50, 0x50));  // 2.0 : 1
    EXPECT_EQ(ButtonHighlightRole(flat), QPalette::ButtonText);
    EXPECT_EQ(ButtonShadowRole(flat), QPalette::ButtonText);
}

TEST(EdgeColours, FollowTheCurrentColourGroup)
{
    QPalette palette = testing::FusionLightPalette();
    // Only the disabled group changes: its shadow turns too pale against the face, so the choice
    // has to fall through to the text colour. Under the active group the shadow would be taken.
    palette.setColor(QPalette::Disabled, QPalette::Shadow, QColor(0xb0, 0xb0, 0xb0));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x40, 0x40, 0x40));
    // Colours asked for by role alone come from the current group, so this switch is what makes
    // the disabled shades count.
    palette.setCurrentColorGroup(QPalette::Disabled);
    EXPECT_EQ(ButtonHighlightColour(palette), QColor(0x40, 0x40, 0x40));
}

}  // namespace
}  // namespace movrel::ui
