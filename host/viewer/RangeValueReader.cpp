/*
 * Reads a range's text into a typed value ready to bind. ReadRangeValue picks a reader by the
 * column's type; each reader tries its accepted forms in a fixed order and returns nothing when
 * none fits, which becomes a problem text. Dates and date-times try the comma form before the
 * locale's formats, and numbers try the user's locale before plain notation. The formats are built
 * anew from the user's locale on each call.
 */
#include "host/viewer/RangeValueReader.h"

#include "model/ValueTypes.h"
#include "platform/locale/UserLocale.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace movrel::viewer {
namespace {

// Dates and times follow the user's time category while ExactInteger uses the numeric one; the two
// may name different locales.
QLocale TimeLocale()
{
    return QLocale(QString::fromStdString(platform::UserLocaleName(platform::LocaleCategory::Time)));
}

// A two-digit year in a short date format becomes four digits: the dialog
// shows dates with the whole year.
QString WithWholeYear(QString format)
{
    // The lookarounds match exactly two y: dd.MM.yy becomes dd.MM.yyyy, and a format that already
    // has yyyy stays as it is.
    static const QRegularExpression shortYear(QStringLiteral("(?<!y)yy(?!y)"));
    return format.replace(shortYear, QStringLiteral("yyyy"));
}

QStringList DateFormats()
{
    const QLocale locale = TimeLocale();
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    // The order matters, since readers stop at the first format that gives a valid date.
    return {WithWholeYear(shortFormat), shortFormat, QStringLiteral("yyyy-MM-dd")};
}

QStringList TimeFormats()
{
    const QLocale locale = TimeLocale();
    // A long format such as HH:mm:ss t ends up as HH:mm:ss.
    QString longFormat = locale.timeFormat(QLocale::LongFormat);
    // The dialog shows times without a time zone.
    longFormat.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return {longFormat.trimmed(), locale.timeFormat(QLocale::ShortFormat), QStringLiteral("HH:mm:ss"),
            QStringLiteral("HH:mm")};
}

// "y, m, d" with optional ", h, mi, s": the form of the selection text.
std::optional<QDateTime> ReadCommaForm(const QString& text, bool withTime)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,4})\\s*,\\s*(\\d{1,2})\\s*,\\s*(\\d{1,2})"
                       "(?:\\s*,\\s*(\\d{1,2})\\s*,\\s*(\\d{1,2})\\s*,\\s*(\\d{1,2}))?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    // Group 4 is captured only together with minutes and seconds. So 2024, 3, 5, 14, 30, 0 is
    // refused where just a date is wanted, and 2024, 3, 5, 14 does not match at all.
    if (!match.hasMatch() || (!withTime && match.hasCaptured(4)))
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time = match.hasCaptured(4)
                           ? QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt())
                           : QTime(0, 0);
    // The pattern checks only the number of digits; 2024, 2, 30 or an hour of 25 is refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

// The integer a number text names, read exactly: a double holds integers
// beyond 2^53 only roughly, and a bound value beyond that would pick another row.
std::optional<qlonglong> ExactInteger(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QLocale numeric(QString::fromStdString(platform::UserLocaleName(platform::LocaleCategory::Numeric)));
    for (const QLocale& locale : {numeric, QLocale::c()}) {
        bool ok = false;
        const qlonglong integer = locale.toLongLong(trimmed, &ok);
        if (ok)
            return integer;
    }
    return std::nullopt;
}

std::optional<qlonglong> WholeNumber(double number)
{
    constexpr double kLimit = 9.0e15;  // doubles are exact integers up to 2^53
    // NaN differs from its own floor and infinity exceeds the limit, so both are refused too and
    // the cast below cannot overflow.
    if (std::floor(number) != number || std::fabs(number) > kLimit)
        return std::nullopt;
    return static_cast<qlonglong>(number);
}

}  // namespace

std::optional<double> ReadNumber(const QString& text)
{
    if (std::optional<double> number = platform::ParseLocaleNumber(text.toStdU16String()))
        return number;
    // Scenarios and hosts write plain numbers whatever the user's locale.
    static const QRegularExpression plain(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?\\s*$"));
    // At least one digit is needed: empty text and a lone point stop here, while 5., .5 and 1e3 go
    // on.
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    // 1e999 fits the pattern but not a double.
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<QDate> ReadDate(const QString& text)
{
    // Passing false refuses a comma form that carries a time, instead of silently cutting the time
    // off.
    if (std::optional<QDateTime> moment = ReadCommaForm(text, false))
        return moment->date();
    for (const QString& format : DateFormats()) {
        const QDate date = QDate::fromString(text.trimmed(), format);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

std::optional<QDateTime> ReadDateTime(const QString& text)
{
    if (std::optional<QDateTime> moment = ReadCommaForm(text, true))
        return moment;
    const QString trimmed = text.trimmed();
    for (const QString& dateFormat : DateFormats()) {
        // Up to 24 combinations are tried: three date formats, four time formats and two
        // separators. 2024-03-05T14:30 is covered by yyyy-MM-dd, T and HH:mm.
        for (const QString& timeFormat : TimeFormats()) {
            for (const QString& separator : {QStringLiteral(" "), QStringLiteral("T")}) {
                const QDateTime moment = QDateTime::fromString(trimmed, dateFormat + separator + timeFormat);
                if (moment.isValid())
                    return moment;
            }
        }
    }
    // A date alone stands for the first moment of that day.
    if (std::optional<QDate> date = ReadDate(trimmed))
        return date->startOfDay();
    return std::nullopt;
}

std::optional<QTime> ReadTime(const QString& text)
{
    // HH:mm comes last, so 14:30 is read as 14:30:00 even where the locale's own formats do not
    // accept it.
    for (const QString& format : TimeFormats()) {
        const QTime time = QTime::fromString(text.trimmed(), format);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

std::optional<bool> ReadBoolean(const QString& text)
{
    // Lower case lets TRUE and Yes count; a word in neither list gives no value rather than false.
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("true") || word == QLatin1String("yes") || word == QLatin1String("1"))
        return true;
    if (word == QLatin1String("false") || word == QLatin1String("no") || word == QLatin1String("0"))
        return false;
    return std::nullopt;
}

ReadValue ReadRangeValue(std::int32_t type, const QString& text)
{
    const auto refused = [&](const char* what) {
        // Both texts go into one arg call, so a %2 typed by the user stays as typed.
        return ReadValue{QVariant(), QStringLiteral("\"%1\" is not %2").arg(text, QLatin1String(what))};
    };
    switch (type) {
    case vqInt8sField:
    case vqInt8uField:
    case vqInt16sField:
    case vqInt16uField:
    case vqInt32sField:
    case vqInt32uField:
    case vqNumberField:
    case vqCurrencyField: {
        // Decides whether the text is a number at all; the steps after it only choose the type to
        // bind.
        const std::optional<double> number = ReadNumber(text);
        if (!number)
            return refused(type == vqCurrencyField ? "an amount" : "a number");
        // Comes before WholeNumber because number may be rounded already: 9007199254740993 arrives
        // as the double 9007199254740992.
        if (const std::optional<qlonglong> exact = ExactInteger(text))
            return {QVariant(*exact), {}};
        // Catches whole values not written as integers: 1e3 is bound as the integer 1000, while
        // 12.5 falls through and stays a double.
        if (const std::optional<qlonglong> whole = WholeNumber(*number))
            return {QVariant(*whole), {}};
        return {QVariant(*number), {}};
    }
    case vqBooleanField:
        if (const std::optional<bool> value = ReadBoolean(text))
            return {QVariant(*value), {}};
        return refused("true or false");
    case vqDateField:
        if (const std::optional<QDate> date = ReadDate(text))
            return {QVariant(*date), {}};
        return refused("a date (y, m, d or the short date)");
    case vqDateTimeField:
        if (const std::optional<QDateTime> moment = ReadDateTime(text))
            return {QVariant(*moment), {}};
        return refused("a date and time");
    case vqTimeField:
        if (const std::optional<QTime> time = ReadTime(text))
            return {QVariant(*time), {}};
        return refused("a time of day");
    case vqStringField:
    case vqTransientMemoField:
    case vqPersistentMemoField:
        // Texts are bound untrimmed, since spaces may be part of the value, and empty text is
        // accepted.
        return {QVariant(text), {}};
    default:
        return {QVariant(), QStringLiteral("a column of this type cannot be compared with a value")};
    }
}

}  // namespace movrel::viewer
