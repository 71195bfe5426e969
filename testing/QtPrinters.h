// Readable Qt values in test failures: GoogleTest finds these by argument
// lookup, so a failing comparison of texts shows the texts.
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    for (qsizetype i = 0; i < texts.size(); ++i)
        *out << (i > 0 ? ", " : "") << '"' << texts[i].toStdString() << '"';
    *out << '}';
}
