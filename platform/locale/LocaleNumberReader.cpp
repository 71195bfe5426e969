#include "platform/locale/LocaleNumberReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/locale/LocaleProfile.h"
#include "platform/locale/NumberTextScanner.h"

namespace movrel::platform {
namespace {

void AddSymbol(CurrencySymbols* currencies, std::u16string_view symbol)
{
    if (symbol.empty())
        return;
    const auto known = currencies->symbols.begin() + static_cast<std::ptrdiff_t>(currencies->count);
    if (std::find(currencies->symbols.begin(), known, symbol) != known)
        return;
    currencies->symbols[currencies->count++] = symbol;
}

bool StartsWithDigit(std::u16string_view text)
{
    return !text.empty() && text[0] >= u'0' && text[0] <= u'9';
}

// A plain decimal in ASCII ("1234", "-5", "250.75" or "250,75" by the
// locale's point) reads the same under the full grammar as under the C
// library, unless the locale's signs or symbols could start like its digits
// or its group separator like its point. Then no plain decimal needs the
// full scan.
char16_t PlainDecimalPoint(const LocaleProfile& numeric, const CurrencySymbols& currencies)
{
    const std::u16string& point = numeric.decimalPoint;
    if (point != u"." && point != u",")
        return 0;
    if (!numeric.groupSeparator.empty() && numeric.groupSeparator[0] == point[0])
        return 0;
    if (StartsWithDigit(numeric.negativeSign) || StartsWithDigit(numeric.positiveSign))
        return 0;
    for (std::size_t i = 0; i < currencies.count; ++i) {
        if (StartsWithDigit(currencies.symbols[i]))
            return 0;
    }
    return point[0];
}

// text as a plain decimal, "-"? digits (point digits)?, with its value.
// Empty when it is not one (or overflows), for the full scan to decide.
// Up to 15 digits the value is computed without a parse: the digits as an
// integer are an exact double, and so is a power of ten up to 10^22, so
// that one division rounds as a correct parse rounds.
std::optional<PlainDecimalText> ReadPlainDecimalText(std::u16string_view text, char16_t point)
{
    constexpr std::size_t kLongest = 64;
    constexpr std::size_t kExactDigits = 15;  // below 2^53
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (point == 0 || text.empty() || text.size() > kLongest)
        return std::nullopt;
    const char16_t* at = text.data();
    const char16_t* const end = at + text.size();
    // The digits from at on; their value is used only while it is exact
    // (unsigned: past 15 digits it may wrap, and is not used).
    std::uint64_t digits = 0;
    const auto scanDigits = [&] {
        const char16_t* const start = at;
        for (; at != end && static_cast<unsigned>(*at - u'0') < 10; ++at)
            digits = digits * 10 + (*at - u'0');
        return std::u16string_view(start, static_cast<std::size_t>(at - start));
    };
    PlainDecimalText plain;
    plain.negative = *at == u'-';
    at += plain.negative ? 1 : 0;
    plain.integer = scanDigits();
    if (plain.integer.empty())
        return std::nullopt;
    if (at != end && *at == point) {
        plain.point = true;
        ++at;
        plain.fraction = scanDigits();
        if (plain.fraction.empty())
            return std::nullopt;
    }
    if (at != end)
        return std::nullopt;
    if (plain.integer.size() + plain.fraction.size() <= kExactDigits) {
        const double value = static_cast<double>(digits) / kPowers[plain.fraction.size()];
        plain.value = plain.negative ? -value : value;
        return plain;
    }
    // The C library's reader, on a copy with its point.
    char copy[kLongest];
    std::transform(text.begin(), text.end(), copy,
                   [point](char16_t c) { return c == point ? '.' : static_cast<char>(c); });
    const auto [last, error] = std::from_chars(copy, copy + text.size(), plain.value);
    if (error != std::errc() || last != copy + text.size() || !std::isfinite(plain.value))
        return std::nullopt;
    return plain;
}

std::optional<double> PlainDecimalValue(std::u16string_view text, char16_t point)
{
    const std::optional<PlainDecimalText> plain = ReadPlainDecimalText(text, point);
    return plain ? std::optional<double>(plain->value) : std::nullopt;
}

// Direction marks are invisible and ignored wherever they stand, even inside
// a numeral or a symbol; texts that hold them are rare.
template <typename ReadVisible>
std::optional<double> ReadIgnoringDirectionMarks(std::u16string_view text, const ReadVisible& read)
{
    if (!HasDirectionMark(text))
        return read(text);
    std::u16string visible;
    visible.reserve(text.size());
    std::remove_copy_if(text.begin(), text.end(), std::back_inserter(visible), IsDirectionMark);
    return read(visible);
}

}  // namespace

LocaleNumberReader::LocaleNumberReader()
    : numeric_(UserLocaleProfile(LocaleCategory::Numeric)), monetary_(UserLocaleProfile(LocaleCategory::Monetary))
{
    for (const LocaleProfile* profile : {monetary_.get(), numeric_.get()}) {
        AddSymbol(&currencies_, profile->currencySymbol);
        AddSymbol(&currencies_, profile->currencyIsoCode);
    }
    plainDecimalPoint_ = PlainDecimalPoint(*numeric_, currencies_);
}

std::optional<double> LocaleNumberReader::Read(std::u16string_view text) const
{
    if (auto value = PlainDecimalValue(text, plainDecimalPoint_))
        return value;
    return ReadIgnoringDirectionMarks(text, [this](std::u16string_view visible) { return ReadVisible(visible); });
}

std::optional<PlainDecimalText> LocaleNumberReader::ReadPlainDecimal(std::u16string_view text) const
{
    return ReadPlainDecimalText(text, plainDecimalPoint_);
}

std::optional<double> LocaleNumberReader::ReadNumber(std::u16string_view text) const
{
    if (auto value = PlainDecimalValue(text, plainDecimalPoint_))
        return value;
    return ReadIgnoringDirectionMarks(text, [this](std::u16string_view visible) { return ReadVisibleNumber(visible); });
}

std::optional<double> LocaleNumberReader::ReadVisibleNumber(std::u16string_view text) const
{
    if (text.empty() || IsBlankCharacter(text.front()) || IsBlankCharacter(text.back()))
        return std::nullopt;
    return ScanLocaleNumber(*numeric_, CurrencySymbols{}, text, NumberTextForm::Number);
}

std::optional<double> LocaleNumberReader::ReadVisible(std::u16string_view text) const
{
    if (auto value = ScanLocaleNumber(*numeric_, currencies_, text))
        return value;
    if (monetary_ == numeric_)
        return std::nullopt;
    return ScanLocaleNumber(*monetary_, currencies_, text);
}

std::optional<double> ParseLocaleNumber(std::u16string_view text)
{
    return LocaleNumberReader().Read(text);
}

}  // namespace movrel::platform
