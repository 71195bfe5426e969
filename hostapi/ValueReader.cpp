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
    explicit PlainCommaForm(QStringView text) : at_(text.utf16()), end_(at_ + text.size()) {}

    std::optional<NumberedForm> Match()
    {
        NumberedForm form;
        SkipSpaces();
        if (!Number(4, form.fields[0]))
            return std::nullopt;
        for (int i = 1; i < 6; ++i) {
            SkipSpaces();
            if (i == 3 && at_ == end_)
                return form;
            if (!Comma() || !Number(2, form.fields[i]))
                return std::nullopt;
        }
        form.withTime = true;
        SkipSpaces();
        return at_ == end_ ? std::optional<NumberedForm>(form) : std::nullopt;
    }

private:
    void SkipSpaces()
    {
        while (at_ != end_ && *at_ == u' ')
            ++at_;
    }

    bool Comma()
    {
        if (at_ == end_ || *at_ != u',')
            return false;
        ++at_;
        SkipSpaces();
        return true;
    }

    bool Number(int most, int& value)
    {
        const char16_t* const start = at_;
        value = 0;
        for (; at_ != end_ && static_cast<unsigned>(*at_ - u'0') < 10; ++at_) {
            if (at_ - start == most)
                return false;
            value = value * 10 + (*at_ - u'0');
        }
        return at_ != start;
    }

    const char16_t* at_;
    const char16_t* end_;
};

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

std::string Latin(std::u16string_view digits)
{
    return std::string(digits.begin(), digits.end());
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
      currencyDecimals_(ShownDecimals(vqCurrencyField)),
      // A plain text's point is the numeric locale's.
      numberPointIsPlain_(numeric_->decimalPoint == u"."),
      currencyPointIsPlain_(numberPointIsPlain_ && monetary_->decimalPoint == u".")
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
std::optional<bool> ValueReader::IsShownPlainText(std::int32_t type, const QString& text,
                                                  const platform::PlainDecimalText& plain) const
{
    const bool currency = type == vqCurrencyField;
    const platform::LocaleProfile& profile = currency ? *monetary_ : *numeric_;
    const int decimals = currency ? profile.currencyDigits : 2;
    const bool pointIsPlain = currency ? currencyPointIsPlain_ : numberPointIsPlain_;
    const bool holdsPoint =
        pointIsPlain ? plain.point : View(text).find(profile.decimalPoint) != std::u16string_view::npos;
    if (decimals > 0 && !holdsPoint)
        return false;
    if (!pointIsPlain || profile.zeroDigit != u'0')
        return std::nullopt;
    const platform::NumberAffixes& positive = currency ? profile.currencyPositive : profile.numberPositive;
    const platform::NumberAffixes& negative = currency ? profile.currencyNegative : profile.numberNegative;
    // A shown text ends in its suffix or, without one, in the point and as
    // many digits as shown; a plain text ends in a digit and holds one point.
    const auto mayEndAsPlain = [&](const platform::NumberAffixes& affixes) {
        if (!affixes.suffix.empty())
            return affixes.suffix.back() >= u'0' && affixes.suffix.back() <= u'9';
        return plain.fraction.size() == static_cast<std::size_t>(decimals);
    };
    if (decimals > 0 && !mayEndAsPlain(positive) && !mayEndAsPlain(negative))
        return false;
    const bool canonical = plain.integer.size() == 1 || plain.integer[0] != u'0';
    if (plain.point != (decimals > 0) || plain.fraction.size() != static_cast<std::size_t>(decimals) || !canonical ||
        plain.integer.size() + plain.fraction.size() > kExactDigits)
        return std::nullopt;
    // A value shown as zero shows no minus sign.
    const auto nonZero = [](char16_t c) { return c != u'0'; };
    const bool negativeShown = plain.negative && (std::any_of(plain.integer.begin(), plain.integer.end(), nonZero) ||
                                                  std::any_of(plain.fraction.begin(), plain.fraction.end(), nonZero));
    const platform::NumberAffixes& affixes = negativeShown ? negative : positive;
    const platform::DigitGrouping& grouping = profile.grouping;
    if (grouping.primary > 0 &&
        plain.integer.size() >= static_cast<std::size_t>(grouping.primary + grouping.minimumDigits)) {
        // The shown text holds the group separator; a plain text holds
        // nothing but digits, a point and a minus sign.
        const auto plainCharacter = [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'.' || c == u'-'; };
        const std::u16string& separator = profile.groupSeparator;
        if (!std::all_of(separator.begin(), separator.end(), plainCharacter))
            return false;
        const platform::PlainDecimal value{negativeShown, Latin(plain.integer), Latin(plain.fraction)};
        const std::u16string shown = affixes.prefix + platform::LocaleNumberBody(profile, value) + affixes.suffix;
        return shown.size() <= platform::kMaxLocaleTextLength && std::u16string_view(shown) == View(text);
    }
    // Ungrouped, the shown digits are the text's own, point and all.
    const std::u16string_view whole = View(text);
    const std::u16string_view digits = whole.substr(plain.negative ? 1 : 0);
    const std::u16string& prefix = affixes.prefix;
    const std::u16string& suffix = affixes.suffix;
    return whole.size() <= platform::kMaxLocaleTextLength &&
           whole.size() == prefix.size() + digits.size() + suffix.size() && whole.substr(0, prefix.size()) == prefix &&
           whole.substr(whole.size() - suffix.size()) == suffix && whole.substr(prefix.size(), digits.size()) == digits;
}

// A whole number as an integer, any other as the double.
BindValue ValueReader::NumberValue(const QString& text, double number) const
{
    if (const std::optional<qlonglong> integer = IntegerValue(text, number))
        return *integer;
    return number;
}

std::optional<int> ValueReader::DecimalsShown(std::int32_t type, bool shown) const
{
    if (!shown)
        return std::nullopt;
    return type == vqCurrencyField ? currencyDecimals_ : 2;
}

ReadValue ValueReader::ReadNumeric(std::int32_t type, const QString& text, bool plainWay) const
{
    if (plainWay) {
        if (const std::optional<platform::PlainDecimalText> plain = numbers_.ReadPlainDecimal(View(text)))
            return ReadPlainNumeric(type, text, *plain);
    }
    const std::optional<double> number = ReadNumber(text);
    if (!number) {
        const QLatin1String what(type == vqCurrencyField ? "an amount" : "a number");
        return ReadValue{BindValue(), QStringLiteral("\"%1\" is not %2").arg(text, what), {}};
    }
    ReadValue read{NumberValue(text, *number), {}, {}};
    if (type == vqNumberField || type == vqCurrencyField)
        read.shownDecimals = DecimalsShown(type, IsShownText(type, text, *number));
    return read;
}

// ReadNumeric of a text the number reader read as a plain decimal, its
// digits looked at where they are.
ReadValue ValueReader::ReadPlainNumeric(std::int32_t type, const QString& text,
                                        const platform::PlainDecimalText& plain) const
{
    // Of at most 15 digits, the value is the digits' own: whole exactly
    // when its decimals are zeros.
    const bool exact = plain.integer.size() + plain.fraction.size() <= kExactDigits;
    const bool whole = std::all_of(plain.fraction.begin(), plain.fraction.end(), [](char16_t c) { return c == u'0'; });
    ReadValue read{exact ? (whole ? BindValue(static_cast<qlonglong>(plain.value)) : BindValue(plain.value))
                         : NumberValue(text, plain.value),
                   {},
                   {}};
    if (type == vqNumberField || type == vqCurrencyField) {
        const std::optional<bool> shown = IsShownPlainText(type, text, plain);
        read.shownDecimals = DecimalsShown(type, shown ? *shown : IsShownText(type, text, plain.value));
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
        return ReadValue{BindValue(), QStringLiteral("\"%1\" is not %2").arg(text, QLatin1String(what)), {}};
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
            return {BindValue(*value), {}, {}};
        return refused("true or false");
    case vqDateField:
        if (const std::optional<QDate> date = ReadDate(text, plainWay))
            return {BindValue(*date), {}, {}};
        return refused("a date (y, m, d or the short date)");
    case vqDateTimeField:
        if (const std::optional<QDateTime> moment = ReadDateTime(text, plainWay))
            return {BindValue(*moment), {}, {}};
        return refused("a date and time");
    case vqTimeField:
        if (const std::optional<QTime> time = ReadTime(text))
            return {BindValue(*time), {}, {}};
        return refused("a time of day");
    case vqStringField:
    case vqTransientMemoField:
    case vqPersistentMemoField:
        return {BindValue(text), {}, {}};
    default:
        return {BindValue(), QStringLiteral("a column of this type cannot be compared with a value"), {}};
    }
}

}  // namespace movrel::sql
