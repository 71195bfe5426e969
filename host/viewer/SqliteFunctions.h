// Functions the viewer registers on each SQLite connection, so that SQLite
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
// Each gives NULL for a NULL argument.
#pragma once

#include <QString>
#include <QStringView>

struct sqlite3;

namespace movrel::viewer {

// false when SQLite refused a function (out of memory).
bool RegisterSqliteFunctions(sqlite3* connection);

// The folding of vq_fold, for the values the filter binds.
QString FoldCase(QStringView text);
// The rounding of vq_shown.
double ShownNumber(double value, int decimals);
// The matching of vq_like_any for one pattern: % any run, _ one character,
// backslash takes the next character as it is.
bool MatchesLike(QStringView text, QStringView pattern);

}  // namespace movrel::viewer
