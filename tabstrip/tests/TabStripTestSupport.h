// Shared pieces of the strip's widget tests: a parent that records the
// notifications, a palette whose four colours are easy to tell apart, and a
// fixture that builds a strip with tabs of chosen natural widths.
#pragma once

#include "tabstrip/CSTabCtrl.h"
#include "tabstrip/TabStripNotifications.h"

#include <QImage>
#include <QPalette>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>

namespace movrel::tabtest {

struct Notification {
    std::uint32_t message;
    std::intptr_t wParam;
    std::intptr_t lParam;
    int curSelDuringCall;
    int firstTabDuringCall;

    friend bool operator==(const Notification& a, const Notification& b)
    {
        return a.message == b.message && a.wParam == b.wParam;
    }
};

std::ostream& operator<<(std::ostream& out, const Notification& n);
Notification Sent(std::uint32_t message, std::intptr_t wParam);

class RecordingSink : public CSTabNotificationSink {
public:
    std::intptr_t OnTabStripNotify(CSTabControl& strip, std::uint32_t message, std::intptr_t wParam,
                                   std::intptr_t lParam) override;

    std::vector<Notification> received;
    bool vetoSelChanging = false;
    // Runs inside the notification, after it was recorded.
    std::function<void(CSTabControl&, std::uint32_t, std::intptr_t)> reaction;
};

// A parent widget that takes the strip's notifications itself.
class RecordingParent : public QWidget, public RecordingSink {};

// Counts the paints it receives, to tell whether anything was redrawn.
class PaintCountingStrip : public CSTabCtrl {
public:
    using CSTabCtrl::CSTabCtrl;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Button face light grey, highlight dark green, shadow blue, button text red:
// the two edge colours stand out from the face enough to be drawn as they are.
QPalette DistinctPalette();
inline QRgb FaceColour()
{
    return qRgb(200, 200, 200);
}
inline QRgb HighlightColour()
{
    return qRgb(0, 100, 0);
}
inline QRgb ShadowColour()
{
    return qRgb(0, 0, 255);
}
inline QRgb TextColour()
{
    return qRgb(255, 0, 0);
}

// The strip painted into an image of its own size.
QImage Render(QWidget& widget);

std::vector<TabRect> Rects(const CSTabControl& strip);

class StripTest : public ::testing::Test {
protected:
    StripTest();
    ~StripTest() override;

    // Tabs "T0", "T1", ... with the given natural widths in a strip of the
    // given client width, laid out from tab 0, shown.
    PaintCountingStrip& Build(const std::vector<int>& widths, int clientWidth, std::uint32_t style = 0);
    void ShowAndWait();
    // Height of the tab font's text.
    int TextHeight() const;

    RecordingParent parent;
    PaintCountingStrip* strip = nullptr;
};

}  // namespace movrel::tabtest
