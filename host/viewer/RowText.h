// Rows as plain text for other programs: every value as a machine reads it
// (numbers with a point whatever the locale, dates and times in ISO form,
// booleans as true/false, binary values as \x and their hexadecimal digits),
// and the fields of a line separated and quoted as CSV (RFC 4180) and the
// spreadsheets' tab-separated clipboard text have them.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <vector>

namespace movrel::viewer {

// The value as plain text; NULL (an invalid or null QVariant) is empty.
QString PlainValueText(const QVariant& value);

// Appends text as one field between separator-separated fields: in double
// quotes, its own doubled, when it holds the separator, a quote or a line
// break, or (quoteEmpty) when it is empty, so that an empty text reads
// otherwise than a NULL (which is written as nothing at all).
void AppendField(QString& line, const QString& text, QChar separator, bool quoteEmpty);

// The rows as tab-separated text with the column names as its first line,
// each line ending with "\n", as spreadsheets paste it: NULL as an empty
// field, a field with a tab, a quote or a line break in double quotes.
QString TabSeparatedText(const QStringList& columns, const std::vector<QVariantList>& rows);

}  // namespace movrel::viewer
