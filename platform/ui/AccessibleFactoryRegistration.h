// An accessible-interface factory installed for as long as this object
// lives. Kept in a function's static, it goes when the module is unloaded:
// Qt, which stays loaded in the host, must not call into code that is gone.
#pragma once

#include <QAccessible>

namespace movrel::ui {

class AccessibleFactoryRegistration {
public:
    explicit AccessibleFactoryRegistration(QAccessible::InterfaceFactory factory) : m_factory(factory)
    {
        QAccessible::installFactory(m_factory);
    }
    ~AccessibleFactoryRegistration() { QAccessible::removeFactory(m_factory); }
    AccessibleFactoryRegistration(const AccessibleFactoryRegistration&) = delete;
    AccessibleFactoryRegistration& operator=(const AccessibleFactoryRegistration&) = delete;

private:
    QAccessible::InterfaceFactory m_factory;
};

}  // namespace movrel::ui
