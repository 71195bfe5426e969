// The etched frame around the selection dialog's tab page: where each edge
// lies, in which colour, and that the edges stand out from the dialog under
// the light and the dark palette.
#include "SelectionDialogTestSupport.h"

#include "dialogs/PageFrame.h"
#include "platform/ui/PaletteColours.h"

#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <gtest/gtest.h>

namespace movrel::testing {
namespace {

QPalette DarkPalette()
{
    // Qt derives the other colours from this button and window colour; the two text colours are
    // then set to white.
    QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    return dark;
}

// The parameter is true for the dark palette and false for Fusion's standard one.
class PageFrameTest : public ::testing::TestWithParam<bool> {};

TEST_P(PageFrameTest, EdgesLieAroundThePageInColoursThatStandOut)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette palette = GetParam() ? DarkPalette() : fusion->standardPalette();
    ControlFixture fixture;
    auto dialog = OpenDialog(fixture.Control());
    // Set after the dialog is open, so the frame has to follow a palette change and cannot keep
    // colours from its creation.
    dialog->setPalette(palette);
    const QImage image = dialog->grab().toImage();
    const int left = 6, top = 26;
    // The expected edges follow the layout: with the kNewRange button at x 300, right is 294, the
    // shadow lies in column 293 and the outer line in column 294.
    const int right = Button(*dialog, ids::kNewRange).x() - 6;
    const int bottom = Button(*dialog, ids::kOk).y() - 6;
    const PageFrameColours colours = PageFrameColoursOf(dialog->palette());
    // Probing the middle of an edge keeps clear of the corners, where two edges meet.
    const int middleY = (top + bottom) / 2;
    const int middleX = (left + right) / 2;
    EXPECT_EQ(image.pixel(left, middleY), colours.highlight.rgb());
    EXPECT_EQ(image.pixel(right - 1, middleY), colours.shadow.rgb());
    // Unlike on the right, the shadow here lies on bottom itself and the outer line one pixel
    // further out.
    EXPECT_EQ(image.pixel(middleX, bottom), colours.shadow.rgb());
    EXPECT_EQ(image.pixel(right, middleY), colours.outer.rgb());
    EXPECT_EQ(image.pixel(middleX, bottom + 1), colours.outer.rgb());
    const QColor face = dialog->palette().color(QPalette::Window);
    for (const QColor& edge : {colours.highlight, colours.shadow, colours.outer})
        EXPECT_GE(ui::ContrastRatio(edge, face), ui::kMinimumEdgeContrast) << edge.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, PageFrameTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
}  // namespace movrel::testing
