// The etched frame the selection dialog paints around its tab page: a light
// edge on the left, a shadow along the bottom and right, and a dark outer
// edge below and to the right of that. The top is left to the tab strip.
#pragma once

#include <QColor>

class QPainter;
class QPalette;

namespace movrel {

struct PageFrameColours {
    QColor highlight;
    QColor shadow;
    QColor outer;
};

// The colours of the frame's three edges in palette: the button highlight,
// shadow and text colours as the tab strip chooses them.
PageFrameColours PageFrameColoursOf(const QPalette& palette);

// Paints the frame for the page whose corners are (left, top) and
// (right, bottom), in the coordinates of painter.
void PaintPageFrame(QPainter& painter, const QPalette& palette, int left, int top, int right, int bottom);

}  // namespace movrel
