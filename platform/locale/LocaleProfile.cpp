/*
 * Builds the record of one locale's symbols, digit grouping, affixes and date and time patterns,
 * largely by letting QLocale format sample values and reading the results back. UserLocaleProfile
 * is the entry: it looks up the locale name, and on first use MakeProfile fills a profile that is
 * then shared as const. The filling order matters, since grouping is measured with the group
 * separator, and affixes are found by searching samples for a body that LocaleNumberBody builds
 * from the symbols and grouping already set.
 */
#include "platform/locale/LocaleProfile.h"

#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace movrel::platform {
namespace {

// Returns the lengths of the pieces between separators, leftmost first: "12,34,567" gives 2, 2, 3.
// The separator must not be empty, or find would match at the same place forever; GroupingOf
// checks that first.
std::vector<std::size_t> GroupLengths(const std::u16string& text, const std::u16string& separator)
{
    std::vector<std::size_t> lengths;
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(separator, start);
        if (found == std::u16string::npos)
            break;
        lengths.push_back(found - start);
        start = found + separator.size();
    }
    lengths.push_back(text.size() - start);
    return lengths;
}

DigitGrouping GroupingOf(const LocaleProfile& profile)
{
    DigitGrouping grouping;
    if (profile.groupSeparator.empty())
        return grouping;
    const auto lengths =
        GroupLengths(WithoutDirectionMarks(profile.locale.toString(qlonglong{1234567890123})), profile.groupSeparator);
    if (lengths.size() < 2)
        return grouping;
    grouping.primary = static_cast<int>(lengths.back());
    // The second piece from the right is a full group only when a third stands before it; with two
    // pieces it may be cut short, so the primary length is used for both. "12,34,56,78,90,123"
    // gives 3 and 2.
    grouping.secondary = static_cast<int>(lengths.size() >= 3 ? lengths[lengths.size() - 2] : lengths.back());
    // Some locales leave "1000" ungrouped but write "10.000".
    qlonglong smallest = 1;
    for (int i = 0; i < grouping.primary; ++i)
        smallest *= 10;
    const std::u16string thousand = WithoutDirectionMarks(profile.locale.toString(smallest));
    if (thousand.find(profile.groupSeparator) == std::u16string::npos)
        grouping.minimumDigits = 2;
    return grouping;
}

// The text around `body` in a sample the locale formatted itself.
std::optional<NumberAffixes> AffixesAround(const QString& sample, const std::u16string& body)
{
    // The sample is searched as written first, so that direction marks survive in the affixes. The
    // stripped copy serves samples with marks inside the number, where the mark-free body would
    // not be found.
    for (const std::u16string& text : {sample.toStdU16String(), WithoutDirectionMarks(sample)}) {
        const std::size_t at = text.find(body);
        if (at != std::u16string::npos)
            return NumberAffixes{text.substr(0, at), text.substr(at + body.size())};
    }
    return std::nullopt;
}

// Must stay equal to the 1234.5 passed to QLocale below, or the body is not found in the samples.
const PlainDecimal kSampleValue{false, "1234", "5"};

void DeriveNumberAffixes(LocaleProfile* profile)
{
    const std::u16string body = LocaleNumberBody(*profile, RoundedDecimal(kSampleValue, 2));
    profile->numberPositive = AffixesAround(profile->locale.toString(1234.5, 'f', 2), body).value_or(NumberAffixes{});
    profile->numberNegative = AffixesAround(profile->locale.toString(-1234.5, 'f', 2), body)
                                  .value_or(NumberAffixes{profile->negativeSign, u""});
}

void DeriveCurrencyAffixes(LocaleProfile* profile)
{
    const QString positive = profile->locale.toCurrencyString(1234.5);
    const QString negative = profile->locale.toCurrencyString(-1234.5);
    // Tried from most digits to fewest, because a shorter body also matches inside a longer
    // number: in "$1,234.50" three digits fail and two match, while trying one first would find
    // "1,234.5" and leave "0" in the suffix.
    for (int digits = 3; digits >= 0; --digits) {
        const std::u16string body = LocaleNumberBody(*profile, RoundedDecimal(kSampleValue, digits));
        const auto positiveAffixes = AffixesAround(positive, body);
        const auto negativeAffixes = AffixesAround(negative, body);
        if (positiveAffixes && negativeAffixes) {
            profile->currencyDigits = digits;
            profile->currencyPositive = *positiveAffixes;
            profile->currencyNegative = *negativeAffixes;
            return;
        }
    }
    // The locale wrote its sample in a form we cannot read: symbol after the number.
    std::u16string symbol;
    if (!profile->currencySymbol.empty())
        symbol = u"\u00a0" + profile->currencySymbol;
    profile->currencyPositive = NumberAffixes{u"", symbol};
    profile->currencyNegative = NumberAffixes{profile->negativeSign, symbol};
}

std::shared_ptr<const LocaleProfile> MakeProfile(const std::string& name)
{
    auto profile = std::make_shared<LocaleProfile>();
    profile->locale = name == "C" ? QLocale::c() : QLocale(QString::fromStdString(name));
    const QLocale& locale = profile->locale;
    profile->decimalPoint = WithoutDirectionMarks(locale.decimalPoint());
    profile->groupSeparator = WithoutDirectionMarks(locale.groupSeparator());
    profile->negativeSign = WithoutDirectionMarks(locale.negativeSign());
    profile->positiveSign = WithoutDirectionMarks(locale.positiveSign());
    profile->exponent = WithoutDirectionMarks(locale.exponential());
    // A zero that takes two UTF-16 units does not fit zeroDigit, which then stays '0'.
    const QString zero = locale.zeroDigit();
    if (zero.size() == 1)
        profile->zeroDigit = zero.at(0).unicode();
    profile->grouping = GroupingOf(*profile);
    profile->currencySymbol = WithoutDirectionMarks(locale.currencySymbol(QLocale::CurrencySymbol));
    profile->currencyIsoCode = WithoutDirectionMarks(locale.currencySymbol(QLocale::CurrencyIsoCode));
    DeriveNumberAffixes(profile.get());
    DeriveCurrencyAffixes(profile.get());
    profile->shortDateFormat = WithFourDigitYears(locale.dateFormat(QLocale::ShortFormat));
    profile->timeWithSecondsFormat = WithAmPmForDayPeriods(WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
    profile->shortDateReading = CompileTextPattern(locale, profile->shortDateFormat);
    profile->timeReading = CompileTextPattern(locale, profile->timeWithSecondsFormat);
    return profile;
}

}  // namespace

std::u16string WithoutDirectionMarks(const QString& text)
{
    std::u16string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        if (!IsDirectionMark(c.unicode()))
            result.push_back(c.unicode());
    }
    return result;
}

std::shared_ptr<const LocaleProfile> UserLocaleProfile(LocaleCategory category)
{
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const LocaleProfile>> cache;
    const std::string name = UserLocaleName(category);
    // Held while MakeProfile runs, so that callers with the same locale name get the same pointer;
    // ParseLocaleNumber relies on this when it compares profiles.
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = cache[name];
    if (!slot)
        slot = MakeProfile(name);
    return slot;
}

}  // namespace movrel::platform
