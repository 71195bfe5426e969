// The scroll-button bitmap: five cells side by side, each the whole button
// pair in one state, drawn in four greys that are recoloured to the palette.
#pragma once

#include <QImage>
#include <functional>

class QPalette;

namespace movrel {

constexpr int kScrollCellCount = 5;

// Cells of the bitmap, by the state of the back and forward buttons.
enum ScrollButtonCell : int {
    kCellBothNormal = 0,
    kCellBackPressed = 1,
    kCellBackDisabled = 2,
    kCellForwardPressed = 3,
    kCellForwardDisabled = 4,
};

// Loads the bitmap recoloured to the palette; a null image when there is none.
using ScrollBitmapLoader = std::function<QImage(const QPalette&)>;

// The bitmap of the current resource module, recoloured to the palette
// (black to button text, dark grey to dark, light grey to button face, white
// to light).
ScrollBitmapLoader DefaultScrollBitmapLoader();

// The cell to show: chosen by which end of the row is fully shown, unless a
// button is held with the mouse still on it.
int ChooseScrollButtonCell(bool firstTabFullyShown, bool lastTabFullyShown, int pressed, bool pressedOff);

}  // namespace movrel
