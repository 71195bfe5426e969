// The two layouts of the tab strip as pure functions of the tabs' natural
// widths, the client width and the first (or anchor) tab. The strip measures
// its tabs and hands the widths in; nothing here paints or measures.
#pragma once

#include "tabstrip/TabRect.h"

#include <vector>

namespace movrel {

struct TabLayout {
    std::vector<TabRect> rects;  // one per tab, in index order
    int height = 0;              // height the strip needs for this layout
};

// Right edge that tabs may not cross once the scroll buttons can be shown:
// the button pair plus a third of it as a gap.
int ScrollLimit(int clientRight, int scrollCellWidth);

// One row starting with tab firstTab; tabs before it are hidden. When the row
// overflows, the tab crossing the limit is shortened to end at it and the tabs
// after it are hidden. textHeight is the height of the tab font's text.
TabLayout LayOutSingleRow(const std::vector<int>& naturalWidths, int clientRight, int firstTab, int textHeight,
                          int scrollCellWidth);

// Rows that wrap at the client width, rotated so that the anchor tab's row is
// the bottom row, and stretched to the right edge when there is more than one.
TabLayout LayOutMultiRow(const std::vector<int>& naturalWidths, int clientRight, int anchor, int textHeight);

// Answers "is tab i fully shown in the single-row layout with first tab f"
// in constant time, so that scrolling a tab into view costs one layout
// instead of one layout per step.
class SingleRowExtents {
public:
    SingleRowExtents() = default;
    explicit SingleRowExtents(const std::vector<int>& naturalWidths);

    bool IsFullyShown(int index, int firstTab, int clientRight, int scrollCellWidth) const;

    // The first tab at which stepping one tab at a time from currentFirst
    // towards index stops: as soon as index is fully shown or is the first
    // tab. fullyShownNow tells whether it is fully shown in the current layout.
    int FirstTabShowing(int index, int currentFirst, bool fullyShownNow, int clientRight, int scrollCellWidth) const;

private:
    int Count() const { return static_cast<int>(m_advance.size()) - 1; }

    // m_advance[k]: sum of (natural width + 2) over the tabs before k.
    std::vector<long long> m_advance{0};
};

}  // namespace movrel
