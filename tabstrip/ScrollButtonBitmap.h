// The scroll-button bitmap: five cells side by side, each the whole button
// pair in one state, drawn in four greys that are recoloured to the palette.
#pragma once

#include <QImage>
#include <QSize>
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

// One cell of the bitmap (cells cellWidth pixels wide) for a device of the
// given pixel ratio, with that ratio set, so that it is drawn at the size of
// the 1x cell, one image pixel on each device pixel. At a ratio of 1 it is
// the bitmap's own cell. Above 1 it is the cell drawn anew at the device's
// resolution (see CrispScaled): the arrows' slanted edges step by device
// pixels instead of by enlarged bitmap pixels.
QImage ScrollCellForScale(const QImage& bitmap, int cell, int cellWidth, qreal devicePixelRatio);

// picture enlarged to size without mixing colours: doubled as often as
// needed, each time turning staircases of one-pixel steps into finer ones
// (an arrow's slanted side steps by new pixels, not by enlarged old ones),
// then brought to size pixel for pixel.
QImage CrispScaled(const QImage& picture, QSize size);

// The cell to show: chosen by which end of the row is fully shown, unless a
// button is held with the mouse still on it.
int ChooseScrollButtonCell(bool firstTabFullyShown, bool lastTabFullyShown, int pressed, bool pressedOff);

}  // namespace movrel
