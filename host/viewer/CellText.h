// How a table cell reads to the user: NULL as the word "NULL" with a flag
// the view greys it by (an empty text stays empty), booleans as true and
// false, numbers in the user's locale with the same decimals down a column
// and right-aligned, dates and times as the selection dialog shows them (the
// user's short date with the whole year, the time with seconds), texts on
// one line with their full text kept for a tooltip.
#pragma once

#include "host/viewer/TableDescription.h"

#include <QColor>
#include <QFontMetrics>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

namespace movrel::viewer {

struct CellText {
    QString display;
    // The value in full (a text with its line breaks, a number with all its
    // digits); empty for NULL.
    QString full;
    bool null = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // display does not show all of full (a second line, a long text, digits
    // beyond the column's decimals): the tooltip shows full.
    bool shortened = false;
};

// The longest text a cell shows; a longer one is cut and marked with "…".
inline constexpr qsizetype kMostCellCharacters = 1000;

class CellFormatter {
public:
    // For a column of that description, in the user's locale (read now).
    explicit CellFormatter(const ColumnDescription& column);

    // The decimals numbers of the column show: 0 for integers, the scale a
    // declared type gives ("NUMERIC(10,3)"), else 2, as the dialog shows them.
    std::optional<int> Decimals() const { return decimals_; }

    CellText Format(const QVariant& value) const;

private:
    enum class Kind { Text, Number, Boolean, Date, DateTime, Time, Binary };

    CellText Number(const QVariant& value) const;
    CellText Date(const QVariant& value) const;
    CellText DateTime(const QVariant& value) const;
    CellText Time(const QVariant& value) const;
    CellText Boolean(const QVariant& value) const;
    static CellText Text(const QString& text);

    Kind kind_ = Kind::Text;
    std::optional<int> decimals_;
    QLocale locale_;
};

// The tooltip of a cell whatever its width: the full value when the text
// does not hold all of it (cut, on one line, rounded), else nothing.
QString CellToolTip(const CellText& cell);
// The tooltip of a cell drawn width pixels wide in metrics' font: the full
// value when the cell does not show all of it, else nothing.
QString CellToolTip(const CellText& cell, const QFontMetrics& metrics, int width);

// A count of records with the user's thousands separators ("3,000" in
// en_US, "3.000" in de_DE), for the status bar.
QString RecordCountText(qint64 count);

// The colour of a NULL cell over text, the colour of the palette's texts:
// greyed, half faded into the background, so that it reads apart from a text.
QColor NullCellColour(const QColor& text);

}  // namespace movrel::viewer
