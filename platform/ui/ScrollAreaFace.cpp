/*
 * Moves the background fill of a scroll area from its viewport to the area itself.
 */
#include "platform/ui/ScrollAreaFace.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>

namespace movrel::ui {

void KeepFaceUnderFrame(QAbstractScrollArea& area)
{
    area.viewport()->setAutoFillBackground(false);
}

void PaintFaceUnderFrame(QAbstractScrollArea& area, const QEvent& event)
{
    if (event.type() != QEvent::Paint)
        return;
    // Ends on return, before the area's own handling paints on the same widget.
    QPainter painter(&area);
    painter.fillRect(area.contentsRect(), area.palette().base());
}

}  // namespace movrel::ui
