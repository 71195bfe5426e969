// The strip under the palettes desktops use: its outlines and baseline,
// measured from the painted pixels, stand out from the background, and the
// selected tab stands out from the others. Also writes the pictures of the
// strip beside a QTabBar with the same tabs.
#include "platform/ui/PaletteColours.h"
#include "tabstrip/tests/TabStripTestSupport.h"
#include "testing/DesktopPalettes.h"

#include <QDir>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

namespace movrel::tabtest {
namespace {

using movrel::ui::ContrastRatio;
using movrel::ui::kMinimumEdgeContrast;

const QStringList kTexts{QStringLiteral("Country"), QStringLiteral("Region"),   QStringLiteral("Order date"),
                         QStringLiteral("Amount"),  QStringLiteral("Customer"), QStringLiteral("<New>")};

class TabStripColours : public StripTest, public ::testing::WithParamInterface<testing::DesktopPalette> {
protected:
    void SetUp() override
    {
        Build({}, 300);
        strip->setPalette(GetParam().palette);
        for (const QString& text : kTexts)
            strip->AddTab(text);
        strip->SetCurSel(1);
        // Any height: the strip takes the one its font needs.
        strip->resize(300, 1);
        ASSERT_EQ(strip->height(), strip->LayoutHeight());
        image = Render(*strip);
        background = image.pixelColor(0, 0);
        selected = strip->GetTab(1).m_rect;
    }

    double Contrast(int x, int y) const { return ContrastRatio(image.pixelColor(x, y), background); }

    // The weakest contrast along the pixels from (x0, y0) to (x1, y1), both included.
    double WeakestAlong(int x0, int y0, int x1, int y1) const
    {
        double weakest = 21.0;
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                weakest = std::min(weakest, Contrast(x, y));
        return weakest;
    }

    QImage image;
    QColor background;
    TabRect selected;
};

TEST_P(TabStripColours, BackgroundIsTheButtonFace)
{
    EXPECT_EQ(background, GetParam().palette.color(QPalette::Button));
}

TEST_P(TabStripColours, SelectedOutlineStandsOutFromTheBackground)
{
    const TabRect r = selected.Inflated(2, 2);
    EXPECT_GE(WeakestAlong(r.left, r.top + 2, r.left, r.bottom - 1), kMinimumEdgeContrast) << "left edge";
    EXPECT_GE(WeakestAlong(r.left + 2, r.top, r.right - 2, r.top), kMinimumEdgeContrast) << "top edge";
    EXPECT_GE(Contrast(r.left + 1, r.top + 1), kMinimumEdgeContrast) << "bevelled corner";
    EXPECT_GE(WeakestAlong(r.right - 1, r.top, r.right - 1, r.bottom - 1), kMinimumEdgeContrast) << "right edge";
    EXPECT_GE(WeakestAlong(r.right, r.top + 2, r.right, r.bottom - 1), kMinimumEdgeContrast) << "outer right edge";
}

TEST_P(TabStripColours, BaselineStandsOutAndOpensUnderTheSelectedTab)
{
    const int y = strip->height() - 1;
    EXPECT_GE(WeakestAlong(0, y, selected.left - 3, y), kMinimumEdgeContrast);
    EXPECT_GE(WeakestAlong(selected.right + 3, y, strip->width() - 1, y), kMinimumEdgeContrast);
    for (int x = selected.left - 1; x <= selected.right; ++x)
        EXPECT_EQ(image.pixelColor(x, y), background) << x;
}

TEST_P(TabStripColours, EveryOtherOutlineStandsOutToo)
{
    const TabRect r = strip->GetTab(2).m_rect;
    ASSERT_TRUE(strip->IsTabVisible(2, true));
    EXPECT_GE(WeakestAlong(r.left, r.top + 2, r.left, r.bottom - 1), kMinimumEdgeContrast);
    EXPECT_GE(WeakestAlong(r.left + 2, r.top, r.right - 2, r.top), kMinimumEdgeContrast);
    EXPECT_GE(WeakestAlong(r.right - 1, r.top, r.right - 1, r.bottom - 1), kMinimumEdgeContrast);
}

TEST_P(TabStripColours, SelectedTabRisesAboveTheOthers)
{
    // Its top edge runs two rows above theirs, where the others show the background.
    const TabRect other = strip->GetTab(3).m_rect;
    EXPECT_GE(Contrast(selected.left + 5, selected.top - 2), kMinimumEdgeContrast);
    EXPECT_EQ(image.pixelColor(other.left + 5, other.top - 2), background);
}

TEST_P(TabStripColours, TextIsReadable)
{
    // The strongest pixel of the text (the rest is its anti-aliased rim).
    const TabRect r = strip->GetTab(3).m_rect;
    double strongest = 1.0;
    for (int x = r.left + 2; x < r.right - 2; ++x)
        for (int y = r.top + 2; y < r.bottom - 1; ++y)
            strongest = std::max(strongest, Contrast(x, y));
    EXPECT_GE(strongest, 4.5);
}

INSTANTIATE_TEST_SUITE_P(Desktop, TabStripColours, ::testing::ValuesIn(testing::DesktopPalettes()),
                         [](const auto& info) { return info.param.name; });

// Pictures for the documentation: a QTabBar and the strip with the same tabs,
// one above the other, in Fusion's light palette, a dark one and a
// high-contrast one, at twice their size. Written where MOVREL_SCREENSHOT_DIR points, else into the
// test's working directory.
TEST(TabStripScreenshot, BesideATabBar)
{
    const QString dir = qEnvironmentVariableIsEmpty("MOVREL_SCREENSHOT_DIR")
                            ? QDir::currentPath()
                            : qEnvironmentVariable("MOVREL_SCREENSHOT_DIR");
    const std::pair<const char*, QPalette> schemes[] = {{"light", testing::FusionLightPalette()},
                                                        {"dark", testing::DarkPalette()},
                                                        {"high-contrast", testing::HighContrastBlackPalette()}};
    for (const auto& [name, palette] : schemes) {
        QWidget window;
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&window);
        auto* bar = new QTabBar;
        auto* strip = new CSTabCtrl;
        for (const QString& text : kTexts) {
            bar->addTab(text);
            strip->AddTab(text);
        }
        bar->setCurrentIndex(1);
        strip->SetCurSel(1);
        layout->addWidget(new QLabel(QStringLiteral("QTabBar")));
        layout->addWidget(bar);
        layout->addSpacing(8);
        layout->addWidget(new QLabel(QStringLiteral("Tab strip")));
        layout->addWidget(strip);
        window.resize(520, window.sizeHint().height());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QImage image(window.size(), QImage::Format_RGB32);
        window.render(&image);
        const QString file = dir + QStringLiteral("/tabstrip-beside-tabbar-%1.png").arg(QLatin1String(name));
        EXPECT_TRUE(image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(file))
            << file.toStdString();
    }
}

}  // namespace
}  // namespace movrel::tabtest
