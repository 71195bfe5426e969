// One-pixel lines drawn the way the strip's pixel layout is written: a line
// from p to q paints p and not q, so that a polyline's segments join without
// painting any pixel twice and its last point stays unpainted. QPainter's
// pens paint both ends, hence these helpers.
#pragma once

#include <QColor>
#include <QPoint>
#include <initializer_list>

class QPainter;

namespace movrel {

void PaintLine(QPainter& painter, QPoint from, QPoint to, const QColor& color);
void PaintPolyline(QPainter& painter, std::initializer_list<QPoint> points, const QColor& color);

}  // namespace movrel
