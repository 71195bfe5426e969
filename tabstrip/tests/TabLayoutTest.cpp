// The two layouts as pure functions, from tables of hand-computed cases.
#include "tabstrip/TabLayout.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace movrel {
namespace {

// Checks the layout functions without creating a widget: font height, widths, client edge and
// scroll position go in as plain numbers, and rectangles are compared whole. The single-row and
// multi-row suites feed their case tables through one parameterised body each. SingleRowExtents
// answers the same questions without laying out a row, so it is checked against LayOutSingleRow
// over random strips, with SteppedFirstTab as the slow reference for scrolling. The pixel numbers
// in the tables hold only for the two constants here, so changing either means recomputing the
// cases.
constexpr int kTextHeight = 13;  // a font whose text is 13 pixels high: strip 23, tabs 2..21
constexpr int kCell = 31;        // the built-in bitmap's cell: limit 41 pixels left of the edge

struct SingleRowCase {
    // Also becomes the GoogleTest case name, so it must be unique in its suite and hold only
    // letters, digits and underscores.
    std::string name;
    std::vector<int> widths;
    int clientRight;
    // Tabs before this one are expected as kHidden; the row starts at x = 2 with this tab.
    int firstTab;
    std::vector<TabRect> expected;
};

// GoogleTest finds this through the argument's namespace and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const SingleRowCase& c, std::ostream* out)
{
    *out << c.name;
}

TabRect Tab(int left, int right)
{
    return {left, 2, right, 21};
}
const TabRect kHidden{};

class SingleRowLayoutTest : public ::testing::TestWithParam<SingleRowCase> {};

TEST_P(SingleRowLayoutTest, GivesTheRectangles)
{
    const SingleRowCase& c = GetParam();
    const TabLayout layout = LayOutSingleRow(c.widths, c.clientRight, c.firstTab, kTextHeight, kCell);
    EXPECT_EQ(layout.height, kTextHeight + 10);
    EXPECT_EQ(layout.rects, c.expected);
}

// Tabs start at 2 with gaps of 2. In OneTabMoreThanFits the fourth tab would end at 208, past the
// edge at 180, so the row is cut at 180 - 41 = 139: the third tab shrinks from 106..156 to
// 106..139 and the fourth is hidden. ScrolledEndsAtLimit and ScrolledOnePastLimit expect equal
// rectangles, since 54 + 85 is exactly 139 and 54 + 86 is cut back to it; only comparing with the
// measured width tells the two apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleRowLayoutTest,
    ::testing::Values(
        SingleRowCase{"FitsExactly", {50, 50, 50}, 156, 0, {Tab(2, 52), Tab(54, 104), Tab(106, 156)}},
        // From tab 0 the row may use the whole width, past the limit (139).
        SingleRowCase{"EndsBetweenLimitAndEdge", {50, 50, 50}, 180, 0, {Tab(2, 52), Tab(54, 104), Tab(106, 156)}},
        SingleRowCase{
            "OneTabMoreThanFits", {50, 50, 50, 50}, 180, 0, {Tab(2, 52), Tab(54, 104), Tab(106, 139), kHidden}},
        SingleRowCase{"SeveralHiddenAfterTheCut",
                      {100, 100, 100, 100, 100},
                      300,
                      0,
                      {Tab(2, 102), Tab(104, 204), Tab(206, 259), kHidden, kHidden}},
        SingleRowCase{"ScrolledAndCut", {50, 50, 50, 50}, 180, 1, {kHidden, Tab(2, 52), Tab(54, 104), Tab(106, 139)}},
        SingleRowCase{"ScrolledEndsAtLimit", {50, 50, 85}, 180, 1, {kHidden, Tab(2, 52), Tab(54, 139)}},
        SingleRowCase{"ScrolledOnePastLimit", {50, 50, 86}, 180, 1, {kHidden, Tab(2, 52), Tab(54, 139)}},
        // Once scrolled the limit holds even where the full width would do.
        SingleRowCase{"ScrolledEndsBetweenLimitAndEdge", {50, 50, 100}, 180, 1, {kHidden, Tab(2, 52), Tab(54, 139)}},
        SingleRowCase{
            "TabAfterTheCutStartsPastLimit", {50, 50, 87, 20}, 180, 1, {kHidden, Tab(2, 52), Tab(54, 139), kHidden}},
        SingleRowCase{"ScrolledToLastTab", {50, 50, 50}, 180, 2, {kHidden, kHidden, Tab(2, 52)}},
        SingleRowCase{"NoTabs", {}, 180, 0, {}}),
    [](const ::testing::TestParamInfo<SingleRowCase>& info) { return info.param.name; });

// A cell width of 0 stands for no buttons. The row is scrolled by one tab, yet the last tab keeps
// its full 106..156 instead of being cut at 139.
TEST(SingleRowLayout, WithoutButtonsTheLimitIsTheEdge)
{
    const TabLayout layout = LayOutSingleRow({50, 50, 50, 50}, 180, 1, kTextHeight, 0);
    EXPECT_EQ(layout.rects, (std::vector<TabRect>{kHidden, Tab(2, 52), Tab(54, 104), Tab(106, 156)}));
}

TEST(SingleRowLayout, HeightFollowsTheFont)
{
    EXPECT_EQ(LayOutSingleRow({40}, 100, 0, 20, kCell).height, 30);
    EXPECT_EQ(LayOutSingleRow({40}, 100, 0, 20, kCell).rects.front(), (TabRect{2, 2, 42, 28}));
}

struct MultiRowCase {
    std::string name;
    std::vector<int> widths;
    int clientRight;
    // Index of the tab whose row must end up at the bottom; it does not hide the tabs before it,
    // as firstTab does in a single row.
    int anchor;
    int expectedHeight;
    std::vector<TabRect> expected;
};

void PrintTo(const MultiRowCase& c, std::ostream* out)
{
    *out << c.name;
}

class MultiRowLayoutTest : public ::testing::TestWithParam<MultiRowCase> {};

// The height is 21 per row plus 2, so two rows give 44. Stretched rows aim at clientRight - 3: in
// TwoRowsAnchorInFirst the first row ends at 124 and has 13 pixels to spare, 6 for each tab and 1
// more for the last, giving 2..68 and 70..137. Rows keep their cyclic order upwards from the
// anchor's row, so with the middle of three rows as anchor the order from the bottom is second,
// third, first.
TEST_P(MultiRowLayoutTest, GivesTheRectangles)
{
    const MultiRowCase& c = GetParam();
    const TabLayout layout = LayOutMultiRow(c.widths, c.clientRight, c.anchor, kTextHeight);
    EXPECT_EQ(layout.height, c.expectedHeight);
    EXPECT_EQ(layout.rects, c.expected);
}

// Rows are 21 pixels apart, tabs 19 high; the anchor's row ends at the bottom.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultiRowLayoutTest,
    ::testing::Values(
        // One row is never stretched.
        MultiRowCase{"OneRow", {40, 40}, 200, 0, 23, {{2, 4, 42, 23}, {44, 4, 84, 23}}},
        MultiRowCase{
            "TwoRowsAnchorInFirst", {60, 60, 60}, 140, 0, 44, {{2, 25, 68, 44}, {70, 25, 137, 44}, {2, 4, 137, 23}}},
        MultiRowCase{"TwoRowsAnchorInSecondRotates",
                     {60, 60, 60},
                     140,
                     2,
                     44,
                     {{2, 4, 68, 23}, {70, 4, 137, 23}, {2, 25, 137, 44}}},
        MultiRowCase{
            "ThreeRowsAnchorInMiddle", {60, 60, 60}, 100, 1, 65, {{2, 4, 97, 23}, {2, 46, 97, 65}, {2, 25, 97, 44}}},
        // The last tab takes the remainder of the spare width by the share
        // per tab: 10 spare pixels over four tabs leave the row 2 short.
        MultiRowCase{"RemainderByShare",
                     {20, 20, 20, 25, 10},
                     106,
                     0,
                     44,
                     {{2, 25, 24, 44}, {26, 25, 48, 44}, {50, 25, 72, 44}, {74, 25, 101, 44}, {2, 4, 103, 23}}}),
    [](const ::testing::TestParamInfo<MultiRowCase>& info) { return info.param.name; });

// An anchor past the end acts as the last tab, which puts the second row at the bottom here; a
// negative one acts as tab 0.
TEST(MultiRowLayout, AnchorOutsideTheTabsKeepsTheFirstRowAtTheBottom)
{
    const auto withFirst = LayOutMultiRow({60, 60, 60}, 140, 0, kTextHeight);
    const auto withLast = LayOutMultiRow({60, 60, 60}, 140, 2, kTextHeight);
    EXPECT_EQ(LayOutMultiRow({60, 60, 60}, 140, 7, kTextHeight).rects, withLast.rects);
    EXPECT_EQ(LayOutMultiRow({60, 60, 60}, 140, -3, kTextHeight).rects, withFirst.rects);
}

TEST(MultiRowLayout, NoTabs)
{
    const TabLayout layout = LayOutMultiRow({}, 140, 0, kTextHeight);
    EXPECT_TRUE(layout.rects.empty());
    EXPECT_EQ(layout.height, 23);
}

// The stepping loop written out: lay out again one tab further until the tab
// is fully shown or is the first tab.
int SteppedFirstTab(const std::vector<int>& widths, int clientRight, int first, int index)
{
    // A tab that was cut off still has a rectangle, so its width must be compared with the
    // measured one as well.
    auto fully = [&](int f) {
        const TabRect r = LayOutSingleRow(widths, clientRight, f, kTextHeight, kCell).rects[static_cast<size_t>(index)];
        return !r.IsNull() && r.Width() >= widths[static_cast<size_t>(index)];
    };
    // The direction is chosen once. Stepping towards index ends there at the latest, even for a
    // tab too wide to be shown fully; when index equals first the loop never runs, so the step
    // does not matter.
    const int step = index > first ? 1 : -1;
    while (!fully(first) && index != first)
        first += step;
    return first;
}

TEST(SingleRowExtents, AgreesWithLayingOutEveryStep)
{
    // The fixed seed repeats the generator's sequence on each run, though the standard lets
    // libraries map it to different widths.
    std::mt19937 random(20240605);
    std::uniform_int_distribution<int> width(20, 160);
    std::uniform_int_distribution<int> count(1, 30);
    // Edges below 41 put the limit left of zero, so strips narrower than the button area are
    // covered too.
    std::uniform_int_distribution<int> clientRight(30, 700);
    int checked = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<int> widths(static_cast<size_t>(count(random)));
        for (int& w : widths)
            w = width(random);
        const int right = clientRight(random);
        // Built once from the widths alone; scroll position, edge and cell width come with each
        // query, so one object serves the loops below.
        const SingleRowExtents extents(widths);
        const int n = static_cast<int>(widths.size());
        for (int first = 0; first < n; ++first) {
            const auto rects = LayOutSingleRow(widths, right, first, kTextHeight, kCell).rects;
            for (int index = 0; index < n; ++index) {
                const TabRect& r = rects[static_cast<size_t>(index)];
                const bool fully = !r.IsNull() && r.Width() >= widths[static_cast<size_t>(index)];
                ASSERT_EQ(extents.IsFullyShown(index, first, right, kCell), fully)
                    << "round " << round << " first " << first << " index " << index;
                // The caller passes in whether the tab is already fully shown, so the flag must
                // belong to the same index, first tab and edge.
                ASSERT_EQ(extents.FirstTabShowing(index, first, fully, right, kCell),
                          SteppedFirstTab(widths, right, first, index))
                    << "round " << round << " first " << first << " index " << index;
                ++checked;
            }
        }
    }
    // Guards against the loops passing because they hardly ran.
    EXPECT_GT(checked, 1000);
}

// Both sides are tried, -1 and the count itself. The scroll position 2 comes back unchanged
// although the tab is reported as not shown.
TEST(SingleRowExtents, IndexOutsideTheTabsLeavesTheFirstTab)
{
    const SingleRowExtents extents({50, 50, 50, 50});
    EXPECT_EQ(extents.FirstTabShowing(-1, 2, false, 180, kCell), 2);
    EXPECT_EQ(extents.FirstTabShowing(4, 2, false, 180, kCell), 2);
    EXPECT_FALSE(extents.IsFullyShown(4, 0, 180, kCell));
}

}  // namespace
}  // namespace movrel
