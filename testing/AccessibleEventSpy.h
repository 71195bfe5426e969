// What a program tells accessibility tools, recorded as a screen reader
// would take it in: while a spy lives it is QAccessible's update handler, and
// every event is kept with what it said of its object at that moment.
#pragma once

#include <QAccessible>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>

#include <vector>

namespace movrel::testing {

// Qt tells accessibility tools anything only once its platform bridge is
// connected (testing/with-accessibility-bus.sh gives it a bus): waits for
// that, 20 seconds at most.
inline bool WaitUntilAccessibilityListens()
{
    const QDeadlineTimer deadline(20000);
    while (!QAccessible::isActive() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return QAccessible::isActive();
}

struct HeardEvent {
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
    bool selected;
    bool focused;
    // The name of the object's parent (the list of an entry, the strip of a tab).
    QString parentName;
};

class AccessibleEventSpy {
public:
    AccessibleEventSpy()
    {
        s_current = this;
        m_previous = QAccessible::installUpdateHandler(&Record);
    }
    ~AccessibleEventSpy()
    {
        QAccessible::installUpdateHandler(m_previous);
        s_current = nullptr;
    }
    AccessibleEventSpy(const AccessibleEventSpy&) = delete;
    AccessibleEventSpy& operator=(const AccessibleEventSpy&) = delete;

    const std::vector<HeardEvent>& Events() const { return m_events; }
    std::vector<HeardEvent> OfType(QAccessible::Event type) const
    {
        std::vector<HeardEvent> found;
        for (const HeardEvent& event : m_events) {
            if (event.type == type)
                found.push_back(event);
        }
        return found;
    }
    void Clear() { m_events.clear(); }

private:
    static void Record(QAccessibleEvent* event)
    {
        QAccessibleInterface* about = event->accessibleInterface();
        if (s_current == nullptr || about == nullptr || !about->isValid())
            return;
        QAccessibleInterface* parent = about->parent();
        s_current->m_events.push_back({event->type(), about->role(), about->text(QAccessible::Name),
                                       about->state().selected != 0, about->state().focused != 0,
                                       parent != nullptr ? parent->text(QAccessible::Name) : QString()});
    }

    inline static AccessibleEventSpy* s_current = nullptr;
    QAccessible::UpdateHandler m_previous = nullptr;
    std::vector<HeardEvent> m_events;
};

// Every object under root (root included) whose state says focused.
inline void CollectFocused(QAccessibleInterface* root, std::vector<QAccessibleInterface*>& found)
{
    if (root == nullptr || !root->isValid())
        return;
    if (root->state().focused)
        found.push_back(root);
    for (int i = 0; i < root->childCount(); ++i)
        CollectFocused(root->child(i), found);
}

inline std::vector<QAccessibleInterface*> FocusedObjects(QAccessibleInterface* root)
{
    std::vector<QAccessibleInterface*> found;
    CollectFocused(root, found);
    return found;
}

// The names and roles of the objects under root that say they are focused
// but are neither the control with the keyboard focus nor a part of it
// (the current entry of a list, the edit of a combo box): what a screen
// reader would take for a second focused control.
inline QStringList FocusedBesides(QAccessibleInterface* root, QAccessibleInterface* focusControl)
{
    QStringList others;
    for (QAccessibleInterface* object : FocusedObjects(root)) {
        QAccessibleInterface* up = object;
        while (up != nullptr && up != focusControl)
            up = up->parent();
        if (up == nullptr)
            others.append(QStringLiteral("%1 (role %2)").arg(object->text(QAccessible::Name)).arg(int(object->role())));
    }
    return others;
}

}  // namespace movrel::testing
