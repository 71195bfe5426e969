/*
 * Turns a database value into what a table cell shows: its text, alignment, full value, and flags
 * for NULL and for text that leaves something out. The CellFormatter constructor settles the kind,
 * decimals and locale once per column, and Format then handles NULL and bytes before branching on
 * that kind. A value that does not parse as its column's kind falls back to Text, so it still
 * shows as stored. The tooltip functions read the finished CellText and offer its full value when
 * the cell hides part of it.
 */
#include "host/viewer/CellText.h"

#include "host/viewer/RowText.h"
#include "hostapi/SqliteFunctions.h"
#include "model/ValueTypes.h"
#include "platform/locale/UserLocale.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <cmath>

namespace movrel::viewer {
namespace {

// A tooltip shows this much of a long text at most.
constexpr qsizetype kMostToolTipCharacters = 4000;
const QString kEllipsis = QStringLiteral("\u2026");
// A line break inside a text, shown on the cell's one line.
const QString kLineBreakMark = QStringLiteral(" \u21b5 ");

// Looks the locale up on each call; a CellFormatter keeps the one read when it was built.
QLocale UserLocale(platform::LocaleCategory category)
{
    return QLocale(QString::fromStdString(platform::UserLocaleName(category)));
}

bool IsIntegerType(int typeId)
{
    return typeId == QMetaType::LongLong || typeId == QMetaType::Int || typeId == QMetaType::ULongLong ||
           typeId == QMetaType::UInt;
}

// At most `most` characters of text, a surrogate pair kept whole.
QString Cut(const QString& text, qsizetype most)
{
    if (text.size() <= most)
        return text;
    qsizetype end = most;
    // Cutting right after a high surrogate would leave half a character, so the cut moves back by
    // one. The ellipsis comes on top of the limit: a text of 1200 plain characters cut at 1000
    // gives 1001.
    if (text[end - 1].isHighSurrogate())
        --end;
    return text.left(end) + kEllipsis;
}

// s of "NUMERIC(p, s)" and the like.
std::optional<int> DeclaredScale(const QString& declaredType)
{
    // Needs both numbers in the brackets: "NUMERIC(10, 3)" gives 3, while "NUMERIC(10)" does not
    // match and leaves DecimalsOf with its default of 2.
    static const QRegularExpression scale(QStringLiteral("\\(\\s*\\d+\\s*,\\s*(\\d{1,2})\\s*\\)"));
    const QRegularExpressionMatch match = scale.match(declaredType);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

// An empty result means the column is not numeric. Number dereferences the result unchecked, which
// holds because the constructor picks Kind::Number only when there is one.
std::optional<int> DecimalsOf(const ColumnDescription& column)
{
    if (column.type >= vqInt8sField && column.type <= vqInt32uField)
        return 0;
    if (column.type != vqNumberField && column.type != vqCurrencyField)
        return std::nullopt;
    // A number column declared as integers holds values beyond 32 bits.
    if (column.declaredType.contains(QLatin1String("int"), Qt::CaseInsensitive))
        return 0;
    return DeclaredScale(column.declaredType).value_or(2);
}

// The date, time and rest of an ISO text "yyyy-MM-dd HH:mm:ss..." (or with
// a T), as SQLite keeps them.
struct IsoParts {
    QDate date;
    QTime time;
    bool hasMore = false;  // fractions of a second, a zone
};

// Takes a date, a date-time or an ISO text; for other types date and time stay invalid, which the
// callers test before falling back to Text.
IsoParts ReadIso(const QVariant& value, bool withTime)
{
    IsoParts parts;
    if (value.typeId() == QMetaType::QDate) {
        parts.date = value.toDate();
        parts.time = QTime(0, 0);
        return parts;
    }
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dateTime = value.toDateTime();
        parts.date = dateTime.date();
        parts.time = dateTime.time();
        parts.hasMore = parts.time.msec() != 0;
        return parts;
    }
    if (value.typeId() != QMetaType::QString)
        return parts;
    const QString text = value.toString();
    parts.date = QDate::fromString(text.left(10), Qt::ISODate);
    parts.time = QTime(0, 0);
    // With withTime, "2024-05-06 10:11:12.5" gives 10:11:12 and hasMore, as it runs past 19
    // characters. "2024-05-06 10:11" leaves the time invalid, since the seconds are required. A
    // bare date counts as midnight with nothing more.
    if (text.size() > 10 && withTime && (text[10] == QLatin1Char(' ') || text[10] == QLatin1Char('T'))) {
        parts.time = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
        parts.hasMore = text.size() > 19;
    } else {
        // For a date column whatever follows the ten characters of the date counts as left out, so
        // the tooltip can show it.
        parts.hasMore = text.size() > 10;
    }
    return parts;
}

QString ShortDate(const QDate& date)
{
    const auto text = platform::FormatLocaleShortDate(date.year(), date.month(), date.day());
    // The ISO form stands in when the platform cannot format the date, so the cell is not left
    // empty.
    return text ? QString::fromStdU16String(*text) : date.toString(Qt::ISODate);
}

QString TimeWithSeconds(const QTime& time)
{
    const auto text = platform::FormatLocaleTime(time.hour(), time.minute(), time.second());
    return text ? QString::fromStdU16String(*text) : time.toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

CellFormatter::CellFormatter(const ColumnDescription& column)
    : decimals_(DecimalsOf(column)), locale_(UserLocale(platform::LocaleCategory::Numeric))
{
    // The dialog offers an integer column's values as plain digits, so its
    // cells show them so too: an order number reads as 12822, not 12,822.
    if (column.type >= vqInt8sField && column.type <= vqInt32uField)
        locale_.setNumberOptions(locale_.numberOptions() | QLocale::OmitGroupSeparator);
    switch (column.type) {
    case vqBooleanField:
        kind_ = Kind::Boolean;
        break;
    case vqDateField:
        kind_ = Kind::Date;
        break;
    case vqDateTimeField:
        kind_ = Kind::DateTime;
        break;
    case vqTimeField:
        kind_ = Kind::Time;
        break;
    case vqBlobField:
        kind_ = Kind::Binary;
        break;
    // Columns without decimals, and types not listed above, show as text.
    default:
        kind_ = decimals_ ? Kind::Number : Kind::Text;
    }
}

CellText CellFormatter::Format(const QVariant& value) const
{
    // Checked before the kind, so that NULL reads alike in each column. It keeps the right
    // alignment of numbers, and full stays empty, so there is no tooltip.
    if (!value.isValid() || value.isNull()) {
        CellText cell;
        cell.display = QStringLiteral("NULL");
        cell.null = true;
        if (kind_ == Kind::Number)
            cell.alignment = Qt::AlignRight | Qt::AlignVCenter;
        return cell;
    }
    // Goes by the value and not the column, as SQLite can keep a blob in a column of another
    // declared type.
    if (value.typeId() == QMetaType::QByteArray) {
        CellText cell;
        cell.display = QCoreApplication::translate("movrel::viewer::CellText", "(%1 bytes)")
                           .arg(locale_.toString(value.toByteArray().size()));
        // The tooltip of a narrow column repeats the size; the bytes themselves are not shown.
        cell.full = cell.display;
        return cell;
    }
    switch (kind_) {
    case Kind::Number:
        return Number(value);
    case Kind::Boolean:
        return Boolean(value);
    case Kind::Date:
        return Date(value);
    case Kind::DateTime:
        return DateTime(value);
    case Kind::Time:
        return Time(value);
    default:
        return Text(PlainValueText(value));
    }
}

CellText CellFormatter::Number(const QVariant& value) const
{
    const int decimals = *decimals_;
    CellText cell;
    cell.alignment = Qt::AlignRight | Qt::AlignVCenter;
    cell.full = PlainValueText(value);
    // Integers exactly, beyond the 53 bits of a double too.
    if (decimals == 0 && IsIntegerType(value.typeId())) {
        // As a double, 9007199254740993 would turn into 9007199254740992.
        cell.display = locale_.toString(value.toLongLong());
        return cell;
    }
    bool ok = false;
    // ok is set only on the text path, so the check below leaves integers out. An integer gets
    // here when its column shows decimals: 5 in a column with two reads as 5.00 in en_US.
    const double number = IsIntegerType(value.typeId()) ? double(value.toLongLong()) : value.toString().toDouble(&ok);
    if (!ok && !IsIntegerType(value.typeId()))
        return Text(cell.full);  // a text SQLite keeps in a number column
    // Rounded as the dialog rounds what it shows, so that the cell reads as
    // the value offered for it.
    const double shown = movrel::shownNumber(number, decimals);
    cell.display = locale_.toString(shown, 'f', decimals);
    // With two decimals 0.126 is marked as shortened and 0.5 is not, since 0.50 loses nothing. The
    // finite test keeps out NaN, which differs even from itself.
    cell.shortened = std::isfinite(number) && shown != number;
    return cell;
}

CellText CellFormatter::Date(const QVariant& value) const
{
    // The time is not parsed here, only noted as more than the cell shows.
    const IsoParts parts = ReadIso(value, false);
    if (!parts.date.isValid())
        return Text(PlainValueText(value));
    CellText cell;
    cell.display = ShortDate(parts.date);
    cell.full = PlainValueText(value);
    cell.shortened = parts.hasMore;
    return cell;
}

CellText CellFormatter::DateTime(const QVariant& value) const
{
    const IsoParts parts = ReadIso(value, true);
    // A valid date with an unreadable time also goes to Text, rather than showing a time that was
    // not stored.
    if (!parts.date.isValid() || !parts.time.isValid())
        return Text(PlainValueText(value));
    CellText cell;
    cell.display = ShortDate(parts.date) + QLatin1Char(' ') + TimeWithSeconds(parts.time);
    cell.full = PlainValueText(value);
    cell.shortened = parts.hasMore;
    return cell;
}

CellText CellFormatter::Time(const QVariant& value) const
{
    const QString text = PlainValueText(value);
    // Only the first eight characters are parsed: "10:11:12.345" shows as 10:11:12 and, being
    // longer than eight, is marked as shortened.
    const QTime time = value.typeId() == QMetaType::QTime ? value.toTime()
                                                          : QTime::fromString(text.left(8), QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        return Text(text);
    CellText cell;
    cell.display = TimeWithSeconds(time);
    cell.full = text;
    cell.shortened = text.size() > 8;
    return cell;
}

CellText CellFormatter::Boolean(const QVariant& value) const
{
    // Compared without regard to case. Another value, such as 2, shows as plain left-aligned text,
    // because Text builds a new cell and the centring is dropped.
    static const QStringList kTrue = {QStringLiteral("1"), QStringLiteral("true"), QStringLiteral("t")};
    static const QStringList kFalse = {QStringLiteral("0"), QStringLiteral("false"), QStringLiteral("f")};
    const QString text = PlainValueText(value);
    CellText cell;
    cell.full = text;
    cell.alignment = Qt::AlignCenter;
    if (kTrue.contains(text, Qt::CaseInsensitive))
        cell.display = QStringLiteral("true");
    else if (kFalse.contains(text, Qt::CaseInsensitive))
        cell.display = QStringLiteral("false");
    else
        return Text(text);
    return cell;
}

CellText CellFormatter::Text(const QString& text)
{
    CellText cell;
    cell.full = text;
    QString line = text;
    // The pair goes first; otherwise one CRLF would give two marks.
    line.replace(QLatin1String("\r\n"), kLineBreakMark);
    line.replace(QLatin1Char('\n'), kLineBreakMark);
    line.replace(QLatin1Char('\r'), kLineBreakMark);
    cell.display = Cut(line, kMostCellCharacters);
    // A replaced line break counts as shortened too, so the tooltip can show the text with its
    // real lines.
    cell.shortened = cell.display != text;
    return cell;
}

QString CellToolTip(const CellText& cell)
{
    return cell.shortened && !cell.null ? Cut(cell.full, kMostToolTipCharacters) : QString();
}

QString CellToolTip(const CellText& cell, const QFontMetrics& metrics, int width)
{
    // A cell already shortened gets its tooltip at any width, and NULL gets none. What remains is
    // a complete text too wide for its column, which is offered in full.
    if (cell.null || cell.shortened || metrics.horizontalAdvance(cell.display) <= width)
        return CellToolTip(cell);
    return Cut(cell.full, kMostToolTipCharacters);
}

QString RecordCountText(qint64 count)
{
    // A fresh locale, so the separators stay even though integer columns switch them off in their
    // own.
    return UserLocale(platform::LocaleCategory::Numeric).toString(count);
}

QColor NullCellColour(const QColor& text)
{
    // Sets the opacity to 60 percent whatever it was before, so the cell's background shows
    // through.
    QColor colour = text;
    colour.setAlphaF(0.6f);
    return colour;
}

}  // namespace movrel::viewer
