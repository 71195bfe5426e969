// The etched frame the selection dialog paints around its tab page: a light
// edge on the left, a shadow along the bottom and right, and a dark outer
// edge below and to the right of that. The top is left to the tab strip.
#pragma once

#include <QColor>

class QDialog;
class QPainter;
class QPalette;
class QWidget;

namespace movrel {

struct PageFrameColours {
    QColor highlight;
    QColor shadow;
    QColor outer;
};

// The colours of the frame's three edges in palette: the button highlight,
// shadow and text colours as the tab strip chooses them.
PageFrameColours PageFrameColoursOf(const QPalette& palette);

// The page's corners in dialog coordinates: left 6, top 26, right 6 pixels
// left of the "New..." button, bottom 6 pixels above the OK button. The
// frame's edges take the columns right - 1 and right and the rows bottom and
// bottom + 1. A tab strip that its font made taller than 20 pixels moves
// the top down to its baseline, so that the side edges start where the
// strip's baseline runs.
struct PageEdges {
    int left = 6;
    int top = 26;
    int right = 0;
    int bottom = 0;
};
PageEdges PageEdgesOf(const QWidget& newButton, const QWidget& okButton, const QWidget* tabStrip = nullptr);

// Paints the frame for the page whose corners are (left, top) and
// (right, bottom), in the coordinates of painter.
void PaintPageFrame(QPainter& painter, const QPalette& palette, int left, int top, int right, int bottom);

// Fits the page of a selection dialog built from its template to the
// controls as the style and font made them: the OK row and the dialog's
// bottom move down until the frame's bottom edge keeps clear of every
// control on the page, and the wildcard hint, which the template puts
// across that edge, goes just below the frame, left of the OK row.
void FitPageToControls(QDialog& dialog);

}  // namespace movrel
