#include "hostapi/ValueReader.h"

#include "model/ValueTypes.h"
#include "platform/locale/LocaleProfile.h"
#include "platform/locale/UserLocale.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace movrel::sql {
namespace {

std::u16string_view View(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QStringList TimeFormats()
{
    const QLocale locale(QString::fromStdString(platform::UserLocaleName(platform::LocaleCategory::Time)));
    QString longFormat = locale.timeFormat(QLocale::LongFormat);
    // The dialog shows times without a time zone.
    static const QRegularExpression zone(QStringLiteral("\\s*t+"));
    longFormat.remove(zone);
    return {longFormat.trimmed(), locale.timeFormat(QLocale::ShortFormat), QStringLiteral("HH:mm:ss"),
            QStringLiteral("HH:mm")};
}

std::optional<QDateTime> FromLocaleReader(const std::optional<platform::LocaleDateTime>& read)
{
    if (!read)
        return std::nullopt;
    const QDate date(read->year, read->month, read->day);
    const QTime time(read->hour, read->minute, read->second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

// Year, month, day and optionally hour, minute and second, as numbered
// forms write them.
struct NumberedForm {
    int fields[6] = {};
    bool withTime = false;
};

// A date of the numbered form, or nothing; a time only when withTime.
std::optional<QDateTime> MomentOf(const NumberedForm& form, bool withTime)
{
    if (!withTime && form.withTime)
        return std::nullopt;
    const int* f = form.fields;
    const QDate date(f[0], f[1], f[2]);
    const QTime time(f[3], f[4], f[5]);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

std::optional<NumberedForm> MatchNumberedForm(const QRegularExpression& pattern, const QString& text)
{
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    NumberedForm form;
    form.withTime = match.hasCaptured(4);
    for (int i = 0; i < 6; ++i)
        form.fields[i] = match.captured(i + 1).toInt();
    return form;
}

// "yyyy-MM-dd", with " HH:mm:ss" (or T) when withTime: what hosts and
// scenarios write whatever the locale.
std::optional<QDateTime> ReadIsoForm(const QString& text, bool withTime)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    const std::optional<NumberedForm> form = MatchNumberedForm(pattern, text);
    return form ? MomentOf(*form, withTime) : std::nullopt;
}

// "y, m, d" with optional ", h, mi, s": the form of the selection text.
std::optional<QDateTime> ReadCommaForm(const QString& text, bool withTime)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,4})\\s*,\\s*(\\d{1,2})\\s*,\\s*(\\d{1,2})"
                       "(?:\\s*,\\s*(\\d{1,2})\\s*,\\s*(\\d{1,2})\\s*,\\s*(\\d{1,2}))?\\s*$"));
    const std::optional<NumberedForm> form = MatchNumberedForm(pattern, text);
    return form ? MomentOf(*form, withTime) : std::nullopt;
}

// The comma form in ASCII digits and spaces, scanned by hand; a text it
// takes is one the pattern of ReadCommaForm matches with the same numbers.
class PlainCommaForm {
public:
    explicit PlainCommaForm(QStringView text) : text_(text) {}

    std::optional<NumberedForm> Match()
    {
        NumberedForm form;
        SkipSpaces();
        if (!Number(4, form.fields[0]))
            return std::nullopt;
        for (int i = 1; i < 6; ++i) {
            SkipSpaces();
            if (i == 3 && pos_ == text_.size())
                return form;
            if (!Comma() || !Number(2, form.fields[i]))
                return std::nullopt;
        }
        form.withTime = true;
        SkipSpaces();
        return pos_ == text_.size() ? std::optional<NumberedForm>(form) : std::nullopt;
    }

private:
    void SkipSpaces()
    {
        while (pos_ < text_.size() && text_[pos_] == QLatin1Char(' '))
            ++pos_;
    }

    bool Comma()
    {
        if (pos_ == text_.size() || text_[pos_] != QLatin1Char(','))
            return false;
        ++pos_;
        SkipSpaces();
        return true;
    }

    bool Number(int most, int& value)
    {
        int count = 0;
        value = 0;
        for (; pos_ < text_.size() && text_[pos_] >= QLatin1Char('0') && text_[pos_] <= QLatin1Char('9'); ++pos_) {
            if (++count > most)
                return false;
            value = value * 10 + (text_[pos_].unicode() - u'0');
        }
        return count > 0;
    }

    QStringView text_;
    qsizetype pos_ = 0;
};

// A plain number text, "-"? digits ("." digits)?, in ASCII and without
// blanks: the form hosts and the selection text write numbers in.
struct PlainNumber {
    bool negative = false;
    QStringView integer;
    QStringView fraction;
    bool point = false;
};

std::optional<PlainNumber> PlainNumberOf(QStringView text)
{
    const auto digits = [&](qsizetype from) {
        qsizetype at = from;
        while (at < text.size() && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9'))
            ++at;
        return at;
    };
    PlainNumber plain;
    qsizetype at = 0;
    plain.negative = !text.isEmpty() && text[0] == QLatin1Char('-');
    at = plain.negative ? 1 : 0;
    const qsizetype integerEnd = digits(at);
    if (integerEnd == at)
        return std::nullopt;
    plain.integer = text.mid(at, integerEnd - at);
    at = integerEnd;
    if (at < text.size() && text[at] == QLatin1Char('.')) {
        plain.point = true;
        const qsizetype fractionEnd = digits(at + 1);
        if (fractionEnd == at + 1)
            return std::nullopt;
        plain.fraction = text.mid(at + 1, fractionEnd - at - 1);
        at = fractionEnd;
    }
    if (at != text.size())
        return std::nullopt;
    return plain;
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

// The plain text of a number for the locale formatters, "-1234.500000000000000":
// fifteen decimals, exact, whatever the C library's locale.
std::string PlainText(double number)
{
    char text[400];  // the longest double has 309 integer digits
    const auto written = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed, 15);
    return std::string(text, written.ptr);
}

std::string Latin(QStringView text)
{
    return text.toLatin1().toStdString();
}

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

constexpr double kExactLimit = 9.0e15;  // doubles are exact integers up to 2^53
// Decimals of at most this many digits come back from a double unchanged.
constexpr qsizetype kExactDigits = 15;

}  // namespace

ValueReader::ValueReader()
    : numeric_(platform::UserLocaleProfile(platform::LocaleCategory::Numeric)),
      monetary_(platform::UserLocaleProfile(platform::LocaleCategory::Monetary)), numericLocale_(numeric_->locale),
      currencyDecimals_(ShownDecimals(vqCurrencyField))
{}

std::optional<double> ValueReader::ReadNumber(const QString& text) const
{
    if (std::optional<double> number = numbers_.Read(View(text)))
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

// The integer a number read names. Beyond 2^53 a double holds integers only
// roughly, and a bound value beyond that would pick another row: there the
// text's own digits give it, when they name the number read.
std::optional<qlonglong> ValueReader::IntegerValue(const QString& text, double number) const
{
    if (std::floor(number) != number)
        return std::nullopt;
    if (std::fabs(number) <= kExactLimit)
        return static_cast<qlonglong>(number);
    const QString trimmed = text.trimmed();
    std::optional<qlonglong> exact = PlainInteger(trimmed);
    for (const QLocale& locale : {numericLocale_, QLocale::c()}) {
        bool ok = false;
        const qlonglong integer = exact ? 0 : locale.toLongLong(trimmed, &ok);
        if (ok)
            exact = integer;
    }
    if (exact && static_cast<double>(*exact) == number)
        return exact;
    return std::nullopt;
}

// Whether text is what the dialog shows for the number: the locale's number
// (or currency) format of it.
bool ValueReader::IsShownText(std::int32_t type, const QString& text, double number) const
{
    const std::optional<std::u16string> shown = type == vqCurrencyField
                                                    ? platform::FormatLocaleCurrency(PlainText(number))
                                                    : platform::FormatLocaleNumber(PlainText(number));
    return shown && QString::fromStdU16String(*shown) == text.trimmed();
}

// IsShownText for a plain text, decided on its digits where that is sure
// to agree: every shown text holds the decimal point (when it shows
// decimals), and a text of at most 15 digits with as many decimals as
// shown is shown as those digits, rounded no further. Empty otherwise.
std::optional<bool> ValueReader::IsShownPlainText(std::int32_t type, const QString& text) const
{
    const std::optional<PlainNumber> plain = PlainNumberOf(text);
    if (!plain)
        return std::nullopt;
    const bool currency = type == vqCurrencyField;
    const platform::LocaleProfile& profile = currency ? *monetary_ : *numeric_;
    const int decimals = currency ? profile.currencyDigits : 2;
    // A plain text holds the point "." where it holds one.
    const bool holdsPoint = profile.decimalPoint == u"."
                                ? plain->point
                                : View(text).find(profile.decimalPoint) != std::u16string_view::npos;
    if (decimals > 0 && !holdsPoint)
        return false;
    if (profile.decimalPoint != u"." || profile.zeroDigit != u'0')
        return std::nullopt;
    const platform::NumberAffixes& positive = currency ? profile.currencyPositive : profile.numberPositive;
    const platform::NumberAffixes& negative = currency ? profile.currencyNegative : profile.numberNegative;
    // A shown text ends in its suffix or, without one, in the point and as
    // many digits as shown; a plain text ends in a digit and holds one point.
    const auto mayEndAsPlain = [&](const platform::NumberAffixes& affixes) {
        if (!affixes.suffix.empty())
            return affixes.suffix.back() >= u'0' && affixes.suffix.back() <= u'9';
        return plain->fraction.size() == decimals;
    };
    if (decimals > 0 && !mayEndAsPlain(positive) && !mayEndAsPlain(negative))
        return false;
    const bool canonical = plain->integer.size() == 1 || plain->integer[0] != QLatin1Char('0');
    if (plain->point != (decimals > 0) || plain->fraction.size() != decimals || !canonical ||
        plain->integer.size() + plain->fraction.size() > kExactDigits)
        return std::nullopt;
    // A value shown as zero shows no minus sign.
    const auto nonZero = [](QChar c) { return c != QLatin1Char('0'); };
    const bool negativeShown =
        plain->negative && (std::any_of(plain->integer.begin(), plain->integer.end(), nonZero) ||
                            std::any_of(plain->fraction.begin(), plain->fraction.end(), nonZero));
    const platform::NumberAffixes& affixes = negativeShown ? negative : positive;
    const platform::DigitGrouping& grouping = profile.grouping;
    if (grouping.primary > 0 && plain->integer.size() >= grouping.primary + grouping.minimumDigits) {
        // The shown text holds the group separator; a plain text holds
        // nothing but digits, a point and a minus sign.
        const auto plainCharacter = [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'.' || c == u'-'; };
        const std::u16string& separator = profile.groupSeparator;
        if (!std::all_of(separator.begin(), separator.end(), plainCharacter))
            return false;
        const platform::PlainDecimal value{negativeShown, Latin(plain->integer), Latin(plain->fraction)};
        const std::u16string shown = affixes.prefix + platform::LocaleNumberBody(profile, value) + affixes.suffix;
        return shown.size() <= platform::kMaxLocaleTextLength && std::u16string_view(shown) == View(text);
    }
    // Ungrouped, the shown digits are the text's own, point and all.
    const QStringView prefix(affixes.prefix.data(), static_cast<qsizetype>(affixes.prefix.size()));
    const QStringView suffix(affixes.suffix.data(), static_cast<qsizetype>(affixes.suffix.size()));
    const QStringView digits = QStringView(text).mid(plain->negative ? 1 : 0);
    return text.size() <= static_cast<qsizetype>(platform::kMaxLocaleTextLength) &&
           text.size() == prefix.size() + digits.size() + suffix.size() && text.startsWith(prefix) &&
           text.endsWith(suffix) && QStringView(text).mid(prefix.size(), digits.size()) == digits;
}

ReadValue ValueReader::ReadNumeric(std::int32_t type, const QString& text, bool plainWay) const
{
    const std::optional<double> number = ReadNumber(text);
    if (!number) {
        const QLatin1String what(type == vqCurrencyField ? "an amount" : "a number");
        return ReadValue{QVariant(), QStringLiteral("\"%1\" is not %2").arg(text, what), {}};
    }
    ReadValue read;
    if (const std::optional<qlonglong> integer = IntegerValue(text, *number))
        read.value = QVariant(*integer);
    else
        read.value = QVariant(*number);
    if (type == vqNumberField || type == vqCurrencyField) {
        std::optional<bool> shown = plainWay ? IsShownPlainText(type, text) : std::nullopt;
        if (!shown)
            shown = IsShownText(type, text, *number);
        if (*shown)
            read.shownDecimals = type == vqCurrencyField ? currencyDecimals_ : 2;
    }
    return read;
}

std::optional<QDate> ValueReader::ReadDate(const QString& text, bool plainWay) const
{
    if (plainWay) {
        if (const std::optional<NumberedForm> form = PlainCommaForm(text).Match(); form && !form->withTime) {
            const QDate date(form->fields[0], form->fields[1], form->fields[2]);
            if (date.isValid())
                return date;
        }
    }
    // The numbered forms have their commas or dashes; most texts that
    // come this far are the locale's short dates, with neither.
    std::optional<QDateTime> moment;
    if (text.contains(QLatin1Char(',')))
        moment = ReadCommaForm(text, false);
    if (!moment && text.contains(QLatin1Char('-')))
        moment = ReadIsoForm(text, false);
    if (!moment)
        moment = FromLocaleReader(dates_.ReadDate(View(text.trimmed())));
    if (!moment)
        return std::nullopt;
    return moment->date();
}

std::optional<QDateTime> ValueReader::ReadDateTime(const QString& text, bool plainWay) const
{
    if (plainWay) {
        if (const std::optional<NumberedForm> form = PlainCommaForm(text).Match()) {
            if (std::optional<QDateTime> moment = MomentOf(*form, true))
                return moment;
        }
    }
    if (text.contains(QLatin1Char(','))) {
        if (std::optional<QDateTime> moment = ReadCommaForm(text, true))
            return moment;
    }
    if (text.contains(QLatin1Char('-'))) {
        if (std::optional<QDateTime> moment = ReadIsoForm(text, true))
            return moment;
    }
    return FromLocaleReader(dates_.ReadDateTime(View(text.trimmed())));
}

std::optional<QTime> ValueReader::ReadTime(const QString& text) const
{
    // Made when first needed: most conditions compare no time.
    if (!timeFormats_)
        timeFormats_ = TimeFormats();
    for (const QString& format : *timeFormats_) {
        const QTime time = QTime::fromString(text.trimmed(), format);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

namespace {

std::optional<bool> ReadBoolean(const QString& text)
{
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("true") || word == QLatin1String("yes") || word == QLatin1String("1"))
        return true;
    if (word == QLatin1String("false") || word == QLatin1String("no") || word == QLatin1String("0"))
        return false;
    return std::nullopt;
}

}  // namespace

ReadValue ValueReader::Read(std::int32_t type, const QString& text) const
{
    return ReadAnyWay(type, text, true);
}

ReadValue ValueReader::ReadThroughLocale(std::int32_t type, const QString& text) const
{
    return ReadAnyWay(type, text, false);
}

ReadValue ValueReader::ReadAnyWay(std::int32_t type, const QString& text, bool plainWay) const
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
    case vqCurrencyField:
        return ReadNumeric(type, text, plainWay);
    case vqBooleanField:
        if (const std::optional<bool> value = ReadBoolean(text))
            return {QVariant(*value), {}, {}};
        return refused("true or false");
    case vqDateField:
        if (const std::optional<QDate> date = ReadDate(text, plainWay))
            return {QVariant(*date), {}, {}};
        return refused("a date (y, m, d or the short date)");
    case vqDateTimeField:
        if (const std::optional<QDateTime> moment = ReadDateTime(text, plainWay))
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
