#include "tabstrip/CSTabItem.h"

#include "tabstrip/RasterLines.h"

#include <QFontMetrics>
#include <QPainter>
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

void CSTabItem::Draw(QPainter& painter, const TabColours& colours, const QFont* font, bool selected) const
{
    const bool shortened = IsShortened();
    const TabRect r = selected ? m_rect.Inflated(2, 2) : m_rect;
    painter.save();
    if (font)
        painter.setFont(*font);
    DrawOutline(painter, colours, r, shortened);
    DrawText(painter, colours.text, r, shortened);
    painter.restore();
}

void CSTabItem::DrawOutline(QPainter& painter, const TabColours& colours, const TabRect& r, bool shortened) const
{
    // Left edge, a bevelled top-left corner and the top edge.
    PaintPolyline(painter,
                  {QPoint(r.left, r.bottom - 1), QPoint(r.left, r.top + 2), QPoint(r.left + 2, r.top),
                   QPoint(r.right - 1, r.top)},
                  colours.highlight);
    if (shortened) {
        DrawTornEdge(painter, r, colours.shadow);
        return;
    }
    PaintLine(painter, QPoint(r.right - 1, r.top), QPoint(r.right - 1, r.bottom), colours.shadow);
    PaintLine(painter, QPoint(r.right, r.top + 2), QPoint(r.right, r.bottom), colours.text);
}

void CSTabItem::DrawText(QPainter& painter, const QColor& colour, const TabRect& r, bool shortened) const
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
    // The palette's button text, not plain black: it is the colour the palette
    // pairs with the button face the strip is filled with, so the text stays
    // readable under dark and high-contrast schemes, where black would vanish
    // into the face.
    painter.setPen(colour);
    painter.drawText(QPoint(x, y + metrics.ascent()), m_strText);
}

}  // namespace movrel
