#include "tabstrip/CSTabCtrl.h"

#include <QMouseEvent>
#include <QPointer>

namespace movrel {

CSTabCtrl::CSTabCtrl(QWidget* parent, std::uint32_t style) : CSTabControl(parent, style) {}

void CSTabCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The parent may change the tabs, or even close the strip, while it
        // handles the click; the press is handled on what is there afterwards.
        const QPointer<CSTabCtrl> alive(this);
        Notify(WM_STAB_CLICK, HitTest(event->position().toPoint()));
        if (!alive)
            return;
    }
    CSTabControl::mousePressEvent(event);
}

void CSTabCtrl::ActivateElement(int element)
{
    // A click without the mouse is reported as a mouse click is: a parent may
    // act on the click alone, as on the already selected tab, where no
    // selection change follows.
    const QPointer<CSTabCtrl> alive(this);
    Notify(WM_STAB_CLICK, element);
    if (alive)
        CSTabControl::ActivateElement(element);
}

}  // namespace movrel
