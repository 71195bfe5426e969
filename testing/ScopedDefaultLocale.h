// Makes a locale Qt's default (what QLocale() and a QCollator made then
// use) for the life of the object, then restores the previous default.
#pragma once

#include <QLocale>
#include <QString>

namespace movrel::testing {

class ScopedDefaultLocale {
public:
    explicit ScopedDefaultLocale(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~ScopedDefaultLocale() { QLocale::setDefault(m_previous); }
    ScopedDefaultLocale(const ScopedDefaultLocale&) = delete;
    ScopedDefaultLocale& operator=(const ScopedDefaultLocale&) = delete;

private:
    QLocale m_previous;
};

}  // namespace movrel::testing
