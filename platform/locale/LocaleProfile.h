#pragma once
// What the formatting and parsing code needs to know about one locale, taken
// from QLocale once and kept: the symbols as plain UTF-16 text (direction
// marks removed) and the grouping rule read off the locale's own output.

#include <QLocale>

#include <memory>
#include <string>
#include <string_view>

#include "platform/locale/DateTimePattern.h"
#include "platform/locale/UserLocale.h"

namespace movrel::platform {

struct DigitGrouping {
    int primary = 0;        // digits in the group nearest the point; 0: no grouping
    int secondary = 0;      // digits in every group further left
    int minimumDigits = 1;  // integer digits beyond `primary` before grouping starts
};

// The text around a formatted number ("($" and ")" for a negative amount in
// en_US, "" and " €" in de_DE), direction marks kept for display.
struct NumberAffixes {
    std::u16string prefix;
    std::u16string suffix;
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

    // Formatting.
    NumberAffixes numberPositive;
    NumberAffixes numberNegative;
    int currencyDigits = 2;
    NumberAffixes currencyPositive;
    NumberAffixes currencyNegative;
    QString shortDateFormat;        // four-digit years
    QString timeWithSecondsFormat;  // hours, minutes and seconds, no time zone
    TextPattern shortDateReading;   // the two above, compiled for reading
    TextPattern timeReading;

    // The value of c as an ASCII digit or one of the locale's own digits,
    // or -1 when it is no digit.
    int DigitValue(char16_t c) const
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (zeroDigit != u'0' && c >= zeroDigit && c <= zeroDigit + 9)
            return c - zeroDigit;
        return -1;
    }
};

// A number given as plain digits, split at the point.
struct PlainDecimal {
    bool negative = false;
    std::string integer;   // at least one digit, no leading zeros but a lone "0"
    std::string fraction;  // as many digits as asked for
};

// Rounds half away from zero to `digits` decimals, on the text itself.
PlainDecimal RoundedDecimal(PlainDecimal value, int digits);

// The digits of the value with the locale's digits, grouping and decimal
// separator, without sign or affixes.
std::u16string LocaleNumberBody(const LocaleProfile& profile, const PlainDecimal& value);

// The profile of the locale in force for a category (cached per locale name).
std::shared_ptr<const LocaleProfile> UserLocaleProfile(LocaleCategory category);

// Qt text to UTF-16 without the invisible direction marks.
std::u16string WithoutDirectionMarks(const QString& text);
inline bool IsDirectionMark(char16_t c)
{
    return c == 0x200E || c == 0x200F || c == 0x061C;
}
inline bool HasDirectionMark(std::u16string_view text)
{
    for (char16_t c : text) {
        if (IsDirectionMark(c))
            return true;
    }
    return false;
}

// Space, tab, no-break space, narrow no-break space and thin space: the blanks
// that number, date and time texts may hold.
inline bool IsBlankCharacter(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x00A0 || c == 0x202F || c == 0x2009;
}

}  // namespace movrel::platform
