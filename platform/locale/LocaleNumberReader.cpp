#include "platform/locale/LocaleNumberReader.h"

#include <algorithm>
#include <string>

#include "platform/locale/LocaleProfile.h"
#include "platform/locale/NumberTextScanner.h"

namespace movrel::platform {
namespace {

void AddSymbol(CurrencySymbols* currencies, std::u16string_view symbol) {
  if (symbol.empty()) return;
  const auto known = currencies->symbols.begin() + static_cast<std::ptrdiff_t>(currencies->count);
  if (std::find(currencies->symbols.begin(), known, symbol) != known) return;
  currencies->symbols[currencies->count++] = symbol;
}

}  // namespace

LocaleNumberReader::LocaleNumberReader()
    : numeric_(UserLocaleProfile(LocaleCategory::Numeric)),
      monetary_(UserLocaleProfile(LocaleCategory::Monetary)) {
  for (const LocaleProfile* profile : {monetary_.get(), numeric_.get()}) {
    AddSymbol(&currencies_, profile->currencySymbol);
    AddSymbol(&currencies_, profile->currencyIsoCode);
  }
}

std::optional<double> LocaleNumberReader::Read(std::u16string_view text) const {
  if (std::none_of(text.begin(), text.end(), IsDirectionMark)) return ReadVisible(text);
  // Direction marks are invisible and ignored wherever they stand, even
  // inside a numeral or a symbol; texts that hold them are rare.
  std::u16string visible;
  visible.reserve(text.size());
  std::remove_copy_if(text.begin(), text.end(), std::back_inserter(visible), IsDirectionMark);
  return ReadVisible(visible);
}

std::optional<double> LocaleNumberReader::ReadVisible(std::u16string_view text) const {
  if (auto value = ScanLocaleNumber(*numeric_, currencies_, text)) return value;
  if (monetary_ == numeric_) return std::nullopt;
  return ScanLocaleNumber(*monetary_, currencies_, text);
}

std::optional<double> ParseLocaleNumber(std::u16string_view text) { return LocaleNumberReader().Read(text); }

}  // namespace movrel::platform
