// The texts that list and pattern conditions bind: LIKE patterns and the
// JSON arrays that carry a whole list in one parameter.
#pragma once

#include "hostapi/TextBuffer.h"

#include <QString>
#include <QStringView>

namespace movrel::sql {

// How a value becomes a LIKE pattern.
struct PatternForm {
    bool wildcards = false;   // ? becomes _ and * becomes %
    bool startsWith = false;  // a % after the text
    bool folded = false;      // case-folded, as SQLite's vq_fold folds the column
};

// text with the LIKE escape character (backslash) before its own %, _ and
// backslashes, as the patterns of toSql use ESCAPE '\'; written as form says.
QString LikePattern(QStringView text, PatternForm form);

// A JSON array of texts, written as it grows, with what JSON escapes
// escaped. The folded and pattern forms of an ASCII text are written into
// the array directly, in one pass; other texts are made first.
class JsonTextList {
public:
    void Append(QStringView text);
    // foldCase(text), appended.
    void AppendFolded(QStringView text);
    // LikePattern(text, form), appended.
    void AppendPattern(QStringView text, PatternForm form);

    // The whole list; the list is empty afterwards.
    QString Take();

private:
    void Write(QStringView text, const PatternForm* pattern, bool foldAscii);

    TextBuffer json_;
};

}  // namespace movrel::sql
