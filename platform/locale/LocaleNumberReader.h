#pragma once
// Reads many number texts in one locale: the user's numeric and monetary
// locales are resolved once, when the reader is made, and kept for every text
// it reads afterwards. Reading is the ParseLocaleNumber grammar (UserLocale.h)
// and gives the same results; it takes no lock, reads no environment variable
// and allocates nothing for texts of ordinary length, so a caller that reads
// thousands of amounts (the selection text) makes one reader and reuses it.
//
// A reader may be copied, and used from several threads at once.
//
// Standard C++ only: the model includes this header.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/locale/UserLocale.h"

namespace movrel::platform {

struct LocaleProfile;

// The currency symbols and ISO codes that a text may carry, none empty, without repeats.
struct CurrencySymbols {
    std::array<std::u16string_view, 4> symbols;
    std::size_t count = 0;
};

// A plain decimal as Read reads it: "-"? digits (point digits)?, in ASCII
// digits, the point the numeric locale's. The views lie in the text read.
struct PlainDecimalText {
    double value = 0;
    bool negative = false;
    std::u16string_view integer;
    bool point = false;
    std::u16string_view fraction;
};

class LocaleNumberReader {
public:
    // Resolves the user's numeric and monetary locales now.
    LocaleNumberReader();

    // The number in the text, read in the numeric locale and, if that fails and
    // the monetary locale differs, in the monetary one; empty when refused.
    std::optional<double> Read(std::u16string_view text) const;

    // The number in the text when it has the form of a number of the numeric
    // locale: the grammar above without currency symbols, parentheses and
    // blanks at either end ("-1,234.50" in en_US, "-1.234,5" in de_DE, but
    // neither "$5" nor " 5"); empty when refused.
    std::optional<double> ReadNumber(std::u16string_view text) const;

    // The text with its value when it is a plain decimal that Read reads
    // without its full grammar (the value is the one Read gives); empty
    // for every other text, and in locales that read none so.
    std::optional<PlainDecimalText> ReadPlainDecimal(std::u16string_view text) const;

private:
    std::optional<double> ReadVisible(std::u16string_view text) const;
    std::optional<double> ReadVisibleNumber(std::u16string_view text) const;

    std::shared_ptr<const LocaleProfile> numeric_;
    std::shared_ptr<const LocaleProfile> monetary_;
    CurrencySymbols currencies_;      // views into the two profiles above
    char16_t plainDecimalPoint_ = 0;  // the point of plain decimals read directly; 0: none are
};

}  // namespace movrel::platform
