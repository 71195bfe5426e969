/*
 * Draws lines as filled rectangles one pixel thick: a single fill when horizontal or vertical, one
 * per pixel on other slopes, with polylines handed over segment by segment.
 */
#include "tabstrip/RasterLines.h"

#include <QPainter>
#include <cstdlib>

namespace movrel {

void PaintLine(QPainter& painter, QPoint from, QPoint to, const QColor& color)
{
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    if (dx == 0 && dy == 0)
        return;
    if (dy == 0) {
        // Going left, the fill starts one past the excluded end: from x = 5 to 2 it covers 3 to 5.
        const int left = dx > 0 ? from.x() : to.x() + 1;
        painter.fillRect(QRect(left, from.y(), std::abs(dx), 1), color);
        return;
    }
    if (dx == 0) {
        const int top = dy > 0 ? from.y() : to.y() + 1;
        painter.fillRect(QRect(from.x(), top, 1, std::abs(dy)), color);
        return;
    }
    // Any other slope: Bresenham, stopping before the end point.
    const int stepX = dx > 0 ? 1 : -1;
    const int stepY = dy > 0 ? 1 : -1;
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    int x = from.x();
    int y = from.y();
    int error = ax - ay;
    while (x != to.x() || y != to.y()) {
        painter.fillRect(QRect(x, y, 1, 1), color);
        // Both tests use this one value, so a step can be diagonal: (0,0) to (3,1) paints (0,0),
        // (1,0), (2,1).
        const int twice = 2 * error;
        if (twice > -ay) {
            error -= ay;
            x += stepX;
        }
        if (twice < ax) {
            error += ax;
            y += stepY;
        }
    }
}

void PaintPolyline(QPainter& painter, std::initializer_list<QPoint> points, const QColor& color)
{
    // Null until the first point is passed, so fewer than two points paint nothing.
    const QPoint* previous = nullptr;
    for (const QPoint& point : points) {
        if (previous)
            PaintLine(painter, *previous, point, color);
        previous = &point;
    }
}

}  // namespace movrel
