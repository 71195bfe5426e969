// A font that reaches the strip after its tabs were laid out, whichever way
// Qt hands it over: the tabs are measured again and the strip takes the
// height and size hint of the new font.
#include "tabstrip/tests/TabStripTestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <functional>

namespace movrel::tabtest {
namespace {

// A text's position in this list is its tab's index: GetTab(i) is checked against kTexts[i], and
// SetCurSel(3) below means the last entry.
const QStringList kTexts{QStringLiteral("Country"), QStringLiteral("Region"), QStringLiteral("Order date"),
                         QStringLiteral("Amount")};

// One way of giving the strip a font. The name also becomes the suffix of the test's name, so it
// must be unique and hold only letters, digits or underscores.
struct FontRoute {
    const char* name;
    std::function<void(QWidget& parent, CSTabControl& strip, const QFont& font)> hand;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FontRoute.
void PrintTo(const FontRoute& route, std::ostream* out)
{
    *out << route.name;
}

class TabStripFont : public StripTest, public ::testing::WithParamInterface<FontRoute> {
protected:
    void SetUp() override
    {
        Build({}, 220);
        for (const QString& text : kTexts)
            strip->AddTab(text);
        ShowAndWait();
    }
    void TearDown() override
    {
        // Tests here change the font of the whole application. The one read when the fixture was
        // constructed is put back, and pending events are run, before the next test starts.
        QApplication::setFont(m_applicationFont);
        QCoreApplication::processEvents();
    }

    static QFont Larger()
    {
        QFont font = QApplication::font();
        font.setPointSize(font.pointSize() * 2);
        font.setBold(true);
        return font;
    }

private:
    QFont m_applicationFont = QApplication::font();
};

TEST_P(TabStripFont, MeasuresTheTabsAgainAndTakesTheNewHeight)
{
    strip->SetCurSel(3);
    const int oldHeight = strip->height();
    // Taken before the font is handed over: once the application font is the larger one, Larger()
    // would double it again, from 10 points to 20 and then to 40.
    const QFont larger = Larger();
    GetParam().hand(parent, *strip, larger);

    const QFontMetrics metrics(larger);
    ASSERT_EQ(QFontMetrics(strip->GetTabFont()).height(), metrics.height());
    int rowWidth = 2;
    for (int i = 0; i < strip->GetTabCount(); ++i) {
        // A tab is its text plus 20 pixels, so a text 60 wide gives 80. The row starts with 2
        // pixels and each tab adds its width and 2 more.
        EXPECT_EQ(strip->GetTab(i).m_nWidth, metrics.horizontalAdvance(kTexts[i]) + 20) << i;
        rowWidth += strip->GetTab(i).m_nWidth + 2;
    }
    EXPECT_GT(strip->height(), oldHeight);
    EXPECT_EQ(strip->height(), metrics.height() + 10);
    EXPECT_EQ(strip->LayoutHeight(), metrics.height() + 10);
    EXPECT_EQ(strip->GetTab(3).m_rect.bottom, metrics.height() + 8);
    EXPECT_EQ(strip->sizeHint(), QSize(rowWidth, metrics.height() + 10));
    // The wider tabs no longer fit; the selected one is scrolled into view.
    EXPECT_TRUE(strip->NeedsScrollButtons());
    EXPECT_TRUE(strip->IsTabVisible(3, true));
}

INSTANTIATE_TEST_SUITE_P(
    Routes, TabStripFont,
    ::testing::Values(FontRoute{"SetOnTheStrip", [](QWidget&, CSTabControl& s, const QFont& f) { s.setFont(f); }},
                      FontRoute{"FromTheParent", [](QWidget& p, CSTabControl&, const QFont& f) { p.setFont(f); }},
                      FontRoute{"FromTheApplication",
                                [](QWidget&, CSTabControl&, const QFont& f) {
                                    // The application hands its font down from the event loop.
                                    QApplication::setFont(f);
                                    QCoreApplication::processEvents();
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TabStripFont, SetTabFontKeepsTheMeasuredWidths)
{
    const std::vector<TabRect> before = Rects(*strip);
    // Unlike setFont, this replaces the font and leaves the rectangles as they were laid out.
    strip->SetTabFont(Larger(), true);
    EXPECT_EQ(QFontMetrics(strip->GetTabFont()).height(), QFontMetrics(Larger()).height());
    EXPECT_EQ(Rects(*strip), before);
}

TEST_F(TabStripFont, AFontForTheStripAloneOutlivesTheApplicationFont)
{
    QFont own = QApplication::font();
    own.setPointSize(own.pointSize() + 5);
    strip->setFont(own);
    QFont application = QApplication::font();
    application.setPointSize(application.pointSize() - 2);
    QApplication::setFont(application);
    QCoreApplication::processEvents();
    // Proves that the smaller font did reach the parent; otherwise the next check could pass
    // merely because nothing had been handed down yet.
    ASSERT_EQ(parent.font().pointSize(), application.pointSize());
    EXPECT_EQ(strip->GetTab(0).m_nWidth, QFontMetrics(own).horizontalAdvance(kTexts[0]) + 20);
}

}  // namespace
}  // namespace movrel::tabtest
