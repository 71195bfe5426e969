#include "tabstrip/TabLayout.h"

#include <algorithm>

namespace movrel {

namespace {

constexpr int kMargin = 2;  // space before the first tab and between tabs

// Walks back from the last tab: tabs starting beyond the limit are hidden,
// the first one starting at or before it is cut off at the limit.
void CutAtLimit(std::vector<TabRect>& rects, int limit)
{
    for (auto it = rects.rbegin(); it != rects.rend(); ++it) {
        if (it->left > limit) {
            *it = TabRect{};
            continue;
        }
        it->right = std::min(it->right, limit);
        break;
    }
}

// Moves every tab down so that the anchor's row ends at the strip's bottom;
// rows that would fall below it come round to the top.
void RotateRows(std::vector<TabRect>& rects, int anchor, int height)
{
    const int shift = height - rects[static_cast<size_t>(anchor)].bottom;
    for (TabRect& r : rects) {
        r = r.Offset(0, shift);
        if (r.bottom > height)
            r = r.Offset(0, -height);
        r = r.Offset(0, kMargin);
    }
}

// Spreads the spare width of one row [begin, end) over its tabs.
void StretchRow(std::vector<TabRect>& rects, size_t begin, size_t end, int clientRight)
{
    const int count = static_cast<int>(end - begin);
    const int extra = clientRight - rects[end - 1].right - 3;
    const int per = extra / count;
    for (size_t i = begin; i < end; ++i) {
        const int k = static_cast<int>(i - begin);
        rects[i].left += k * per;
        rects[i].right += k * per + per;
    }
    if (per != 0)
        rects[end - 1].right += extra % per;
}

void StretchRows(std::vector<TabRect>& rects, int clientRight)
{
    size_t begin = 0;
    for (size_t i = 1; i <= rects.size(); ++i) {
        if (i == rects.size() || rects[i].top != rects[begin].top) {
            StretchRow(rects, begin, i, clientRight);
            begin = i;
        }
    }
}

}  // namespace

int ScrollLimit(int clientRight, int scrollCellWidth)
{
    return clientRight - scrollCellWidth / 3 - scrollCellWidth;
}

TabLayout LayOutSingleRow(const std::vector<int>& naturalWidths, int clientRight, int firstTab, int textHeight,
                          int scrollCellWidth)
{
    TabLayout layout;
    layout.height = textHeight + 10;
    layout.rects.resize(naturalWidths.size());
    int x = kMargin;
    for (size_t i = 0; i < naturalWidths.size(); ++i) {
        if (static_cast<int>(i) < firstTab)
            continue;
        const int width = naturalWidths[i];
        layout.rects[i] = TabRect{x, kMargin, x + width, layout.height - kMargin};
        x += width + kMargin;
    }
    if (layout.rects.empty())
        return layout;

    // While the row starts with tab 0 it may use the whole width; once it is
    // scrolled the buttons are there and the row must stop short of them.
    const int limit = ScrollLimit(clientRight, scrollCellWidth);
    const int edge = firstTab == 0 ? clientRight : limit;
    if (layout.rects.back().right > edge)
        CutAtLimit(layout.rects, limit);
    return layout;
}

TabLayout LayOutMultiRow(const std::vector<int>& naturalWidths, int clientRight, int anchor, int textHeight)
{
    TabLayout layout;
    const int rowHeight = textHeight + 8;
    int y = -rowHeight;
    int x = kMargin;
    bool wrapped = false;
    layout.rects.reserve(naturalWidths.size());
    // Rows are built upwards from y = -rowHeight, then moved into place.
    for (int width : naturalWidths) {
        if (width + x + kMargin > clientRight) {
            y -= rowHeight;
            x = kMargin;
            wrapped = true;
        }
        layout.rects.push_back(TabRect{x, y, x + width, y + textHeight + 6});
        x += width + kMargin;
    }
    layout.height = -y;
    if (!layout.rects.empty()) {
        const int last = static_cast<int>(layout.rects.size()) - 1;
        RotateRows(layout.rects, std::clamp(anchor, 0, last), layout.height);
    }
    layout.height += kMargin;
    if (wrapped)
        StretchRows(layout.rects, clientRight);
    return layout;
}

SingleRowExtents::SingleRowExtents(const std::vector<int>& naturalWidths)
{
    m_advance.reserve(naturalWidths.size() + 1);
    for (int width : naturalWidths)
        m_advance.push_back(m_advance.back() + width + kMargin);
}

bool SingleRowExtents::IsFullyShown(int index, int firstTab, int clientRight, int scrollCellWidth) const
{
    if (index < 0 || index >= Count() || firstTab < 0 || index < firstTab)
        return false;
    // With first tab f, tab i ends at advance[i + 1] - advance[f] (the left
    // margin and the gap after tab i cancel out).
    const long long base = m_advance[static_cast<size_t>(firstTab)];
    const long long lastRight = m_advance.back() - base;
    const long long limit = ScrollLimit(clientRight, scrollCellWidth);
    if (lastRight <= (firstTab == 0 ? clientRight : limit))
        return true;
    return m_advance[static_cast<size_t>(index) + 1] - base <= limit;
}

int SingleRowExtents::FirstTabShowing(int index, int currentFirst, bool fullyShownNow, int clientRight,
                                      int scrollCellWidth) const
{
    if (fullyShownNow || index == currentFirst || index < 0 || index >= Count() || currentFirst < 0)
        return currentFirst;
    // Going back, the tab stays hidden until it is the first tab itself.
    if (index < currentFirst)
        return index;
    // Going forward from tab 1 on, a tab once fully shown stays so as the row
    // moves further (its right edge and the row's end only move left), so the
    // first step that shows it is found by bisection.
    int low = currentFirst + 1;
    int high = index;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (IsFullyShown(index, middle, clientRight, scrollCellWidth))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

}  // namespace movrel
