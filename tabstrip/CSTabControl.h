// The tab strip: a row of text tabs of which one is selected, with a pair of
// scroll buttons at its right end when the row does not fit. It paints
// itself, scrolls by one tab per button step (repeating while a button is
// held) and asks its parent before the selection changes.
#pragma once

#include "tabstrip/CSTabItem.h"
#include "tabstrip/ScrollButtonBitmap.h"
#include "tabstrip/TabLayout.h"
#include "tabstrip/TabRect.h"
#include "tabstrip/TabStripCodes.h"

#include <QBasicTimer>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace movrel {

class CSTabNotificationSink;

class CSTabControl : public QWidget {
    Q_OBJECT

public:
    explicit CSTabControl(QWidget* parent = nullptr, std::uint32_t style = 0);
    ~CSTabControl() override;

    CSTabControl(const CSTabControl&) = delete;
    CSTabControl& operator=(const CSTabControl&) = delete;

    // Places the strip in parent at rect with the given style bits
    // (STAB_MULTIROW) and child identifier, and shows it.
    bool Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id);

    // Where notifications go. Until one is set, the parent widget receives
    // them if it implements CSTabNotificationSink.
    void SetNotificationSink(CSTabNotificationSink* sink);

    // Replaces how the scroll-button bitmap is loaded, and loads it again.
    void SetScrollBitmapLoader(ScrollBitmapLoader loader);

    // Tabs. Indexes outside the list raise InvalidArgumentFailure and change nothing.
    void AddTab(const QString& text);
    bool InsertTab(int index, const QString& text);  // index = count appends
    void DeleteTab(int index);
    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    // A tab changed through the non-const reference (its natural width, say)
    // is taken into account from the next layout on; use the reference at once.
    CSTabItem& GetTab(int index);
    const CSTabItem& GetTab(int index) const;

    // Selection. SetCurSel answers false when the parent vetoed the change.
    int GetCurSel() const { return m_nCurSel; }
    bool SetCurSel(int index);

    int HitTest(QPoint point) const;
    bool IsTabVisible(int index, bool fully) const;
    bool NeedsScrollButtons() const;
    // Whether ScrollTabs with STAB_SCROLL_BACK or STAB_SCROLL_FORWARD would
    // move the row: the button is there and has a tab to scroll towards.
    bool CanScroll(int code) const;
    void RecalcLayout(int firstTab);
    void ScrollTabs(int code);
    void EnsureTabVisible(int index);
    void InvalidateTab(int code, bool selected);
    void SetPressed(int code);

    // What a click on the element does, without the mouse (for accessibility
    // tools): a tab is selected through SetCurSel, or scrolled into full view
    // when it is already selected; a scroll button steps once, without
    // repeating. CSTabCtrl first reports the click as a mouse press would.
    virtual void ActivateElement(int element);

    // The font the tabs are measured and drawn with: the one set last, else
    // the widget's font at first use. When the widget's font changes (set on
    // it, handed down from its parent or from the application), that font
    // becomes the tab font and every tab is measured and laid out again.
    QFont GetTabFont();
    // Replaces the tab font without laying out again: widths measured before
    // stay. With redraw the strip is repainted.
    void SetTabFont(const QFont& font, bool redraw);

    // State, for the parent and for tests.
    std::uint32_t Style() const { return m_style; }
    int FirstTab() const { return m_nFirstTab; }
    int LayoutHeight() const { return m_nHeight; }
    int Pressed() const { return m_nPressed; }
    bool IsPressedOff() const { return m_bPressedOff; }
    TabRect ScrollRect() const { return m_rcScroll; }
    int ScrollCellWidth() const { return m_cxScrollCell; }
    int ScrollCellHeight() const { return m_cyScrollCell; }
    const QImage& ScrollBitmap() const { return m_bmpScroll; }
    bool IsRepeatTimerActive() const { return m_repeatTimer.isActive(); }
    int RepeatTimerQtId() const { return m_repeatTimer.timerId(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    std::intptr_t Notify(std::uint32_t message, std::intptr_t wParam);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

    // The left-button press, after any notification a derived strip sends.
    void OnLeftButtonDown(QPoint point);
    // A press on element; with hold a scroll button stays pressed (and
    // repeats) until the button is released.
    void PressElement(int element, bool hold);

private:
    bool IsMultiRow() const { return (m_style & STAB_MULTIROW) != 0; }
    bool IsValidIndex(int index) const { return index >= 0 && index < GetTabCount(); }
    void RequireValidIndex(int index, const char* operation) const;
    bool IsLastTabFullyShown() const;
    const std::vector<int>& MeasuredWidths();
    void ForgetWidths() { m_bWidthsKnown = false; }
    int TextHeight();
    void LayOutSingleRow(int firstTab);
    void LayOutMultiRow(int anchor);
    void OnSize(int width);
    void OnFontChange();
    void OnRepeatTimer();
    void OnMouseMove(QPoint point);
    void ReleasePressedButton();
    void LoadScrollBitmap();
    void UpdateScrollRect(int width);
    void DrawScrollButtons(QPainter& painter);
    void InvalidateArea(const TabRect& area);

    bool m_bInSize = false;
    int m_nHeight = 0;
    TabRect m_rcScroll;
    int m_nCurSel = 0;
    int m_nFirstTab = 0;
    int m_nPressed = STAB_NOTHING_PRESSED;
    bool m_bPressedOff = false;
    bool m_bCaptured = false;
    std::vector<std::unique_ptr<CSTabItem>> m_tabs;
    std::optional<QFont> m_font;

    // The tabs' natural widths in order and their running sums, gathered
    // again only after the tab list changed: selecting and scrolling then
    // cost one pass over the tabs.
    std::vector<int> m_naturalWidths;
    SingleRowExtents m_extents;
    bool m_bWidthsKnown = false;

    std::uint32_t m_style = 0;
    int m_nId = 0;
    CSTabNotificationSink* m_sink = nullptr;
    bool m_bSinkSet = false;
    QBasicTimer m_repeatTimer;

    // The recoloured scroll-button bitmap and the size of one of its cells.
    // Each strip keeps its own so that it follows its own palette.
    ScrollBitmapLoader m_loadScrollBitmap;
    QImage m_bmpScroll;
    int m_cxScrollCell = 0;
    int m_cyScrollCell = 0;
    // The cells drawn for the device pixel ratio last painted on, made again
    // when the ratio or the bitmap changes.
    std::vector<QImage> m_scaledCells;
    qreal m_scaledCellsRatio = 0;
};

}  // namespace movrel
