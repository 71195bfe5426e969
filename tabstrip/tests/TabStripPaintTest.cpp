// What the strip paints: rendered into an image, checked at the pixels that
// carry the look (outlines, the baseline's gap, the torn edge, the buttons).
#include "tabstrip/tests/TabStripTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QFontMetrics>

namespace movrel::tabtest {
namespace {

class TabStripPaint : public StripTest {
protected:
    // 50-pixel tabs in 180 pixels: (2..52), (54..104), (106..139) cut, the rest hidden.
    void BuildPainted(const std::vector<int>& widths, int clientWidth = 180)
    {
        Build(widths, clientWidth);
        strip->setPalette(DistinctPalette());
    }
    int Bottom() const { return strip->height() - 1; }

    // The part of the render where the buttons are, and the bitmap cell.
    QImage RenderedButtons() { return Render(*strip).copy(strip->ScrollRect().ToQRect()); }
    QImage Cell(int cell) const
    {
        const int w = strip->ScrollCellWidth();
        return strip->ScrollBitmap()
            .copy(cell * w, 0, w, strip->ScrollCellHeight())
            .convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(TabStripPaint, UnselectedTabOutline)
{
    BuildPainted({50, 50, 50});
    strip->SetCurSel(2);
    const QImage image = Render(*strip);
    const int last = strip->GetTab(0).m_rect.bottom - 1;
    // Left edge and bevelled corner in the highlight, the corner itself open.
    EXPECT_EQ(image.pixel(2, last), HighlightColour());
    EXPECT_EQ(image.pixel(2, 4), HighlightColour());
    EXPECT_EQ(image.pixel(3, 3), HighlightColour());
    EXPECT_EQ(image.pixel(4, 2), HighlightColour());
    EXPECT_EQ(image.pixel(50, 2), HighlightColour());
    EXPECT_EQ(image.pixel(2, 2), FaceColour());
    EXPECT_EQ(image.pixel(2, 3), FaceColour());
    EXPECT_EQ(image.pixel(3, 2), FaceColour());
    // Shadow inside the right edge, button text outside it from the third row.
    EXPECT_EQ(image.pixel(51, 2), ShadowColour());
    EXPECT_EQ(image.pixel(51, last), ShadowColour());
    EXPECT_EQ(image.pixel(52, 3), FaceColour());
    EXPECT_EQ(image.pixel(52, 4), TextColour());
    EXPECT_EQ(image.pixel(52, last), TextColour());
    // The last point of every line stays unpainted.
    EXPECT_EQ(image.pixel(2, last + 1), FaceColour());
}

TEST_F(TabStripPaint, BaselineOpensUnderTheSelectedTab)
{
    BuildPainted({50, 50, 50, 50});
    strip->SetCurSel(1);
    const QImage image = Render(*strip);
    const int y = Bottom();
    const TabRect s = strip->GetTab(1).m_rect;
    EXPECT_EQ(image.pixel(0, y), HighlightColour());
    EXPECT_EQ(image.pixel(s.left - 3, y), HighlightColour());
    // The selected tab's own left edge reaches down to the baseline.
    EXPECT_EQ(image.pixel(s.left - 2, y), HighlightColour());
    for (int x = s.left - 1; x <= s.right; ++x)
        EXPECT_EQ(image.pixel(x, y), FaceColour()) << x;
    EXPECT_EQ(image.pixel(s.right + 1, y), ShadowColour());
    EXPECT_EQ(image.pixel(s.right + 2, y), TextColour());
    EXPECT_EQ(image.pixel(s.right + 3, y), HighlightColour());
    EXPECT_EQ(image.pixel(strip->width() - 1, y), HighlightColour());
}

TEST_F(TabStripPaint, BaselineRunsUnbrokenWhenTheSelectedTabIsScrolledAway)
{
    BuildPainted({50, 50, 50, 50, 50});
    strip->RecalcLayout(2);
    ASSERT_FALSE(strip->IsTabVisible(strip->GetCurSel(), false));
    const QImage image = Render(*strip);
    for (int x = 0; x < strip->width(); ++x)
        ASSERT_EQ(image.pixel(x, Bottom()), HighlightColour()) << x;
    // No tab is drawn raised: tab 2's outline starts at its own top.
    EXPECT_EQ(image.pixel(2, 1), FaceColour());
    EXPECT_EQ(image.pixel(4, 2), HighlightColour());
}

TEST_F(TabStripPaint, SelectedTabIsRaisedOverItsNeighbours)
{
    BuildPainted({50, 50, 50, 50});
    strip->SetCurSel(1);
    const QImage image = Render(*strip);
    const TabRect s = strip->GetTab(1).m_rect;
    // Two pixels larger on every side: top edge at row 0, left edge at
    // s.left - 2 where tab 0's dark outer edge is, right edge at s.right + 2
    // where tab 2's left edge is.
    EXPECT_EQ(image.pixel(s.left + 5, s.top - 2), HighlightColour());
    EXPECT_EQ(image.pixel(s.left + 5, s.top), FaceColour());
    EXPECT_EQ(image.pixel(s.left - 2, 10), HighlightColour());
    EXPECT_EQ(image.pixel(s.right + 1, 10), ShadowColour());
    EXPECT_EQ(image.pixel(s.right + 2, 10), TextColour());
    // Where the selected outline does not reach, the neighbours show.
    EXPECT_EQ(image.pixel(s.right + 2, Bottom() - 3), TextColour());
    EXPECT_EQ(image.pixel(106, 8), TextColour());
}

TEST_F(TabStripPaint, ShortenedTabHasATornEdgeAndClippedText)
{
    BuildPainted({50, 50, 50, 50});
    const TabRect r = strip->GetTab(2).m_rect;
    ASSERT_EQ(r.right, 139);
    const QImage image = Render(*strip);
    // Three-pixel dashes at the cut, wandering right and left of it.
    const int expectedX[] = {0, 1, 0, -1};
    for (int y = r.top; y < r.bottom; ++y) {
        const int x = r.right + expectedX[((y - r.top) / 3) % 4];
        EXPECT_EQ(image.pixel(x, y), ShadowColour()) << y;
    }
    // No outer edge in button text, and nothing drawn past the dashes.
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.right - 1; x < 148; ++x) {
            const QRgb pixel = image.pixel(x, y);
            EXPECT_TRUE(pixel == FaceColour() || pixel == ShadowColour() || pixel == HighlightColour())
                << x << ',' << y;
        }
    }
}

// Index of the first column, from the tab's left edge, that holds text.
int FirstTextColumn(const QImage& image, const TabRect& r)
{
    for (int x = r.left + 1; x < r.right - 1; ++x) {
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
            if (image.pixel(x, y) != FaceColour())
                return x - r.left;
        }
    }
    return -1;
}

TEST_F(TabStripPaint, ShortenedTabCentresItsTextOnItsNaturalWidth)
{
    Build({}, 400);
    strip->setPalette(DistinctPalette());
    strip->AddTab(QStringLiteral("Country"));
    strip->AddTab(QStringLiteral("Customer name and address"));
    const int natural = strip->GetTab(1).m_nWidth;
    // Cut the second tab to half its natural width.
    strip->resize(strip->GetTab(0).m_nWidth + 4 + natural / 2 + 41, 20);
    strip->RecalcLayout(0);
    ASSERT_TRUE(strip->GetTab(1).IsShortened());
    const int shortenedColumn = FirstTextColumn(Render(*strip), strip->GetTab(1).m_rect);

    strip->resize(1000, 20);
    strip->RecalcLayout(0);
    ASSERT_FALSE(strip->GetTab(1).IsShortened());
    const int fullColumn = FirstTextColumn(Render(*strip), strip->GetTab(1).m_rect);
    ASSERT_GT(fullColumn, 0);
    EXPECT_EQ(shortenedColumn, fullColumn);
}

struct CellCase {
    const char* name;
    int firstTab;
    int pressed;
    bool moveOff;
    int expectedCell;
};

void PrintTo(const CellCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScrollButtonCells : public TabStripPaint, public ::testing::WithParamInterface<CellCase> {};

TEST_P(ScrollButtonCells, ShowTheCellOfTheState)
{
    const CellCase& c = GetParam();
    BuildPainted({50, 50, 50, 50, 50});
    strip->RecalcLayout(c.firstTab);
    if (c.pressed != STAB_NOTHING_PRESSED) {
        strip->SetPressed(c.pressed);
        if (c.moveOff) {
            // Off the pressed half, as a move with the button held leaves it.
            QMouseEvent move(QEvent::MouseMove, QPointF(60, 20), QPointF(60, 20), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(strip, &move);
            ASSERT_TRUE(strip->IsPressedOff());
        }
    }
    EXPECT_EQ(RenderedButtons(), Cell(c.expectedCell));
    strip->SetPressed(STAB_NOTHING_PRESSED);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollButtonCells,
                         ::testing::Values(CellCase{"Middle", 1, STAB_NOTHING_PRESSED, false, 0},
                                           CellCase{"TabZeroShown", 0, STAB_NOTHING_PRESSED, false, 2},
                                           CellCase{"LastTabShown", 3, STAB_NOTHING_PRESSED, false, 4},
                                           CellCase{"BackPressed", 1, STAB_SCROLL_BACK, false, 1},
                                           CellCase{"ForwardPressed", 1, STAB_SCROLL_FORWARD, false, 3},
                                           CellCase{"ForwardPressedAtTheEnd", 3, STAB_SCROLL_FORWARD, false, 3},
                                           CellCase{"BackPressedMovedOff", 1, STAB_SCROLL_BACK, true, 0},
                                           CellCase{"BackPressedOffAtTabZero", 0, STAB_SCROLL_BACK, true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// On a screen of twice the resolution the buttons are the cell drawn for
// it, one pixel per device pixel; at the normal resolution the bitmap's own.
TEST_F(TabStripPaint, ButtonsAreDrawnAtTheDevicesResolution)
{
    BuildPainted({50, 50, 50, 50, 50});
    strip->RecalcLayout(1);
    for (const qreal ratio : {1.0, 2.0}) {
        QImage image(strip->size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::black);
        strip->render(&image);
        const QRect buttons = strip->ScrollRect().ToQRect();
        const QImage shown =
            image.copy(QRect(buttons.topLeft() * ratio, buttons.size() * ratio)).convertToFormat(QImage::Format_RGB32);
        QImage expected = ScrollCellForScale(strip->ScrollBitmap(), kCellBothNormal, strip->ScrollCellWidth(), ratio)
                              .convertToFormat(QImage::Format_RGB32);
        expected.setDevicePixelRatio(1.0);
        QImage plain = shown;
        plain.setDevicePixelRatio(1.0);
        EXPECT_EQ(plain, expected) << ratio;
    }
}

TEST_F(TabStripPaint, NoButtonsWhenEverythingFits)
{
    BuildPainted({50, 50}, 180);
    const QImage buttons = RenderedButtons();
    for (int y = 0; y < buttons.height(); ++y)
        for (int x = 0; x < buttons.width(); ++x)
            ASSERT_EQ(buttons.pixel(x, y), FaceColour()) << x << ',' << y;
}

TEST_F(TabStripPaint, ButtonsFollowAPaletteChange)
{
    BuildPainted({50, 50, 50, 50, 50});
    const TabRect area = strip->ScrollRect();
    EXPECT_EQ(Render(*strip).pixel(area.left, area.top), TextColour());
    QPalette other = DistinctPalette();
    other.setColor(QPalette::ButtonText, QColor(qRgb(10, 20, 30)));
    other.setColor(QPalette::Button, QColor(qRgb(90, 80, 70)));
    strip->setPalette(other);
    const QImage image = Render(*strip);
    EXPECT_EQ(image.pixel(area.left, area.top), qRgb(10, 20, 30));
    EXPECT_EQ(image.pixel(area.left + 4, area.top + 8), qRgb(90, 80, 70));
    EXPECT_EQ(image.pixel(145, strip->height() - 4), qRgb(90, 80, 70));
}

TEST_F(TabStripPaint, EmptyStripPaintsOnlyTheBaseline)
{
    Build({}, 200);
    strip->setPalette(DistinctPalette());
    const QImage image = Render(*strip);
    EXPECT_EQ(image.pixel(0, image.height() - 1), HighlightColour());
    EXPECT_EQ(image.pixel(199, image.height() - 1), HighlightColour());
    EXPECT_EQ(image.pixel(190, 5), FaceColour());
}

// A picture to look at: a strip with a shortened tab and the buttons, in the
// classic four greys, at its size and four times enlarged. Written where
// MOVREL_SCREENSHOT_DIR points, else into the test's working directory.
TEST_F(TabStripPaint, SavesAScreenshot)
{
    Build({}, 600);
    QPalette classic;
    classic.setColor(QPalette::Button, QColor(0xC0, 0xC0, 0xC0));
    classic.setColor(QPalette::Light, QColor(0xFF, 0xFF, 0xFF));
    classic.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    classic.setColor(QPalette::ButtonText, QColor(0x00, 0x00, 0x00));
    strip->setPalette(classic);
    for (const char* text : {"Country", "Region", "Order date", "Amount", "Customer name", "<New>"})
        strip->AddTab(QString::fromLatin1(text));
    strip->SetCurSel(1);
    // Wide enough for three tabs and half the fourth, with the buttons.
    int width = 2;
    for (int i = 0; i < 3; ++i)
        width += strip->GetTab(i).m_nWidth + 2;
    strip->resize(width + strip->GetTab(3).m_nWidth / 2 + 41, 20);
    ASSERT_EQ(strip->FirstTab(), 0);
    ASSERT_TRUE(strip->NeedsScrollButtons());
    ASSERT_TRUE(strip->GetTab(3).IsShortened());

    const QImage image = Render(*strip);
    const QString dir = qEnvironmentVariableIsEmpty("MOVREL_SCREENSHOT_DIR")
                            ? QDir::currentPath()
                            : qEnvironmentVariable("MOVREL_SCREENSHOT_DIR");
    EXPECT_TRUE(image.save(dir + QStringLiteral("/tabstrip.png")));
    EXPECT_TRUE(image.scaled(image.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                    .save(dir + QStringLiteral("/tabstrip-x4.png")));
}

}  // namespace
}  // namespace movrel::tabtest
