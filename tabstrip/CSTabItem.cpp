#include "tabstrip/CSTabItem.h"

#include "tabstrip/RasterLines.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <utility>

namespace movrel {

namespace {

// The torn edge of a shortened tab: three-pixel dashes that wander one pixel
// right and left of the cut, repeating every twelve pixels.
void DrawTornEdge(QPainter& painter, const TabRect& r, const QColor& color)
{
    static constexpr int kWander[] = {0, 1, 0, -1};
    for (int y = r.top; y < r.bottom; y += 3) {
        const int x = r.right + kWander[((y - r.top) % 12) / 3];
        PaintLine(painter, QPoint(x, y), QPoint(x, std::min(y + 3, r.bottom)), color);
    }
}

}  // namespace

CSTabItem::CSTabItem(QString text) : m_strText(std::move(text)) {}

CSTabItem::~CSTabItem() = default;

void CSTabItem::Draw(QPainter& painter, const QPalette& palette, const QFont* font, bool selected) const
{
    const bool shortened = IsShortened();
    const TabRect r = selected ? m_rect.Inflated(2, 2) : m_rect;
    painter.save();
    if (font)
        painter.setFont(*font);
    DrawOutline(painter, palette, r, shortened);
    DrawText(painter, palette, r, shortened);
    painter.restore();
}

void CSTabItem::DrawOutline(QPainter& painter, const QPalette& palette, const TabRect& r, bool shortened) const
{
    // Left edge, a bevelled top-left corner and the top edge.
    PaintPolyline(painter,
                  {QPoint(r.left, r.bottom - 1), QPoint(r.left, r.top + 2), QPoint(r.left + 2, r.top),
                   QPoint(r.right - 1, r.top)},
                  palette.color(QPalette::Light));
    if (shortened) {
        DrawTornEdge(painter, r, palette.color(QPalette::Dark));
        return;
    }
    PaintLine(painter, QPoint(r.right - 1, r.top), QPoint(r.right - 1, r.bottom), palette.color(QPalette::Dark));
    PaintLine(painter, QPoint(r.right, r.top + 2), QPoint(r.right, r.bottom), palette.color(QPalette::ButtonText));
}

void CSTabItem::DrawText(QPainter& painter, const QPalette& palette, const TabRect& r, bool shortened) const
{
    const QFontMetrics metrics = painter.fontMetrics();
    const int textWidth = metrics.horizontalAdvance(m_strText);
    const int textHeight = metrics.height();
    // A shortened tab centres its text on its natural width; the clip then
    // cuts the end off.
    const int width = shortened ? m_nWidth : m_rect.Width();
    const int x = m_rect.left + width / 2 - textWidth / 2;
    const int y = r.top + r.Height() / 2 - textHeight / 2;
    painter.setClipRect(r.ToQRect(), Qt::IntersectClip);
    painter.setPen(palette.color(QPalette::ButtonText));
    painter.drawText(QPoint(x, y + metrics.ascent()), m_strText);
}

}  // namespace movrel
