/*
 * Turns database values and whole rows into plain text that other programs can read back.
 * TabSeparatedText runs the column names and then each row through one local function; each value
 * goes through PlainValueText, and AppendField adds the result to the growing text, quoted where
 * needed. The helpers keep no state, so the text passed by reference is all that the calls share.
 */
#include "host/viewer/RowText.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <cmath>

namespace movrel::viewer {
namespace {

// Digits and a point for the numbers people write that way, the shortest
// exponent form for the very large and very small: each reads back as the
// same double.
QString DoubleText(double value)
{
    const double magnitude = std::fabs(value);
    // Zero is tested on its own because it lies below 1e-6. So 0.5 and 1e20 are written out in
    // digits, 1e21 and 1e-7 with an exponent; NaN fails both tests and takes the 'g' form too.
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e21);
    return QString::number(value, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
}

QString TimeText(const QTime& time)
{
    return time.toString(time.msec() != 0 ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

bool NeedsQuotes(const QString& text, QChar separator)
{
    for (const QChar c : text) {
        if (c == separator || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return true;
    }
    return false;
}

}  // namespace

QString PlainValueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return DoubleText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return TimeText(value.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        const QString local = dateTime.date().toString(Qt::ISODate) + QLatin1Char(' ') + TimeText(dateTime.time());
        if (dateTime.timeSpec() == Qt::LocalTime)
            return local;
        // The offset comes in seconds and is cut to minutes. The sign is written apart and the
        // parts use the absolute value: -12600 s gives -210 minutes, written as -03:30.
        const int offset = dateTime.offsetFromUtc() / 60;
        return local + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
               QStringLiteral("%1:%2")
                   .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                   .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    }
    case QMetaType::QByteArray:
        return QStringLiteral("\\x") + QString::fromLatin1(value.toByteArray().toHex());
    default:
        return value.toString();
    }
}

void AppendField(QString& line, const QString& text, QChar separator, bool quoteEmpty)
{
    if (!NeedsQuotes(text, separator) && !(quoteEmpty && text.isEmpty())) {
        line += text;
        return;
    }
    line += QLatin1Char('"');
    for (const QChar c : text) {
        // A quote is written twice, so a"b becomes "a""b" and a reader can tell it from the
        // closing quote.
        if (c == QLatin1Char('"'))
            line += QLatin1Char('"');
        line += c;
    }
    line += QLatin1Char('"');
}

QString TabSeparatedText(const QStringList& columns, const std::vector<QVariantList>& rows)
{
    const QChar tab(u'\t');
    QString text;
    const auto appendLine = [&](const QStringList& fields) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                text += tab;
            // With quoteEmpty false, an empty text and a NULL both come out as an empty field.
            AppendField(text, fields[i], tab, false);
        }
        text += QLatin1Char('\n');
    };
    appendLine(columns);
    for (const QVariantList& row : rows) {
        QStringList fields;
        for (const QVariant& value : row)
            fields << PlainValueText(value);
        appendLine(fields);
    }
    return text;
}

}  // namespace movrel::viewer
