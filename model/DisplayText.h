#pragma once
// Display texts of browse values: what the value boxes' lists and the Browse
// Data window show for each stored value. Integers are plain decimals; numbers,
// currency amounts, dates and date-times follow the user's locale; the null
// date and date-time have fixed texts.
#include <cstdint>
#include <string>

#include "model/BrowseValueBlock.h"
#include "model/FixedPointDigits.h"
#include "model/ValueTypes.h"

namespace movrel {

// The locale-independent text of a number that the locale formatting starts
// from: "." as the point, 15 decimals, at most 15 significant digits (the
// 16th rounds the 15th, half up, on the digits), "-" for negatives, or "0"
// alone when the point lies 15 or more places left of the first digit.
// Zero and values that round to zero give "0.000000000000000". NaN and the
// infinities give "NaN", "Infinity" and "-Infinity".
std::string PlainNumberText(double value);
std::string PlainNumberTextFromDigits(FixedPointDigits digits);

// PlainNumberText in the user's number format, or with `currency` in the
// user's currency format. When the locale cannot format it (the result would
// be longer than 63 characters) the plain text stays; "0" and the texts of
// NaN and the infinities are never locale-formatted.
std::u16string FormatNumberText(double value, bool currency);

// The user's short date, and with `withTime` one blank and the user's time
// with seconds. When the locale cannot format the date or the time (a date
// that does not exist, an hour of 24 or more), the text is the plain numbers
// instead, the same form as the null texts: "2004, 2, 30" or
// "2004, 1, 31, 25, 0, 0".
std::u16string FormatDateTimeText(std::int16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                                  std::uint16_t minute, std::uint16_t second, bool withTime);

// Writes the display text of `block` read as type `code` into `text`. Types
// without a display form, a missing block and a block stored for another type
// leave `text` as it was, so callers start from an empty text.
void FormatFieldValue(FieldTypeCode code, const BrowseValueBlock* block, std::u16string& text);

}  // namespace movrel
