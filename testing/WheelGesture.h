// A notch of the mouse wheel as the window system delivers it: a spontaneous
// wheel event at the top-level window, which Qt routes to the widget under
// the pointer, giving the focus by the widgets' focus policies and passing the
// event on to the parents while a widget ignores it. An event sent straight to
// a widget does neither, so it cannot show what a user's wheel does.
#pragma once

#include <QApplication>
#include <QPoint>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

namespace movrel::testing {

// notches > 0 turns the wheel away from the user (up), < 0 towards the user.
inline void TurnWheel(QWidget& over, int notches, QPoint at = QPoint(-1, -1))
{
    const QPoint inside = at.x() < 0 ? over.rect().center() : at;
    QWidget* window = over.window();
    const QPointF local = over.mapTo(window, inside);
    QWheelEvent wheel(local, over.mapToGlobal(QPointF(inside)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // notify, not sendEvent: sendEvent would mark the event as the program's own.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(window->windowHandle(), &wheel);
    QApplication::processEvents();
}

// Counts the wheel events that reach the widgets it is installed on, handed
// on to them or not.
class WheelEventCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel)
            ++count;
        return false;
    }
};

}  // namespace movrel::testing
