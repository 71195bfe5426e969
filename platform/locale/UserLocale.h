#pragma once
// The user's locale: where its formats come from, and locale-aware parsing
// and formatting of numbers, currency amounts, dates and times.
//
// The locale of each category follows the POSIX rules: LC_ALL when set and
// not empty, else the category's own variable (LC_NUMERIC, LC_MONETARY,
// LC_TIME), else LANG, else the "C" locale. Codeset and modifier are ignored
// ("de_DE.UTF-8@euro" is de_DE). A ScopedUserLocale pins one locale for every
// category, whatever the environment says; tests use it so that they do not
// depend on the machine.
//
// Standard C++ only: the model includes this header.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace movrel::platform {

enum class LocaleCategory {
    Numeric,   // number texts: decimal point, grouping, signs
    Monetary,  // currency texts: symbol, placement, negative form
    Time,      // dates and times
};

// The locale name in force for a category, as "de_DE", "en_US" or "C".
std::string UserLocaleName(LocaleCategory category);

// Pins the user's locale (every category) for the lifetime of the object and
// restores what was in force before. Scopes nest. The name is a locale name
// such as "en_US" or "de_DE" (a codeset suffix is allowed and ignored); a name
// that no locale carries gives the "C" locale.
class ScopedUserLocale {
public:
    explicit ScopedUserLocale(std::string_view name);
    ~ScopedUserLocale();
    ScopedUserLocale(const ScopedUserLocale&) = delete;
    ScopedUserLocale& operator=(const ScopedUserLocale&) = delete;

private:
    std::optional<std::string> previous_;
};

// Locale-aware text to double, with the numeric locale's separators (and, if
// that fails and the monetary locale differs, the monetary locale's). The
// grammar, with blanks being space, tab, no-break space, narrow no-break space
// and thin space, and the invisible direction marks ignored everywhere:
//
//   text     := blanks? "(" body ")" blanks?       a negative amount, no sign inside
//             | blanks? body blanks?
//   body     := the items numeral (exactly one), sign (at most one) and
//               currency (at most one), in any order, blanks between them;
//               a sign stands before the numeral or right after it
//   sign     := "-" | "+" | U+2212 | the locale's minus and plus signs
//   currency := the locale's currency symbol or its ISO code ("$", "€", "EUR")
//   numeral  := integer (point digits*)? exponent? | point digits+ exponent?
//   integer  := digits, or digit groups joined by the group separator exactly
//               as the locale groups them ("1,234,567" in en_US, "12,34,567"
//               in en_IN; "1,2" and "12,34" are refused); where the group
//               separator is a blank, any blank joins groups
//   point    := the locale's decimal separator ("." in en_US, "," in de_DE)
//   exponent := "e" | "E" | the locale's exponent mark, a sign?, digits+
//   digits   := ASCII digits or the locale's own digits
//
// Anything else refuses the whole text ("5 OR 1=1", "abc", "1.5" in de_DE,
// "1e999" that overflows, the empty text): the result is then empty.
std::optional<double> ParseLocaleNumber(std::u16string_view text);

// The longest text the formatting functions give; a longer result fails.
constexpr std::size_t kMaxLocaleTextLength = 63;

// The formatting functions below fail (give no text) when the input is not
// valid or the result would be longer than kMaxLocaleTextLength.
//
// A number given as plain text, "-1234.5": an optional "-", digits, an optional
// "." and digits ("." whatever the locale), in the numeric locale's number
// format: its digits, grouping, decimal separator and minus sign, rounded half
// away from zero to two decimals ("-1,234.50" in en_US, "-1.234,50" in de_DE).
// A value that rounds to zero has no minus sign.
std::optional<std::u16string> FormatLocaleNumber(std::string_view plainNumber);

// The same plain text as an amount of the monetary locale's currency: its
// symbol, placement, negative form and the currency's decimals ("($1,234.50)"
// in en_US, "-1.234,50 €" in de_DE, "￥1,235" in ja_JP).
std::optional<std::u16string> FormatLocaleCurrency(std::string_view plainNumber);

// The time locale's short date with a four-digit year ("1/31/2004" in en_US,
// "31.01.2004" in de_DE). Dates before 15 October 1582 are Julian; a date
// that does not exist in its calendar (month 13, 31 April, the year 0) fails.
std::optional<std::u16string> FormatLocaleShortDate(int year, int month, int day);

// The time locale's time of day with seconds, without the time zone and the
// brackets, blanks or comma that belong to it ("2:05:09 PM" in en_US,
// "14:05:09" in de_DE). A day period that the locale's pattern asks for but
// QLocale does not format ("B" in zh_TW) is the locale's am/pm text
// ("下午2:05:09"). Hours 0 to 23 only. LocaleDateReader.h reads these
// texts and the short dates back.
std::optional<std::u16string> FormatLocaleTime(int hour, int minute, int second);

}  // namespace movrel::platform
