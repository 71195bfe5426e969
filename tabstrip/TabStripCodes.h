// Codes the tab strip shares with its parent: element codes (what lies under
// a point, what is pressed), the style bit of the multi-row layout, the
// repeat timer and the notification messages.
#pragma once

#include <cstdint>

namespace movrel {

// Element codes. A value from 0 to count - 1 is a tab index.
constexpr int STAB_HIT_NOWHERE = -1;
constexpr int STAB_SCROLL_BACK = -5;     // left half of the scroll-button pair
constexpr int STAB_SCROLL_FORWARD = -6;  // right half of the scroll-button pair
constexpr int STAB_NOTHING_PRESSED = -7;

// Style bit: several rows of tabs instead of one scrolled row.
constexpr std::uint32_t STAB_MULTIROW = 0x200;

// The strip's repeat timer and its period while a scroll button is held.
constexpr int STAB_REPEAT_TIMER = 15;
constexpr int STAB_REPEAT_INTERVAL_MS = 500;

// Notifications to the parent, sent synchronously (lParam is always 0).
// SELCHANGING comes before a selection change; a non-zero answer vetoes it.
constexpr std::uint32_t WM_STAB_SELCHANGING = 0x500;
// SELCHANGE comes right after the selection changed, before any redrawing.
constexpr std::uint32_t WM_STAB_SELCHANGE = 0x501;
// CLICK comes on every left-button press, with the element code under the mouse.
constexpr std::uint32_t WM_STAB_CLICK = 0x502;

}  // namespace movrel
