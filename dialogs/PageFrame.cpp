#include "dialogs/PageFrame.h"

#include "platform/ui/PaletteColours.h"
#include "tabstrip/RasterLines.h"

#include <QPainter>
#include <QPalette>

namespace movrel {

PageFrameColours PageFrameColoursOf(const QPalette& palette)
{
    // The same edge colours as the tab strip's, so that the page and its tabs
    // read as one, with edges that stand out from the face.
    return {ui::ButtonHighlightColour(palette), ui::ButtonShadowColour(palette), ui::ButtonTextColour(palette)};
}

void PaintPageFrame(QPainter& painter, const QPalette& palette, int left, int top, int right, int bottom)
{
    // Each line paints its start point and not its end point, as the
    // strip's own edges do, so the segments join without overlapping.
    const PageFrameColours colours = PageFrameColoursOf(palette);
    PaintLine(painter, QPoint(left, top), QPoint(left, bottom), colours.highlight);
    PaintPolyline(painter, {QPoint(left, bottom), QPoint(right - 1, bottom), QPoint(right - 1, top)}, colours.shadow);
    PaintPolyline(painter, {QPoint(right, top + 2), QPoint(right, bottom + 1), QPoint(left - 1, bottom + 1)},
                  colours.outer);
}

}  // namespace movrel
