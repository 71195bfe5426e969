// The face of a framed scroll area (a list box, a multi-line edit), painted
// by the area itself before its frame instead of by its viewport after it.
// At a fractional scale (1.5 x) the viewport's area is rounded out to whole
// device pixels, and a viewport that fills its own background paints over
// the frame's right and bottom edges.
#pragma once

class QAbstractScrollArea;
class QEvent;

namespace movrel::ui {

// Stops the viewport filling its background; call once, when the area is made.
void KeepFaceUnderFrame(QAbstractScrollArea& area);

// From the area's event(): on a paint event, fills the inside of the frame
// with the base colour; the area's own handling then draws the frame.
void PaintFaceUnderFrame(QAbstractScrollArea& area, const QEvent& event);

}  // namespace movrel::ui
