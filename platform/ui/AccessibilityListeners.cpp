#include "platform/ui/AccessibilityListeners.h"

#include <QAccessible>

namespace movrel::ui {

bool AccessibilityListens()
{
    if (QAccessible::isActive())
        return true;
    // Qt tells the handler only to whoever replaces it: put it back at once.
    const QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(handler);
    return handler != nullptr;
}

}  // namespace movrel::ui
