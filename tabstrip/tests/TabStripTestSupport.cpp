/*
 * Builds a tab strip with chosen tab widths inside a parent that records notifications, and
 * renders widgets into images for pixel checks. Build adds the tabs, overrides their widths,
 * creates and shows the strip, then empties the record, so a test starts with no notifications
 * from the setup. The fixture's strip pointer is null until Build has run.
 */
#include "tabstrip/tests/TabStripTestSupport.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTest>
#include <ostream>

namespace movrel::tabtest {

// Prints just the two fields that equality compares, so a failure message shows what differed.
std::ostream& operator<<(std::ostream& out, const Notification& n)
{
    return out << "{0x" << std::hex << n.message << std::dec << ", " << n.wParam << '}';
}

Notification Sent(std::uint32_t message, std::intptr_t wParam)
{
    return Notification{message, wParam, 0, 0, 0};
}

std::intptr_t RecordingSink::OnTabStripNotify(CSTabControl& strip, std::uint32_t message, std::intptr_t wParam,
                                              std::intptr_t lParam)
{
    // Recorded before the reaction runs, so notifications the reaction triggers come later in the
    // list.
    received.push_back(Notification{message, wParam, lParam, strip.GetCurSel(), strip.FirstTab()});
    if (reaction)
        reaction(strip, message, wParam);
    return message == WM_STAB_SELCHANGING && vetoSelChanging ? 1 : 0;
}

void PaintCountingStrip::paintEvent(QPaintEvent* event)
{
    ++paints;
    CSTabCtrl::paintEvent(event);
}

QPalette DistinctPalette()
{
    // setColor without a group sets all colour groups, so window activation does not change the
    // expected pixels.
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(FaceColour()));
    palette.setColor(QPalette::Light, QColor(HighlightColour()));
    palette.setColor(QPalette::Dark, QColor(ShadowColour()));
    palette.setColor(QPalette::ButtonText, QColor(TextColour()));
    return palette;
}

QImage Render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    // Black is none of DistinctPalette's four colours, so a pixel left unpainted matches none of
    // them.
    image.fill(Qt::black);
    widget.render(&image);
    return image;
}

std::vector<TabRect> Rects(const CSTabControl& strip)
{
    std::vector<TabRect> rects;
    for (int i = 0; i < strip.GetTabCount(); ++i)
        rects.push_back(strip.GetTab(i).m_rect);
    return rects;
}

StripTest::StripTest()
{
    parent.resize(800, 120);
}

StripTest::~StripTest() = default;

PaintCountingStrip& StripTest::Build(const std::vector<int>& widths, int clientWidth, std::uint32_t style)
{
    strip = new PaintCountingStrip(&parent, style);
    for (size_t i = 0; i < widths.size(); ++i)
        strip->AddTab(QStringLiteral("T%1").arg(i));
    for (size_t i = 0; i < widths.size(); ++i)
        strip->GetTab(static_cast<int>(i)).m_nWidth = widths[i];
    strip->Create(style, QRect(0, 0, clientWidth, 20), &parent, 7);
    // Shown, so that every resize reaches the strip at once rather than
    // when it is next shown or rendered.
    ShowAndWait();
    parent.received.clear();
    return *strip;
}

// Returns void because ASSERT_TRUE leaves the function with a plain return.
void StripTest::ShowAndWait()
{
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

int StripTest::TextHeight() const
{
    return QFontMetrics(strip->GetTabFont()).height();
}

}  // namespace movrel::tabtest
