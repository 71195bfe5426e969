/*
 * Builds the text shown for a stored value. FormatFieldValue passes the block to DisplayTextOf,
 * which picks a form by type code. Numbers are first written as plain decimal text, rounded on
 * their digits, and then handed to the user's locale; dates and times are split into calendar
 * parts and handed over likewise. When the locale gives no result, the plain text is used instead,
 * so a readable block of a displayable type still yields some text.
 */
#include "model/DisplayText.h"

#include <algorithm>
#include <cmath>

#include "model/Calendar.h"
#include "platform/locale/UserLocale.h"
#include "text/Utf.h"

namespace movrel {
namespace {

constexpr int kDecimals = 15;
constexpr std::size_t kSignificantDigits = 15;

// Digits, signs, points and the names of the infinities: ASCII, which the
// converter never refuses.
std::u16string Widened(const std::string& ascii)
{
    return text::Utf16FromUtf8(ascii).value_or(std::u16string());
}

std::u16string Decimal(std::int64_t value)
{
    return Widened(std::to_string(value));
}

// Keeps the first 15 digits, rounded by the 16th; the rest become zeros.
void RoundToSignificantDigits(FixedPointDigits& number)
{
    std::string& digits = number.digits;
    if (digits.size() <= kSignificantDigits)
        return;
    // The 16th digit must be read before the fill below overwrites it with a zero.
    const bool roundUp = digits[kSignificantDigits] >= '5';
    std::fill(digits.begin() + kSignificantDigits, digits.end(), '0');
    if (!roundUp)
        return;
    // Carries leftwards through nines: 12 followed by thirteen nines and a 7 becomes 13 followed
    // by fourteen zeros.
    for (std::size_t i = kSignificantDigits; i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    // Reached only when all fifteen digits were nines and are now zeros. The new leading 1 adds a
    // place before the point, so 9.999999999999999 with one more 9 becomes 10 followed by zeros.
    digits.insert(digits.begin(), '1');
    ++number.decimalPoint;
}

std::u16string PlainDateTimeText(std::int16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                                 std::uint16_t minute, std::uint16_t second, bool withTime)
{
    std::u16string text = Decimal(year) + u", " + Decimal(month) + u", " + Decimal(day);
    if (withTime)
        text += u", " + Decimal(hour) + u", " + Decimal(minute) + u", " + Decimal(second);
    return text;
}

std::u16string DateText(const BrowseValueBlock& block)
{
    const std::int32_t dayNumber = *block.ReadDayNumber(typecode::kDate);
    if (dayNumber == kNullDayNumber)
        return u"0, 0, 0";
    const CalendarDate date = DateFromDayNumber(dayNumber);
    return FormatDateTimeText(date.year, date.month, date.day, 0, 0, 0, false);
}

std::u16string DateTimeText(const BrowseValueBlock& block)
{
    const DateTimeStamp stamp = *block.ReadDateTime(typecode::kDateTime);
    if (stamp.dayNumber == kNullDayNumber)
        return u"0, 0, 0, 0, 0, 0";
    const CalendarDate date = DateFromDayNumber(stamp.dayNumber);
    const TimeOfDay time = TimeFromSeconds(stamp.seconds);
    return FormatDateTimeText(date.year, date.month, date.day, time.hour, time.minute, time.second, true);
}

std::optional<std::u16string> DisplayTextOf(FieldTypeCode code, const BrowseValueBlock& block)
{
    // This check lets the cases below, and DateText and DateTimeText, dereference their optionals
    // untested: a block's stored type fixes its form, so the matching reader has a value.
    if (block.StoredType() != code)
        return std::nullopt;
    switch (code) {
    case typecode::kInt8s:
        // The cast restores the sign that storage dropped: the byte 0xFF shows as -1 here and as
        // 255 under kInt8u.
        return Decimal(static_cast<std::int8_t>(*block.ReadByte(code)));
    case typecode::kInt8u:
        return Decimal(*block.ReadByte(code));
    case typecode::kInt16s:
        return Decimal(static_cast<std::int16_t>(*block.ReadWord(code)));
    case typecode::kInt16u:
        return Decimal(*block.ReadWord(code));
    case typecode::kInt32s:
    case typecode::kInt32u:
        return Decimal(*block.ReadInt32(code));
    case typecode::kNumber:
        return FormatNumberText(*block.ReadDouble(code), false);
    case typecode::kCurrency:
        return FormatNumberText(*block.ReadDouble(code), true);
    case typecode::kDate:
        return DateText(block);
    case typecode::kDateTime:
        return DateTimeText(block);
    case typecode::kString:
        return std::u16string(*block.ReadText(code));  // stored without a zero unit
    default:
        return std::nullopt;
    }
}

}  // namespace

std::string PlainNumberTextFromDigits(FixedPointDigits number)
{
    RoundToSignificantDigits(number);
    std::string text;
    if (number.decimalPoint > 0) {
        text = number.digits;
        const auto point = static_cast<std::size_t>(number.decimalPoint);
        // Fills the places between the last digit and the point: digits "12" with the point at 5
        // give "12000.".
        if (text.size() < point)
            text.append(point - text.size(), '0');
        text.insert(point, ".");
    } else {
        const int leadingZeros = 1 - number.decimalPoint;
        // With 15 leading zeros the first digit still lands on the last decimal; with one more,
        // none would show. Returning here also leaves out the sign.
        if (leadingZeros > kDecimals)
            return "0";
        text = std::string(static_cast<std::size_t>(leadingZeros), '0') + number.digits;
        // Cuts or pads to one digit before the point and 15 after it. Digits "5" with the point at
        // -2 get three zeros in front and end as "0.005000000000000".
        text.resize(kDecimals + 1, '0');
        text.insert(1, ".");
    }
    // The sign goes in last because the point positions above count digits only.
    if (number.negative)
        text.insert(0, "-");
    return text;
}

std::string PlainNumberText(double value)
{
    // NaN and the infinities have no digits to lay out, so they are answered before the
    // conversion.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    return PlainNumberTextFromDigits(FixedPointDigitsOf(value, kDecimals));
}

std::u16string FormatNumberText(double value, bool currency)
{
    const std::string plain = PlainNumberText(value);
    // The missing point is the mark of a text that must bypass the locale; every other plain text
    // contains one.
    if (plain.find('.') == std::string::npos)
        return Widened(plain);  // "0" and the texts of NaN and the infinities
    const auto formatted = currency ? platform::FormatLocaleCurrency(plain) : platform::FormatLocaleNumber(plain);
    return formatted ? *formatted : Widened(plain);
}

std::u16string FormatDateTimeText(std::int16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                                  std::uint16_t minute, std::uint16_t second, bool withTime)
{
    const auto date = platform::FormatLocaleShortDate(year, month, day);
    const auto time = withTime ? platform::FormatLocaleTime(hour, minute, second) : std::nullopt;
    // An absent time counts as a failure only if one was asked for. If either part fails, both are
    // written plainly, so the two styles are never mixed.
    if (!date || (withTime && !time))
        return PlainDateTimeText(year, month, day, hour, minute, second, withTime);
    return withTime ? *date + u" " + *time : *date;
}

void FormatFieldValue(FieldTypeCode code, const BrowseValueBlock* block, std::u16string& text)
{
    if (block == nullptr)
        return;
    if (auto display = DisplayTextOf(code, *block))
        text = std::move(*display);
}

}  // namespace movrel
