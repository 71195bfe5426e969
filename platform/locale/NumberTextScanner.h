#pragma once
// The scanner behind LocaleNumberReader: checks a number text against one
// locale's profile item by item and converts the numeral. The text comes
// without direction marks (the reader removes them first).

#include <optional>
#include <string_view>

#include "platform/locale/LocaleNumberReader.h"
#include "platform/locale/LocaleProfile.h"

namespace movrel::platform {

// Amounts may stand in parentheses for a negative value; plain numbers not.
enum class NumberTextForm { Amount, Number };

// The number in `visibleText` under the grammar of ParseLocaleNumber, with the
// separators and signs of `profile` and any of `currencies`; empty when refused.
std::optional<double> ScanLocaleNumber(const LocaleProfile& profile, const CurrencySymbols& currencies,
                                       std::u16string_view visibleText, NumberTextForm form = NumberTextForm::Amount);

}  // namespace movrel::platform
