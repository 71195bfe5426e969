// The rectangle of a tab in client coordinates of the strip. Unlike QRect,
// right and bottom are exclusive edges (width = right - left), which is what
// the layout arithmetic is written in.
#pragma once

#include <QPoint>
#include <QRect>
#include <ostream>

namespace movrel {

struct TabRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // All four edges zero: the tab is not shown.
    bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Left and top inclusive, right and bottom exclusive.
    bool Contains(QPoint p) const { return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom; }
    TabRect Inflated(int dx, int dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
    TabRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }

    friend bool operator==(const TabRect& a, const TabRect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    friend bool operator!=(const TabRect& a, const TabRect& b) { return !(a == b); }
    friend std::ostream& operator<<(std::ostream& out, const TabRect& r)
    {
        return out << '(' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ')';
    }
};

}  // namespace movrel
