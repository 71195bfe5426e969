#include "hostapi/ValueReader.h"

#include "model/ValueTypes.h"
#include "platform/locale/LocaleDateReader.h"
#include "platform/locale/UserLocale.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace movrel::sql {
namespace {

QLocale TimeLocale()
{
    return QLocale(QString::fromStdString(platform::UserLocaleName(platform::LocaleCategory::Time)));
}

QStringList TimeFormats()
{
    const QLocale locale = TimeLocale();
    QString longFormat = locale.timeFormat(QLocale::LongFormat);
    // The dialog shows times without a time zone.
    longFormat.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return {longFormat.trimmed(), locale.timeFormat(QLocale::ShortFormat), QStringLiteral("HH:mm:ss"),
            QStringLiteral("HH:mm")};
}

QDateTime Moment(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::UTC);
}

std::optional<QDateTime> FromLocaleReader(const std::optional<platform::LocaleDateTime>& read)
{
    if (!read)
        return std::nullopt;
    const QDate date(read->year, read->month, read->day);
    const QTime time(read->hour, read->minute, read->second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return Moment(date, time);
}

// A date matched by pattern (year, month, day, then optionally hour,
// minute and second), or nothing; a time only when withTime.
std::optional<QDateTime> ReadNumberedForm(const QRegularExpression& pattern, const QString& text, bool withTime)
{
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch() || (!withTime && match.hasCaptured(4)))
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return Moment(date, time);
}

// "yyyy-MM-dd", with " HH:mm:ss" (or T) when withTime: what hosts and
// scenarios write whatever the locale.
std::optional<QDateTime> ReadIsoForm(const QString& text, bool withTime)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    return ReadNumberedForm(pattern, text, withTime);
}

// "y, m, d" with optional ", h, mi, s": the form of the selection text.
std::optional<QDateTime> ReadCommaForm(const QString& text, bool withTime)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,4})\\s*,\\s*(\\d{1,2})\\s*,\\s*(\\d{1,2})"
                       "(?:\\s*,\\s*(\\d{1,2})\\s*,\\s*(\\d{1,2})\\s*,\\s*(\\d{1,2}))?\\s*$"));
    return ReadNumberedForm(pattern, text, withTime);
}

// The integer a number text names, read exactly: a double holds integers
// beyond 2^53 only roughly, and a bound value beyond that would pick another row.
// The QLocale of the user's numeric locale, made again only when the
// locale changes: making one from its name costs more than reading a number.
const QLocale& NumericLocale()
{
    thread_local std::string name;
    thread_local QLocale locale = QLocale::c();
    std::string current = platform::UserLocaleName(platform::LocaleCategory::Numeric);
    if (current != name) {
        locale = QLocale(QString::fromStdString(current));
        name = std::move(current);
    }
    return locale;
}

// Optional sign and digits: the same integer in every locale.
std::optional<qlonglong> PlainInteger(QStringView text)
{
    const QByteArray latin = text.toLatin1();
    const char* begin = latin.constData() + (latin.startsWith('+') ? 1 : 0);
    const char* end = latin.constData() + latin.size();
    qlonglong integer = 0;
    const auto [stop, error] = std::from_chars(begin, end, integer);
    if (error != std::errc() || stop != end || begin == end)
        return std::nullopt;
    return integer;
}

// The integer a number text names, read exactly: a double holds integers
// beyond 2^53 only roughly, and a bound value beyond that would pick another row.
std::optional<qlonglong> ExactInteger(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (const std::optional<qlonglong> plain = PlainInteger(trimmed))
        return plain;
    for (const QLocale& locale : {NumericLocale(), QLocale::c()}) {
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
    if (std::floor(number) != number || std::fabs(number) > kLimit)
        return std::nullopt;
    return static_cast<qlonglong>(number);
}

// The plain text of a number for the locale formatters: "-1234.5".
std::string PlainText(double number)
{
    return QString::number(number, 'f', 15).toStdString();
}

// Whether text is what the dialog shows for the number: the locale's number
// (or currency) format of it.
bool IsShownText(std::int32_t type, const QString& text, double number)
{
    const std::optional<std::u16string> shown = type == vqCurrencyField
                                                    ? platform::FormatLocaleCurrency(PlainText(number))
                                                    : platform::FormatLocaleNumber(PlainText(number));
    return shown && QString::fromStdU16String(*shown) == text.trimmed();
}

}  // namespace

int ShownDecimals(std::int32_t type)
{
    if (type != vqCurrencyField)
        return 2;
    // The digits after the integer's one digit in the currency's text of a
    // number with many decimals.
    const std::optional<std::u16string> probe = platform::FormatLocaleCurrency("0.123456");
    if (!probe)
        return 2;
    const QString text = QString::fromStdU16String(*probe);
    const auto digits = std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    return std::max<int>(0, static_cast<int>(digits) - 1);
}

std::optional<double> ReadNumber(const QString& text)
{
    if (std::optional<double> number = platform::ParseLocaleNumber(text.toStdU16String()))
        return number;
    // Scenarios and hosts write plain numbers whatever the user's locale.
    static const QRegularExpression plain(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?\\s*$"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<QDate> ReadDate(const QString& text)
{
    std::optional<QDateTime> moment = ReadCommaForm(text, false);
    if (!moment)
        moment = ReadIsoForm(text, false);
    if (!moment)
        moment = FromLocaleReader(platform::LocaleDateReader().ReadDate(text.trimmed().toStdU16String()));
    if (!moment)
        return std::nullopt;
    return moment->date();
}

std::optional<QDateTime> ReadDateTime(const QString& text)
{
    if (std::optional<QDateTime> moment = ReadCommaForm(text, true))
        return moment;
    if (std::optional<QDateTime> moment = ReadIsoForm(text, true))
        return moment;
    return FromLocaleReader(platform::LocaleDateReader().ReadDateTime(text.trimmed().toStdU16String()));
}

std::optional<QTime> ReadTime(const QString& text)
{
    for (const QString& format : TimeFormats()) {
        const QTime time = QTime::fromString(text.trimmed(), format);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

std::optional<bool> ReadBoolean(const QString& text)
{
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
        return ReadValue{QVariant(), QStringLiteral("\"%1\" is not %2").arg(text, QLatin1String(what)), {}};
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
        const std::optional<double> number = ReadNumber(text);
        if (!number)
            return refused(type == vqCurrencyField ? "an amount" : "a number");
        ReadValue read;
        if (const std::optional<qlonglong> exact = ExactInteger(text))
            read.value = QVariant(*exact);
        else if (const std::optional<qlonglong> whole = WholeNumber(*number))
            read.value = QVariant(*whole);
        else
            read.value = QVariant(*number);
        if ((type == vqNumberField || type == vqCurrencyField) && IsShownText(type, text, *number))
            read.shownDecimals = ShownDecimals(type);
        return read;
    }
    case vqBooleanField:
        if (const std::optional<bool> value = ReadBoolean(text))
            return {QVariant(*value), {}, {}};
        return refused("true or false");
    case vqDateField:
        if (const std::optional<QDate> date = ReadDate(text))
            return {QVariant(*date), {}, {}};
        return refused("a date (y, m, d or the short date)");
    case vqDateTimeField:
        if (const std::optional<QDateTime> moment = ReadDateTime(text))
            return {QVariant(*moment), {}, {}};
        return refused("a date and time");
    case vqTimeField:
        if (const std::optional<QTime> time = ReadTime(text))
            return {QVariant(*time), {}, {}};
        return refused("a time of day");
    case vqStringField:
    case vqTransientMemoField:
    case vqPersistentMemoField:
        return {QVariant(text), {}, {}};
    default:
        return {QVariant(), QStringLiteral("a column of this type cannot be compared with a value"), {}};
    }
}

}  // namespace movrel::sql
