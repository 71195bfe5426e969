// The strip's model, layout, scrolling, selection and notifications, driven
// through its operations (the mouse has its own suite).
#include "containers/InvalidArgumentFailure.h"
#include "tabstrip/TabLayout.h"
#include "tabstrip/tests/TabStripTestSupport.h"

#include <QFontMetrics>
#include <QTest>

namespace movrel::tabtest {
namespace {

using ::testing::ElementsAre;

// Builds strips with fixed tab widths and drives them through their public operations, then reads
// back rectangles, scroll position, selection and the messages the parent recorded. Most cases use
// 50-pixel tabs in 180 pixels: from tab 0 two tabs fit and a third is cut at 139, and the buttons
// take 149 to 180. Where a whole row matters, the expected rectangles come from the pure layout
// functions, so the strip is checked for passing them the right arguments. RecalcLayout sets the
// starting scroll position, while SetCurSel may both notify and scroll, so tests often clear the
// recorded messages after it.
TEST(CSTabItem, StartsUnmeasuredAndHidden)
{
    const CSTabItem item(QStringLiteral("Country"));
    EXPECT_EQ(item.m_strText, QStringLiteral("Country"));
    EXPECT_EQ(item.m_nWidth, -1);
    EXPECT_TRUE(item.m_rect.IsNull());
    EXPECT_TRUE(item.m_rectPrev.IsNull());
}

class TabStripControl : public StripTest {};

TEST_F(TabStripControl, NewStripHasNothingSelectedOrPressed)
{
    CSTabControl fresh;
    EXPECT_EQ(fresh.GetTabCount(), 0);
    // The selection reads 0 even without tabs, so the tab count must be checked before it is used
    // as an index.
    EXPECT_EQ(fresh.GetCurSel(), 0);
    EXPECT_EQ(fresh.FirstTab(), 0);
    EXPECT_EQ(fresh.Pressed(), STAB_NOTHING_PRESSED);
    EXPECT_FALSE(fresh.IsPressedOff());
    EXPECT_FALSE(fresh.NeedsScrollButtons());
    // The built-in bitmap is there from the start, without a loader having been set.
    EXPECT_EQ(fresh.ScrollCellWidth(), 31);
    EXPECT_EQ(fresh.ScrollCellHeight(), 17);
}

TEST_F(TabStripControl, MeasuresEachTabOnceFromItsText)
{
    // Hides the fixture's strip: this one gets no fixed widths, so its tabs are measured from the
    // font.
    CSTabControl strip(&parent);
    strip.resize(400, 20);
    strip.AddTab(QStringLiteral("Country"));
    const QFontMetrics metrics(strip.GetTabFont());
    // The text's advance plus 20 pixels of padding.
    EXPECT_EQ(strip.GetTab(0).m_nWidth, metrics.horizontalAdvance(QStringLiteral("Country")) + 20);

    // A tab font set through SetTabFont keeps the widths measured before it.
    QFont larger = strip.GetTabFont();
    larger.setPointSize(30);
    strip.SetTabFont(larger, true);
    strip.AddTab(QStringLiteral("Country"));
    // Laying out again does not measure tab 0 a second time; only the tab added after the font
    // change has the larger width.
    strip.RecalcLayout(0);
    EXPECT_EQ(strip.GetTab(0).m_nWidth, metrics.horizontalAdvance(QStringLiteral("Country")) + 20);
    EXPECT_EQ(strip.GetTab(1).m_nWidth, QFontMetrics(larger).horizontalAdvance(QStringLiteral("Country")) + 20);
}

TEST_F(TabStripControl, LaysOutFromTheMeasuredWidths)
{
    Build({50, 50, 50, 50}, 180);
    const int bottom = TextHeight() + 8;
    EXPECT_THAT(Rects(*strip), ElementsAre(TabRect{2, 2, 52, bottom}, TabRect{54, 2, 104, bottom},
                                           TabRect{106, 2, 139, bottom}, TabRect{}));
    EXPECT_EQ(strip->LayoutHeight(), TextHeight() + 10);
    EXPECT_EQ(strip->height(), TextHeight() + 10);
    // The button area is 31 wide and ends at the right edge, which leaves 10 pixels between it and
    // the cut at 139.
    EXPECT_EQ(strip->ScrollRect(), (TabRect{149, 0, 180, 17}));
}

TEST_F(TabStripControl, TellsWhichTabsAreShown)
{
    Build({50, 50, 50, 50}, 180);
    EXPECT_TRUE(strip->IsTabVisible(1, true));
    EXPECT_TRUE(strip->IsTabVisible(2, false));
    // The tab shows 33 of its 50 pixels: enough when a part will do, not when the whole tab is
    // asked for.
    EXPECT_FALSE(strip->IsTabVisible(2, true));
    EXPECT_FALSE(strip->IsTabVisible(3, false));
    // Indexes outside the tabs give false here, whereas GetTab throws for them.
    EXPECT_FALSE(strip->IsTabVisible(4, false));
    EXPECT_FALSE(strip->IsTabVisible(-1, false));
}

struct ButtonsCase {
    const char* name;
    std::vector<int> widths;
    int clientWidth;
    int firstTab;
    // True when the first tab is scrolled away, or the last is hidden or shortened.
    bool needed;
};

void PrintTo(const ButtonsCase& c, std::ostream* out)
{
    *out << c.name;
}

class NeedsScrollButtons : public StripTest, public ::testing::WithParamInterface<ButtonsCase> {};

TEST_P(NeedsScrollButtons, WhenEitherEndOfTheRowIsNotShown)
{
    const ButtonsCase& c = GetParam();
    Build(c.widths, c.clientWidth);
    strip->RecalcLayout(c.firstTab);
    EXPECT_EQ(strip->NeedsScrollButtons(), c.needed);
}

// In EndsPastTheLimit the row ends at 156, past 139 but within 180, so no buttons are needed. At
// 150 pixels the same row is cut. In FirstScrolledAway both tabs would fit into 400, yet the
// buttons stay because tab 0 could not be reached otherwise.
INSTANTIATE_TEST_SUITE_P(Cases, NeedsScrollButtons,
                         ::testing::Values(ButtonsCase{"AllFit", {50, 50, 50}, 156, 0, false},
                                           ButtonsCase{"EndsPastTheLimit", {50, 50, 50}, 180, 0, false},
                                           ButtonsCase{"LastShortened", {50, 50, 50}, 150, 0, true},
                                           ButtonsCase{"LastHidden", {50, 50, 50, 50}, 180, 0, true},
                                           ButtonsCase{"FirstScrolledAway", {50, 50}, 400, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HitCase {
    const char* name;
    QPoint point;
    // A tab index, a button code, or -1 when there is nothing under the point.
    int expected;
};

void PrintTo(const HitCase& c, std::ostream* out)
{
    *out << c.name;
}

class HitTest : public StripTest, public ::testing::WithParamInterface<HitCase> {};

// Tabs (2..52), (54..104), (106..139) shortened, one hidden; buttons at 149..180 x 0..17.
TEST_P(HitTest, FindsTheElementUnderThePoint)
{
    Build({50, 50, 50, 50}, 180);
    EXPECT_EQ(strip->HitTest(GetParam().point), GetParam().expected);
}

// Left and top edges belong to an element, right and bottom edges do not: x = 52 already misses
// the first tab. The 31-pixel button area splits unevenly, 15 pixels for back (149 to 163) and 16
// for forward (164 to 179).
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTest,
    ::testing::Values(HitCase{"FirstTabTopLeft", {2, 2}, 0}, HitCase{"FirstTabRightEdgeExclusive", {52, 5}, -1},
                      HitCase{"GapBetweenTabs", {53, 5}, -1}, HitCase{"SecondTab", {54, 10}, 1},
                      HitCase{"ShortenedTab", {138, 10}, 2}, HitCase{"PastTheCut", {139, 10}, -1},
                      HitCase{"AboveTheTabs", {20, 1}, -1}, HitCase{"BackButton", {149, 0}, STAB_SCROLL_BACK},
                      HitCase{"BackButtonLastPixel", {163, 16}, STAB_SCROLL_BACK},
                      HitCase{"ForwardButton", {164, 0}, STAB_SCROLL_FORWARD},
                      HitCase{"ForwardButtonLastPixel", {179, 16}, STAB_SCROLL_FORWARD},
                      HitCase{"BelowTheButtons", {170, 17}, -1}, HitCase{"PastTheRightEdge", {180, 5}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TabStripControl, ButtonAreaHitsTabsWhenNoButtonsAreShown)
{
    Build({50, 50, 50}, 156);
    EXPECT_FALSE(strip->NeedsScrollButtons());
    // With buttons shown, x = 140 would lie in their area, which would start at 125; without them
    // the point belongs to the third tab at 106 to 156.
    EXPECT_EQ(strip->HitTest(QPoint(140, 5)), 2);
}

// From first tab 2 the last tab would run from 106 to 156 and is cut at 139; from 3 it takes 54 to
// 104 and is whole. The fourth call therefore changes nothing.
TEST_F(TabStripControl, ScrollsForwardOneTabUntilTheLastIsFullyShown)
{
    Build({50, 50, 50, 50, 50}, 180);
    std::vector<int> firsts;
    for (int i = 0; i < 4; ++i) {
        strip->ScrollTabs(STAB_SCROLL_FORWARD);
        firsts.push_back(strip->FirstTab());
    }
    EXPECT_THAT(firsts, ElementsAre(1, 2, 3, 3));
    EXPECT_TRUE(strip->IsTabVisible(4, true));
    for (int hidden = 0; hidden < 3; ++hidden)
        EXPECT_TRUE(strip->GetTab(hidden).m_rect.IsNull()) << hidden;
}

TEST_F(TabStripControl, ScrollsBackUntilTabZeroIsShown)
{
    Build({50, 50, 50, 50, 50}, 180);
    strip->RecalcLayout(2);
    strip->ScrollTabs(STAB_SCROLL_BACK);
    EXPECT_EQ(strip->FirstTab(), 1);
    strip->ScrollTabs(STAB_SCROLL_BACK);
    EXPECT_EQ(strip->FirstTab(), 0);
    // At tab 0 a further step back is ignored rather than going negative.
    strip->ScrollTabs(STAB_SCROLL_BACK);
    EXPECT_EQ(strip->FirstTab(), 0);
}

TEST_F(TabStripControl, OtherCodesDoNotScroll)
{
    Build({50, 50, 50, 50, 50}, 180);
    strip->RecalcLayout(1);
    const auto before = Rects(*strip);
    strip->ScrollTabs(STAB_NOTHING_PRESSED);
    // HitTest returns tab indexes and button codes in the same int, so a plain tab index given
    // here must not scroll.
    strip->ScrollTabs(2);
    EXPECT_EQ(strip->FirstTab(), 1);
    EXPECT_EQ(Rects(*strip), before);
}

TEST_F(TabStripControl, NeverScrollsPastATabTooWideToShowFully)
{
    // The last tab is wider than the strip: it can only ever be shown cut off.
    Build({50, 50, 400}, 180);
    // Two steps bring the wide tab to the front, where it is still cut to 2..139. Waiting for it
    // to be fully shown would let the remaining steps run past the last tab, so the scrolling must
    // also stop at the last index.
    for (int i = 0; i < 5; ++i)
        strip->ScrollTabs(STAB_SCROLL_FORWARD);
    EXPECT_EQ(strip->FirstTab(), 2);
    EXPECT_TRUE(strip->IsTabVisible(2, false));
}

struct EnsureCase {
    const char* name;
    std::vector<int> widths;
    int clientWidth;
    int firstTab;
    int index;
    // The first position on the way from firstTab at which the tab is whole, or the tab itself if
    // there is none.
    int expectedFirst;
};

void PrintTo(const EnsureCase& c, std::ostream* out)
{
    *out << c.name;
}

// Scrolling stops as early as it can. ShortenedTab needs one step, after which tab 2 lies at 54 to
// 104. BackwardsOnlyAsFarAsNeeded stops at 2, though from 1 the tab would be whole as well.
// IndexOutsideTheTabs is ignored without an exception.
class EnsureTabVisible : public StripTest, public ::testing::WithParamInterface<EnsureCase> {};

TEST_P(EnsureTabVisible, ScrollsTheTabIntoFullView)
{
    const EnsureCase& c = GetParam();
    Build(c.widths, c.clientWidth);
    strip->RecalcLayout(c.firstTab);
    strip->EnsureTabVisible(c.index);
    EXPECT_EQ(strip->FirstTab(), c.expectedFirst);
    // Compares the whole row, so rectangles left over from an earlier scroll position would be
    // noticed; 31 is the width of the button cell.
    EXPECT_EQ(Rects(*strip), LayOutSingleRow(c.widths, c.clientWidth, c.expectedFirst, TextHeight(), 31).rects);
}

// With 50-pixel tabs in 180 pixels, a scrolled row shows two tabs fully.
INSTANTIATE_TEST_SUITE_P(Cases, EnsureTabVisible,
                         ::testing::Values(EnsureCase{"AlreadyShown", {50, 50, 50, 50, 50}, 180, 0, 1, 0},
                                           EnsureCase{"ShortenedTab", {50, 50, 50, 50, 50}, 180, 0, 2, 1},
                                           EnsureCase{"HiddenLastTab", {50, 50, 50, 50, 50}, 180, 0, 4, 3},
                                           EnsureCase{"TabScrolledAwayToTheLeft", {50, 50, 50, 50, 50}, 180, 3, 0, 0},
                                           EnsureCase{"BackwardsOnlyAsFarAsNeeded", {50, 50, 50, 50, 50}, 180, 3, 2, 2},
                                           EnsureCase{"TooWideStopsAtTheTab", {50, 50, 400, 50}, 180, 0, 2, 2},
                                           EnsureCase{"IndexOutsideTheTabs", {50, 50, 50, 50, 50}, 180, 2, 9, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TabStripControl, SelectingAsksThenTellsTheParent)
{
    Build({50, 50, 50, 50, 50}, 180);
    EXPECT_TRUE(strip->SetCurSel(4));
    EXPECT_THAT(parent.received, ElementsAre(Sent(WM_STAB_SELCHANGING, 4), Sent(WM_STAB_SELCHANGE, 4)));
    // Asked before anything changed; told right after the selection changed,
    // before the row scrolled to the tab.
    EXPECT_EQ(parent.received[0].curSelDuringCall, 0);
    EXPECT_EQ(parent.received[1].curSelDuringCall, 4);
    EXPECT_EQ(parent.received[1].firstTabDuringCall, 0);
    EXPECT_EQ(parent.received[0].lParam, 0);
    EXPECT_EQ(strip->GetCurSel(), 4);
    // Tab 4 is whole from first tab 3, so the strip scrolls there and no further.
    EXPECT_EQ(strip->FirstTab(), 3);
    EXPECT_TRUE(strip->IsTabVisible(4, true));
}

TEST_F(TabStripControl, VetoLeavesEverythingAsItWas)
{
    Build({50, 50, 50, 50, 50}, 180);
    strip->SetCurSel(1);
    // The strip must be visible, or no paint events would arrive and the count below would prove
    // nothing.
    ShowAndWait();
    parent.received.clear();
    parent.vetoSelChanging = true;
    const auto rectsBefore = Rects(*strip);
    const int paintsBefore = strip->paints;

    EXPECT_FALSE(strip->SetCurSel(4));
    // Delivers any repaint the refused call may have requested, so that it would show up in the
    // paint count.
    QCoreApplication::processEvents();

    EXPECT_THAT(parent.received, ElementsAre(Sent(WM_STAB_SELCHANGING, 4)));
    EXPECT_EQ(strip->GetCurSel(), 1);
    EXPECT_EQ(strip->FirstTab(), 0);
    EXPECT_EQ(Rects(*strip), rectsBefore);
    EXPECT_EQ(strip->paints, paintsBefore);
}

TEST_F(TabStripControl, SelectingTheSelectedTabSendsNothing)
{
    Build({50, 50, 50, 50, 50}, 180);
    // Success is reported although nothing changed; false is left for a veto.
    EXPECT_TRUE(strip->SetCurSel(0));
    EXPECT_TRUE(parent.received.empty());
}

TEST_F(TabStripControl, SelectingTheSelectedShortenedTabScrollsItIntoView)
{
    Build({50, 50, 50, 50, 50}, 180);
    strip->SetCurSel(2);
    // Selecting tab 2 had scrolled to first tab 1. Going back to 0 cuts the selected tab at 139
    // again, which is the state this test needs.
    strip->RecalcLayout(0);
    ASSERT_FALSE(strip->IsTabVisible(2, true));
    parent.received.clear();
    EXPECT_TRUE(strip->SetCurSel(2));
    EXPECT_TRUE(parent.received.empty());
    EXPECT_TRUE(strip->IsTabVisible(2, true));
    EXPECT_EQ(strip->FirstTab(), 1);
}

TEST_F(TabStripControl, SelectingOutsideTheTabsIsRefused)
{
    Build({50, 50}, 180);
    EXPECT_THROW(strip->SetCurSel(2), InvalidArgumentFailure);
    EXPECT_THROW(strip->SetCurSel(-1), InvalidArgumentFailure);
    // The index is checked before the parent is asked, so a refused call leaves no message behind.
    EXPECT_TRUE(parent.received.empty());
    EXPECT_EQ(strip->GetCurSel(), 0);
}

TEST_F(TabStripControl, ExplicitSinkTakesOverFromTheParent)
{
    Build({50, 50}, 180);
    RecordingSink other;
    strip->SetNotificationSink(&other);
    strip->SetCurSel(1);
    // The sink replaces the parent; it is not told in addition.
    EXPECT_TRUE(parent.received.empty());
    EXPECT_THAT(other.received, ElementsAre(Sent(WM_STAB_SELCHANGING, 1), Sent(WM_STAB_SELCHANGE, 1)));
}

// No tab moves up into the deleted index, so the selection falls back to 0 rather than to the
// neighbour. The row scrolls back with it, and the parent is not notified.
TEST_F(TabStripControl, DeletingTheSelectedLastTabSelectsTabZeroSilently)
{
    Build({50, 50, 50, 50, 50}, 180);
    strip->SetCurSel(4);
    parent.received.clear();
    strip->DeleteTab(4);
    EXPECT_EQ(strip->GetTabCount(), 4);
    EXPECT_EQ(strip->GetCurSel(), 0);
    EXPECT_EQ(strip->FirstTab(), 0);
    EXPECT_TRUE(parent.received.empty());
}

TEST_F(TabStripControl, DeletingBeforeTheSelectedTabKeepsItSelected)
{
    Build({50, 50, 50, 50, 50}, 180);
    strip->SetCurSel(3);
    parent.received.clear();
    strip->DeleteTab(1);
    // T3 moves from index 3 to 2, and the selected index has to follow it.
    EXPECT_EQ(strip->GetTab(strip->GetCurSel()).m_strText, QStringLiteral("T3"));
    EXPECT_TRUE(strip->IsTabVisible(strip->GetCurSel(), true));
    // Now removes T4, which comes after the selected tab, so the index stays at 2.
    strip->DeleteTab(3);
    EXPECT_EQ(strip->GetTab(strip->GetCurSel()).m_strText, QStringLiteral("T3"));
    EXPECT_TRUE(parent.received.empty());
}

TEST_F(TabStripControl, DeletingTheLastRemainingTabLeavesAnEmptyStrip)
{
    Build({50}, 180);
    strip->DeleteTab(0);
    EXPECT_EQ(strip->GetTabCount(), 0);
    EXPECT_EQ(strip->GetCurSel(), 0);
    EXPECT_FALSE(strip->NeedsScrollButtons());
    // Nothing may be left to hit where the deleted tab was.
    EXPECT_EQ(strip->HitTest(QPoint(10, 10)), STAB_HIT_NOWHERE);
}

TEST_F(TabStripControl, IndexesOutsideTheTabsAreRefusedAndChangeNothing)
{
    Build({50, 50}, 180);
    EXPECT_THROW(strip->GetTab(2), InvalidArgumentFailure);
    EXPECT_THROW(strip->GetTab(-1), InvalidArgumentFailure);
    EXPECT_THROW(strip->DeleteTab(2), InvalidArgumentFailure);
    EXPECT_THROW(strip->DeleteTab(-1), InvalidArgumentFailure);
    // With two tabs, 2 is still a valid place to insert, at the end; 3 is the first one refused.
    EXPECT_THROW(strip->InsertTab(3, QStringLiteral("X")), InvalidArgumentFailure);
    EXPECT_THROW(strip->InsertTab(-1, QStringLiteral("X")), InvalidArgumentFailure);
    EXPECT_EQ(strip->GetTabCount(), 2);
    const CSTabControl& constStrip = *strip;
    // Access through a const reference is checked as well, and the exception can be caught as the
    // standard type.
    EXPECT_THROW(constStrip.GetTab(5), std::invalid_argument);
}

TEST_F(TabStripControl, InsertingBeforeTheSelectedTabKeepsItSelected)
{
    Build({50, 50, 50}, 400);
    strip->SetCurSel(1);
    parent.received.clear();
    // Inserting exactly at the selected index pushes the selected tab along: T1 goes from 1 to 2,
    // and the insertion at 0 then moves it to 3.
    EXPECT_TRUE(strip->InsertTab(1, QStringLiteral("New")));
    EXPECT_EQ(strip->GetCurSel(), 2);
    EXPECT_EQ(strip->GetTab(2).m_strText, QStringLiteral("T1"));
    EXPECT_TRUE(strip->InsertTab(0, QStringLiteral("Front")));
    EXPECT_EQ(strip->GetTab(strip->GetCurSel()).m_strText, QStringLiteral("T1"));
    EXPECT_TRUE(strip->InsertTab(strip->GetTabCount(), QStringLiteral("End")));
    EXPECT_EQ(strip->GetTab(strip->GetCurSel()).m_strText, QStringLiteral("T1"));
    // Five tabs existed by then, so the end position was 5. Appending leaves the selection alone.
    EXPECT_EQ(strip->GetTab(5).m_strText, QStringLiteral("End"));
    EXPECT_TRUE(parent.received.empty());
}

TEST_F(TabStripControl, InsertingIntoAnEmptyStripSelectsTabZero)
{
    // With no tabs, 0 is both the end and the only valid place to insert.
    Build({}, 400);
    EXPECT_TRUE(strip->InsertTab(0, QStringLiteral("First")));
    EXPECT_EQ(strip->GetCurSel(), 0);
    EXPECT_TRUE(strip->IsTabVisible(0, true));
}

TEST_F(TabStripControl, InsertingBeforeTheScrollPositionLaysOutFromTheNewTab)
{
    Build({50, 50, 50, 50, 50}, 180);
    strip->RecalcLayout(3);
    strip->InsertTab(1, QStringLiteral("New"));
    // The scroll position goes from 3 back to the new tab's index, so the insertion can be seen at
    // once.
    EXPECT_EQ(strip->FirstTab(), 1);
    EXPECT_TRUE(strip->IsTabVisible(1, true));
}

TEST_F(TabStripControl, TakesTheHeightItsLayoutNeeds)
{
    Build({50, 50, 50}, 300);
    ShowAndWait();
    // The height passed in is overruled both ways, whether it is too small, as with a large font
    // here, or too large, as with the 60 below; only the width is taken.
    strip->resize(300, 20);
    EXPECT_EQ(strip->height(), TextHeight() + 10);
    strip->setGeometry(0, 0, 300, 60);
    EXPECT_EQ(strip->height(), TextHeight() + 10);
    EXPECT_EQ(strip->sizeHint().height(), TextHeight() + 10);
}

// At 240 pixels the limit is 199: from first tab 3 tab 5 ends at 156, from 2 it would end at 208,
// so 3 is the earliest position that shows it. At 400 the whole row ends at 312 and fits from tab
// 0.
TEST_F(TabStripControl, ResizingScrollsBackThenForwardToTheSelectedTab)
{
    Build({50, 50, 50, 50, 50, 50}, 180);
    strip->SetCurSel(5);
    ShowAndWait();
    ASSERT_EQ(strip->FirstTab(), 4);
    strip->resize(240, 20);
    EXPECT_EQ(strip->FirstTab(), 3);
    EXPECT_TRUE(strip->IsTabVisible(5, true));
    EXPECT_EQ(strip->ScrollRect(), (TabRect{209, 0, 240, 17}));
    strip->resize(400, 20);
    EXPECT_EQ(strip->FirstTab(), 0);
}

TEST_F(TabStripControl, MultiRowLayoutFromItsAnchor)
{
    Build({60, 60, 60}, 140, STAB_MULTIROW);
    const int cy = TextHeight();
    EXPECT_EQ(Rects(*strip), LayOutMultiRow({60, 60, 60}, 140, 0, cy).rects);
    // Two rows of text height plus 8, and 2 pixels more, the same sum that gives 44 for a text
    // height of 13.
    EXPECT_EQ(strip->height(), 2 * (cy + 8) + 2);
    // Bringing a tab into view rotates its row to the bottom, next to the
    // page, without moving the anchor the next layout starts from.
    strip->EnsureTabVisible(2);
    EXPECT_EQ(Rects(*strip), LayOutMultiRow({60, 60, 60}, 140, 2, cy).rects);
    EXPECT_EQ(strip->FirstTab(), 0);
    // The previous rectangle keeps the place the tab had before its row was moved.
    EXPECT_EQ(strip->GetTab(0).m_rectPrev, LayOutMultiRow({60, 60, 60}, 140, 0, cy).rects[0]);
    // Unlike EnsureTabVisible, this does move the anchor.
    strip->RecalcLayout(2);
    EXPECT_EQ(strip->FirstTab(), 2);
}

TEST_F(TabStripControl, PaletteChangeReloadsTheButtonBitmap)
{
    Build({50, 50, 50, 50}, 180);
    int loads = 0;
    strip->SetScrollBitmapLoader([&loads](const QPalette& palette) {
        ++loads;
        return DefaultScrollBitmapLoader()(palette);
    });
    // Setting the loader calls it at once, without waiting for a paint or a palette change.
    EXPECT_EQ(loads, 1);
    strip->setPalette(DistinctPalette());
    EXPECT_EQ(loads, 2);
    // The frame of every cell is drawn in button text.
    EXPECT_EQ(strip->ScrollBitmap().pixel(0, 0), TextColour());
    EXPECT_EQ(strip->ScrollBitmap().pixel(3, 8), FaceColour());
}

TEST_F(TabStripControl, WithoutABitmapThereAreNoButtonsToHit)
{
    Build({50, 50, 50, 50}, 180);
    // A null image gives cells of width 0, which the layout treats as having no buttons.
    strip->SetScrollBitmapLoader([](const QPalette&) { return QImage(); });
    EXPECT_EQ(strip->ScrollCellWidth(), 0);
    strip->RecalcLayout(0);
    EXPECT_TRUE(strip->ScrollRect().ToQRect().isEmpty());
    // The first three tabs end at 156 and the fourth starts at 158. It is cut at the edge, so x =
    // 175 hits it where a button would otherwise be.
    EXPECT_EQ(strip->HitTest(QPoint(175, 5)), 3);
    // The row may then run to the edge.
    EXPECT_EQ(strip->GetTab(3).m_rect.right, 180);
}

}  // namespace
}  // namespace movrel::tabtest
