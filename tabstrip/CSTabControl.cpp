#include "tabstrip/CSTabControl.h"

#include "containers/InvalidArgumentFailure.h"
#include "platform/ui/PaletteColours.h"
#include "tabstrip/RasterLines.h"
#include "tabstrip/TabLayout.h"
#include "tabstrip/TabStripAccessible.h"
#include "tabstrip/TabStripNotifications.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QTimerEvent>
#include <algorithm>
#include <new>
#include <string>
#include <utility>

namespace movrel {

CSTabControl::CSTabControl(QWidget* parent, std::uint32_t style)
    : QWidget(parent), m_style(style), m_loadScrollBitmap(DefaultScrollBitmapLoader())
{
    // The button face shows through wherever the strip paints nothing.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    InstallTabStripAccessibility();
    LoadScrollBitmap();
}

CSTabControl::~CSTabControl() = default;

bool CSTabControl::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    m_style = style;
    m_nId = id;
    if (parent != parentWidget())
        setParent(parent);
    setGeometry(rect);
    // A hidden widget gets its resize event only when it is shown; the strip
    // takes its size at once, as it would when the event came.
    OnSize(width());
    show();
    return true;
}

void CSTabControl::SetNotificationSink(CSTabNotificationSink* sink)
{
    m_sink = sink;
    m_bSinkSet = true;
}

void CSTabControl::SetScrollBitmapLoader(ScrollBitmapLoader loader)
{
    m_loadScrollBitmap = std::move(loader);
    LoadScrollBitmap();
    update();
}

std::intptr_t CSTabControl::Notify(std::uint32_t message, std::intptr_t wParam)
{
    CSTabNotificationSink* sink = m_bSinkSet ? m_sink : dynamic_cast<CSTabNotificationSink*>(parentWidget());
    return sink ? sink->OnTabStripNotify(*this, message, wParam, 0) : 0;
}

// --- tabs -------------------------------------------------------------------

void CSTabControl::RequireValidIndex(int index, const char* operation) const
{
    if (!IsValidIndex(index))
        throw InvalidArgumentFailure(std::string("CSTabControl::") + operation + ": tab index " +
                                     std::to_string(index) + " outside 0.." + std::to_string(GetTabCount() - 1));
}

void CSTabControl::AddTab(const QString& text)
{
    m_tabs.push_back(std::make_unique<CSTabItem>(text));
    ForgetWidths();
    RecalcLayout(m_nFirstTab);
    update();
    updateGeometry();
    AnnounceTabInserted(*this, GetTabCount() - 1);
}

bool CSTabControl::InsertTab(int index, const QString& text)
{
    if (index < 0 || index > GetTabCount())
        throw InvalidArgumentFailure("CSTabControl::InsertTab: position " + std::to_string(index) + " outside 0.." +
                                     std::to_string(GetTabCount()));
    try {
        m_tabs.insert(m_tabs.begin() + index, std::make_unique<CSTabItem>(text));
    } catch (const std::bad_alloc&) {
        return false;
    }
    ForgetWidths();
    // The same tab stays selected.
    if (GetTabCount() > 1 && m_nCurSel >= index)
        ++m_nCurSel;
    RecalcLayout(std::min(m_nFirstTab, index));
    update();
    updateGeometry();
    AnnounceTabInserted(*this, index);
    return true;
}

void CSTabControl::DeleteTab(int index)
{
    RequireValidIndex(index, "DeleteTab");
    AnnounceTabRemoving(*this, index);
    const bool selectedGoes = index == m_nCurSel;
    m_tabs.erase(m_tabs.begin() + index);
    ForgetWidths();
    if (m_nCurSel > index)
        --m_nCurSel;
    if (m_nCurSel >= GetTabCount())
        m_nCurSel = 0;
    RecalcLayout(0);
    EnsureTabVisible(m_nCurSel);
    update();
    updateGeometry();
    // Another tab is selected now, without a notification to the parent.
    if (selectedGoes)
        AnnounceSelectionChanged(*this, -1, m_nCurSel);
}

CSTabItem& CSTabControl::GetTab(int index)
{
    RequireValidIndex(index, "GetTab");
    ForgetWidths();
    return *m_tabs[static_cast<size_t>(index)];
}

const CSTabItem& CSTabControl::GetTab(int index) const
{
    RequireValidIndex(index, "GetTab");
    return *m_tabs[static_cast<size_t>(index)];
}

// --- selection ----------------------------------------------------------------

bool CSTabControl::SetCurSel(int index)
{
    RequireValidIndex(index, "SetCurSel");
    if (index == m_nCurSel) {
        if (!IsTabVisible(index, true))
            EnsureTabVisible(index);
        return true;
    }
    // The parent may destroy the strip while it handles either notification
    // (closing the dialog, say); nothing of the strip is touched after that.
    const QPointer<CSTabControl> alive(this);
    if (Notify(WM_STAB_SELCHANGING, index) != 0 || !alive)
        return false;
    const int old = m_nCurSel;
    m_nCurSel = index;
    Notify(WM_STAB_SELCHANGE, index);
    if (!alive)
        return true;
    InvalidateTab(old, true);
    InvalidateTab(index, true);
    EnsureTabVisible(index);
    AnnounceSelectionChanged(*this, old, index);
    return true;
}

// --- geometry -------------------------------------------------------------------

int CSTabControl::HitTest(QPoint point) const
{
    if (NeedsScrollButtons() && m_rcScroll.Contains(point))
        return point.x() < m_rcScroll.left + m_rcScroll.Width() / 2 ? STAB_SCROLL_BACK : STAB_SCROLL_FORWARD;
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i]->m_rect.Contains(point))
            return static_cast<int>(i);
    }
    return STAB_HIT_NOWHERE;
}

bool CSTabControl::IsTabVisible(int index, bool fully) const
{
    if (!IsValidIndex(index))
        return false;
    const CSTabItem& tab = *m_tabs[static_cast<size_t>(index)];
    if (tab.m_rect.IsNull())
        return false;
    return !tab.IsShortened() || !fully;
}

bool CSTabControl::IsLastTabFullyShown() const
{
    return IsTabVisible(GetTabCount() - 1, true);
}

bool CSTabControl::NeedsScrollButtons() const
{
    if (m_tabs.empty())
        return false;
    return !IsTabVisible(0, false) || !IsLastTabFullyShown();
}

bool CSTabControl::CanScroll(int code) const
{
    // The row never scrolls before its first tab nor past its last one, even
    // when a tab is too wide ever to be shown fully.
    if (code == STAB_SCROLL_FORWARD)
        return !IsLastTabFullyShown() && m_nFirstTab < GetTabCount() - 1;
    if (code == STAB_SCROLL_BACK)
        return !IsTabVisible(0, false) && m_nFirstTab > 0;
    return false;
}

const std::vector<int>& CSTabControl::MeasuredWidths()
{
    if (m_bWidthsKnown)
        return m_naturalWidths;
    m_naturalWidths.clear();
    m_naturalWidths.reserve(m_tabs.size());
    std::optional<QFontMetrics> metrics;
    for (auto& tab : m_tabs) {
        // Each tab is measured once; a later font change keeps the width.
        if (tab->m_nWidth == -1) {
            if (!metrics)
                metrics.emplace(GetTabFont());
            tab->m_nWidth = metrics->horizontalAdvance(tab->m_strText) + 20;
        }
        m_naturalWidths.push_back(tab->m_nWidth);
    }
    m_extents = SingleRowExtents(m_naturalWidths);
    m_bWidthsKnown = true;
    return m_naturalWidths;
}

int CSTabControl::TextHeight()
{
    return QFontMetrics(GetTabFont()).height();
}

void CSTabControl::RecalcLayout(int firstTab)
{
    if (IsMultiRow())
        LayOutMultiRow(firstTab);
    else
        LayOutSingleRow(firstTab);
    m_nFirstTab = firstTab;
}

void CSTabControl::LayOutSingleRow(int firstTab)
{
    TabLayout layout = movrel::LayOutSingleRow(MeasuredWidths(), width(), firstTab, TextHeight(), m_cxScrollCell);
    for (size_t i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->m_rect = layout.rects[i];
    m_nHeight = layout.height;
}

void CSTabControl::LayOutMultiRow(int anchor)
{
    TabLayout layout = movrel::LayOutMultiRow(MeasuredWidths(), width(), anchor, TextHeight());
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        m_tabs[i]->m_rectPrev = m_tabs[i]->m_rect;
        m_tabs[i]->m_rect = layout.rects[i];
    }
    m_nHeight = layout.height;
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i]->m_rect != m_tabs[i]->m_rectPrev)
            InvalidateTab(static_cast<int>(i), true);
    }
}

void CSTabControl::ScrollTabs(int code)
{
    if (code == STAB_SCROLL_FORWARD || code == STAB_SCROLL_BACK) {
        if (!CanScroll(code))
            return;
        RecalcLayout(m_nFirstTab + (code == STAB_SCROLL_FORWARD ? 1 : -1));
    }
    InvalidateArea(TabRect{0, 0, m_rcScroll.left - 1, height()});
}

void CSTabControl::EnsureTabVisible(int index)
{
    if (!IsValidIndex(index))
        return;
    if (IsMultiRow()) {
        // Brings the tab's row next to the page; the anchor of the last
        // RecalcLayout stays as it was.
        LayOutMultiRow(index);
        return;
    }
    // Stepping one tab at a time until the tab is fully shown, computed
    // without laying out at every step.
    MeasuredWidths();
    const int first = m_extents.FirstTabShowing(index, m_nFirstTab, IsTabVisible(index, true), width(), m_cxScrollCell);
    if (first != m_nFirstTab) {
        RecalcLayout(first);
        update();
    }
}

void CSTabControl::InvalidateArea(const TabRect& area)
{
    update(area.ToQRect());
}

void CSTabControl::InvalidateTab(int code, bool selected)
{
    if (code == STAB_SCROLL_BACK || code == STAB_SCROLL_FORWARD) {
        InvalidateArea(m_rcScroll);
        return;
    }
    if (!IsValidIndex(code))
        return;
    // A selected tab is drawn two pixels larger, and a shortened one's torn
    // edge reaches one pixel beyond that on the right.
    TabRect area = m_tabs[static_cast<size_t>(code)]->m_rect.Inflated(2, 2);
    if (selected)
        area.right += 2;
    InvalidateArea(area);
}

// --- pressed element and repeat timer -------------------------------------------

void CSTabControl::SetPressed(int code)
{
    if (code == STAB_SCROLL_BACK || code == STAB_SCROLL_FORWARD) {
        m_bCaptured = true;
        m_repeatTimer.start(STAB_REPEAT_INTERVAL_MS, this);
        InvalidateArea(m_rcScroll);
    } else if (code == STAB_NOTHING_PRESSED) {
        m_bCaptured = false;
        m_repeatTimer.stop();
        InvalidateTab(m_nPressed, true);
    }
    m_nPressed = code;
    m_bPressedOff = false;
}

void CSTabControl::ReleasePressedButton()
{
    if (m_nPressed == STAB_SCROLL_BACK || m_nPressed == STAB_SCROLL_FORWARD)
        SetPressed(STAB_NOTHING_PRESSED);
}

void CSTabControl::OnRepeatTimer()
{
    // The release may never reach the strip: the mouse grab can go to a popup
    // or to a modal window opened meanwhile. With the button up, the press is
    // over, whoever received its release.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        ReleasePressedButton();
        return;
    }
    ScrollTabs(m_nPressed);
}

void CSTabControl::OnMouseMove(QPoint point)
{
    const bool off = HitTest(point) != m_nPressed;
    if (off == m_bPressedOff)
        return;
    if (off) {
        m_repeatTimer.stop();
    } else {
        m_repeatTimer.start(STAB_REPEAT_INTERVAL_MS, this);
        ScrollTabs(m_nPressed);
    }
    m_bPressedOff = off;
    InvalidateTab(m_nPressed, true);
}

void CSTabControl::OnLeftButtonDown(QPoint point)
{
    PressElement(HitTest(point), true);
}

void CSTabControl::ActivateElement(int element)
{
    PressElement(element, false);
}

void CSTabControl::PressElement(int element, bool hold)
{
    const int count = GetTabCount();
    switch (element) {
    case STAB_SCROLL_FORWARD:
        if (m_nFirstTab == count - 1 && IsTabVisible(count - 1, false))
            return;
        ScrollTabs(element);
        if (hold)
            SetPressed(element);
        return;
    case STAB_SCROLL_BACK:
        if (IsTabVisible(0, false))
            return;
        ScrollTabs(element);
        if (hold)
            SetPressed(element);
        return;
    default:
        if (!IsValidIndex(element))
            return;
        // Tabs are never shown pressed and do not hold the mouse.
        if (element != m_nCurSel)
            SetCurSel(element);
        else if (!IsTabVisible(element, true))
            EnsureTabVisible(element);
        return;
    }
}

// --- size, font and palette -------------------------------------------------------

void CSTabControl::UpdateScrollRect(int width)
{
    m_rcScroll = TabRect{width - m_cxScrollCell, 0, width, m_cyScrollCell};
}

void CSTabControl::OnSize(int width)
{
    UpdateScrollRect(width);
    if (m_bInSize || m_tabs.empty())
        return;
    // The strip takes the height its layout needs, whatever its parent gave it.
    m_bInSize = true;
    RecalcLayout(0);
    EnsureTabVisible(m_nCurSel);
    resize(width, m_nHeight);
    m_bInSize = false;
}

QFont CSTabControl::GetTabFont()
{
    if (!m_font)
        m_font = font();
    return *m_font;
}

void CSTabControl::SetTabFont(const QFont& font, bool redraw)
{
    m_font = font;
    if (redraw)
        update();
}

void CSTabControl::OnFontChange()
{
    m_font = font();
    // Widths measured in the old font would clip or space out every text.
    for (auto& tab : m_tabs)
        tab->m_nWidth = -1;
    ForgetWidths();
    // Lays out from the first tab and takes the new height, as a resize does.
    OnSize(width());
    updateGeometry();
    update();
}

void CSTabControl::LoadScrollBitmap()
{
    m_bmpScroll = m_loadScrollBitmap ? m_loadScrollBitmap(palette()) : QImage();
    // Without a bitmap there are no buttons to draw or hit, and the row may
    // use the whole width.
    m_cxScrollCell = m_bmpScroll.isNull() ? 0 : m_bmpScroll.width() / kScrollCellCount;
    m_cyScrollCell = m_bmpScroll.isNull() ? 0 : m_bmpScroll.height();
    m_scaledCells.clear();
    UpdateScrollRect(width());
}

QSize CSTabControl::sizeHint() const
{
    int rowWidth = 2;
    for (const auto& tab : m_tabs)
        rowWidth += std::max(tab->m_nWidth, 0) + 2;
    const QSize minimum = minimumSizeHint();
    return QSize(std::max(rowWidth, minimum.width()), minimum.height());
}

QSize CSTabControl::minimumSizeHint() const
{
    const int height = m_nHeight > 0 ? m_nHeight : QFontMetrics(m_font.value_or(font())).height() + 10;
    return QSize(m_cxScrollCell + m_cxScrollCell / 3 + 2, height);
}

// --- events ----------------------------------------------------------------------------

void CSTabControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    OnLeftButtonDown(event->position().toPoint());
}

void CSTabControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    SetPressed(STAB_NOTHING_PRESSED);
}

void CSTabControl::mouseMoveEvent(QMouseEvent* event)
{
    // Moves matter only while a scroll button holds the mouse.
    if (!m_bCaptured) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    OnMouseMove(event->position().toPoint());
}

void CSTabControl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_repeatTimer.timerId() || !m_repeatTimer.isActive()) {
        QWidget::timerEvent(event);
        return;
    }
    OnRepeatTimer();
}

void CSTabControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize(event->size().width());
}

void CSTabControl::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden strip gets no release: the held button would go on stepping.
    ReleasePressedButton();
}

void CSTabControl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        OnFontChange();
        break;
    case QEvent::PaletteChange:
        // The buttons follow the new colours.
        LoadScrollBitmap();
        update();
        break;
    case QEvent::EnabledChange:
        // A disabled strip gets no mouse events, the release included.
        if (!isEnabled())
            ReleasePressedButton();
        break;
    default:
        break;
    }
}

// --- painting ----------------------------------------------------------------------------

void CSTabControl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QFont tabFont = GetTabFont();
    const QPalette& palette = this->palette();
    const TabColours colours{ui::ButtonHighlightColour(palette), ui::ButtonShadowColour(palette),
                             ui::ButtonTextColour(palette)};
    const QRect dirty = event->rect();
    // The selected tab comes last: its larger outline lies over its neighbours.
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        const int index = static_cast<int>(i);
        if (index == m_nCurSel || !IsTabVisible(index, false))
            continue;
        const CSTabItem& tab = *m_tabs[i];
        if (tab.m_rect.Inflated(2, 2).ToQRect().adjusted(0, 0, 2, 0).intersects(dirty))
            tab.Draw(painter, colours, &tabFont, false);
    }
    const bool selectedShown = IsTabVisible(m_nCurSel, false);
    if (selectedShown)
        m_tabs[static_cast<size_t>(m_nCurSel)]->Draw(painter, colours, &tabFont, true);

    // The baseline joins the tabs to the page below, open under the selected tab.
    const int w = width();
    const int h = height();
    if (!selectedShown) {
        PaintLine(painter, QPoint(0, h - 1), QPoint(w + 1, h - 1), colours.highlight);
    } else {
        const TabRect& s = m_tabs[static_cast<size_t>(m_nCurSel)]->m_rect;
        PaintLine(painter, QPoint(0, h - 1), QPoint(s.left - 2, h - 1), colours.highlight);
        PaintLine(painter, QPoint(s.right + 3, h - 1), QPoint(w + 1, h - 1), colours.highlight);
    }
    if (NeedsScrollButtons())
        DrawScrollButtons(painter);
}

void CSTabControl::DrawScrollButtons(QPainter& painter)
{
    if (m_bmpScroll.isNull())
        return;
    const int cell = ChooseScrollButtonCell(IsTabVisible(0, true), IsLastTabFullyShown(), m_nPressed, m_bPressedOff);
    // On a high-resolution screen the cell is drawn at the screen's own
    // resolution rather than enlarged by the painter: the ratio of the device
    // really painted on (a widget's paint may go to another, as in render()).
    const QPaintEngine* engine = painter.paintEngine();
    const qreal ratio = (engine != nullptr ? engine->paintDevice() : painter.device())->devicePixelRatioF();
    if (m_scaledCells.empty() || m_scaledCellsRatio != ratio) {
        m_scaledCells.clear();
        for (int i = 0; i < kScrollCellCount; ++i)
            m_scaledCells.push_back(ScrollCellForScale(m_bmpScroll, i, m_cxScrollCell, ratio));
        m_scaledCellsRatio = ratio;
    }
    painter.drawImage(QPoint(m_rcScroll.left, m_rcScroll.top), m_scaledCells[static_cast<std::size_t>(cell)]);
}

}  // namespace movrel
