#pragma once
// What the formatting and parsing code needs to know about one locale, taken
// from QLocale once and kept: the symbols as plain UTF-16 text (direction
// marks removed) and the grouping rule read off the locale's own output.

#include <QLocale>

#include <memory>
#include <string>

#include "UserLocale.h"

namespace movrel::platform {

struct DigitGrouping {
  int primary = 0;      // digits in the group nearest the point; 0: no grouping
  int secondary = 0;    // digits in every group further left
  int minimumDigits = 1;  // integer digits beyond `primary` before grouping starts
};

struct LocaleProfile {
  QLocale locale;
  std::u16string decimalPoint;
  std::u16string groupSeparator;
  std::u16string negativeSign;
  std::u16string positiveSign;
  std::u16string exponent;
  char16_t zeroDigit = u'0';  // the locale's digit zero when it is one code unit
  DigitGrouping grouping;
  std::u16string currencySymbol;
  std::u16string currencyIsoCode;
};

// The profile of the locale in force for a category (cached per locale name).
std::shared_ptr<const LocaleProfile> UserLocaleProfile(LocaleCategory category);

// Qt text to UTF-16 without the invisible direction marks.
std::u16string WithoutDirectionMarks(const QString& text);
bool IsDirectionMark(char16_t c);

}  // namespace movrel::platform
