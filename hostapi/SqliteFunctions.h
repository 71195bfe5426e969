// The functions that the SQL of toSql for SQLite calls, so that SQLite
// compares values the way the selection dialog shows them:
//   vq_fold(text)            the text case-folded code point by code point,
//                            for every script (SQLite's lower() and NOCASE
//                            fold ASCII only);
//   vq_shown(number, k)      the number as it is shown: 15 significant digits,
//                            then rounded half away from zero to k decimals;
//   vq_like_any(text, list)  1 when the text matches one of the LIKE patterns
//                            (backslash escapes) of the JSON list, 0 when
//                            none does; the list is read once per statement;
//   vq_utf16_length(text)    the length in UTF-16 units.
// Each gives NULL for a NULL argument. A host installs them once on each
// connection it runs that SQL on.
#pragma once

#include "hostapi/Export.h"

#include <QString>
#include <QStringView>

class QSqlDatabase;
struct sqlite3;

namespace movrel {

// On an open connection of Qt's SQLite driver (QSQLITE); false when it is
// not one, or when SQLite refused a function (out of memory).
MOVREL_HOSTAPI_API bool installSqliteFunctions(const QSqlDatabase& database);
// On a connection of SQLite's C interface.
MOVREL_HOSTAPI_API bool installSqliteFunctions(sqlite3* connection);

// What the functions compute, for hosts that register them another way
// (the Python module's install_sqlite_functions does).
MOVREL_HOSTAPI_API QString foldCase(QStringView text);
MOVREL_HOSTAPI_API double shownNumber(double value, int decimals);
// One pattern: % any run, _ one character, backslash takes the next
// character as it is.
MOVREL_HOSTAPI_API bool matchesLike(QStringView text, QStringView pattern);
// vq_like_any's answer for a JSON list of patterns.
MOVREL_HOSTAPI_API bool matchesAnyLike(QStringView text, QStringView jsonPatterns);

}  // namespace movrel
