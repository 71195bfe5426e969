// Number and currency texts of the user's locale, from a plain decimal text.
// The rounding works on the digits themselves, so what the caller wrote is
// what gets rounded (no detour through binary floating point).

#include <algorithm>

#include "platform/locale/LocaleProfile.h"

namespace movrel::platform {
namespace {

// Numbers show two decimals, as the standard number format of desktop
// locales does; currency amounts show the currency's own decimals.
constexpr int kNumberFractionDigits = 2;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "-1234.5", "0.25", "7", "-.5": optional minus, digits, optional point and digits.
std::optional<PlainDecimal> ParsePlainDecimal(std::string_view text)
{
    PlainDecimal value;
    std::size_t pos = 0;
    if (pos < text.size() && text[pos] == '-') {
        value.negative = true;
        ++pos;
    }
    while (pos < text.size() && IsDigit(text[pos]))
        value.integer.push_back(text[pos++]);
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && IsDigit(text[pos]))
            value.fraction.push_back(text[pos++]);
    }
    // Refuses leftovers, as in "1e3" or "+5", and texts without a digit, such as "-" or "."; "5."
    // passes with an empty fraction.
    if (pos != text.size() || (value.integer.empty() && value.fraction.empty()))
        return std::nullopt;
    return value;
}

// Adds one to the last digit and carries leftwards: "1299" becomes "1300". If the digits are all
// nines, or there are none, a 1 goes in front, so "999" becomes "1000" and the text grows by one.
void IncrementDigits(std::string* digits)
{
    for (auto it = digits->rbegin(); it != digits->rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits->insert(digits->begin(), '1');
}

// True for an empty text as well, which RoundedDecimal needs when it keeps no decimals.
bool AllZero(const std::string& digits)
{
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

std::u16string WithAffixes(const NumberAffixes& affixes, const std::u16string& body)
{
    return affixes.prefix + body + affixes.suffix;
}

// Picks the affixes by the sign left after rounding, so "-0.001" at two decimals gets the positive
// ones. Empty when the input is no plain decimal or the result is longer than
// kMaxLocaleTextLength.
std::optional<std::u16string> Formatted(const LocaleProfile& profile, std::string_view plainNumber, int digits,
                                        const NumberAffixes& positive, const NumberAffixes& negative)
{
    const auto parsed = ParsePlainDecimal(plainNumber);
    if (!parsed)
        return std::nullopt;
    const PlainDecimal value = RoundedDecimal(*parsed, digits);
    std::u16string text = WithAffixes(value.negative ? negative : positive, LocaleNumberBody(profile, value));
    if (text.size() > kMaxLocaleTextLength)
        return std::nullopt;
    return text;
}

}  // namespace

PlainDecimal RoundedDecimal(PlainDecimal value, int digits)
{
    const std::size_t kept = static_cast<std::size_t>(std::max(digits, 0));
    // Decided before resize cuts the digit away. Only the first dropped digit counts: 0.149 to one
    // decimal sees '4' and stays 0.1.
    const bool roundUp = value.fraction.size() > kept && value.fraction[kept] >= '5';
    value.fraction.resize(kept, '0');
    if (roundUp) {
        // Joined so that a carry can cross the point: 9.995 to two decimals gives "999", then
        // "1000", which splits into "10" and "00". Splitting from the right allows for the extra
        // digit.
        std::string all = value.integer + value.fraction;
        IncrementDigits(&all);
        value.integer = all.substr(0, all.size() - kept);
        value.fraction = all.substr(all.size() - kept);
    }
    // Leading zeros would count as digits for grouping, so "007" becomes "7"; an integer part that
    // is empty or all zeros becomes "0".
    const std::size_t firstSignificant = value.integer.find_first_not_of('0');
    value.integer = firstSignificant == std::string::npos ? "0" : value.integer.substr(firstSignificant);
    // A value that rounds to zero shows no minus sign.
    if (value.integer == "0" && AllZero(value.fraction))
        value.negative = false;
    return value;
}

std::u16string LocaleNumberBody(const LocaleProfile& profile, const PlainDecimal& value)
{
    const auto localDigit = [&](char c) { return static_cast<char16_t>(profile.zeroDigit + (c - '0')); };
    const DigitGrouping& rule = profile.grouping;
    const std::size_t length = value.integer.size();
    // With a primary of 3 and minimumDigits of 2, grouping starts at five digits: 1234 stays
    // whole, 12345 is split. A primary of 0 turns grouping off and so keeps its zero secondary
    // length out of the modulo below.
    const bool grouped = rule.primary > 0 && length >= static_cast<std::size_t>(rule.primary + rule.minimumDigits);
    std::u16string body;
    for (std::size_t i = 0; i < length; ++i) {
        const std::size_t left = length - i;  // digits from here to the point
        if (grouped && i > 0) {
            const auto primary = static_cast<std::size_t>(rule.primary);
            const auto secondary = static_cast<std::size_t>(rule.secondary);
            // For 1234567 with lengths 3 and 2, separators fall where 5 and 3 digits are left,
            // giving 12,34,567.
            if (left == primary || (left > primary && (left - primary) % secondary == 0)) {
                body += profile.groupSeparator;
            }
        }
        body.push_back(localDigit(value.integer[i]));
    }
    if (!value.fraction.empty()) {
        body += profile.decimalPoint;
        for (char c : value.fraction)
            body.push_back(localDigit(c));
    }
    return body;
}

std::optional<std::u16string> FormatLocaleNumber(std::string_view plainNumber)
{
    const auto profile = UserLocaleProfile(LocaleCategory::Numeric);
    return Formatted(*profile, plainNumber, kNumberFractionDigits, profile->numberPositive, profile->numberNegative);
}

std::optional<std::u16string> FormatLocaleCurrency(std::string_view plainNumber)
{
    const auto profile = UserLocaleProfile(LocaleCategory::Monetary);
    // currencyDigits is the count found in the locale's own sample, or 2 when no sample could be
    // matched.
    return Formatted(*profile, plainNumber, profile->currencyDigits, profile->currencyPositive,
                     profile->currencyNegative);
}

}  // namespace movrel::platform
