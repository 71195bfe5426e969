// One tab of the strip: its text, where it is drawn and its natural width.
#pragma once

#include "containers/ObjectRoot.h"
#include "tabstrip/TabRect.h"

#include <QColor>
#include <QString>

class QFont;
class QPainter;

namespace movrel {

// The colours of a tab's outline and text, taken from the palette once per paint.
struct TabColours {
    QColor highlight;  // left and top edges (and the strip's baseline)
    QColor shadow;     // right edge, torn edge
    QColor text;       // outer right edge and text
};

class CSTabItem : public CSObject {
public:
    explicit CSTabItem(QString text);
    ~CSTabItem() override;

    // Shown, but narrower than its natural width (cut off at the scroll limit).
    bool IsShortened() const { return m_rect.Width() < m_nWidth; }

    // Draws the tab's outline and text from m_rect; a selected tab is drawn
    // two pixels larger on every side. font may be null (the painter's font).
    void Draw(QPainter& painter, const TabColours& colours, const QFont* font, bool selected) const;

    QString m_strText;
    TabRect m_rect;      // all zero: not shown
    TabRect m_rectPrev;  // before the last multi-row layout
    int m_nWidth = -1;   // text width + 20; -1 until first laid out, then never measured again

private:
    void DrawOutline(QPainter& painter, const TabColours& colours, const TabRect& r, bool shortened) const;
    void DrawText(QPainter& painter, const QColor& colour, const TabRect& r, bool shortened) const;
};

}  // namespace movrel
