#include "LocaleProfile.h"

#include <map>
#include <mutex>
#include <vector>

namespace movrel::platform {
namespace {

std::vector<std::size_t> GroupLengths(const std::u16string& text, const std::u16string& separator) {
  std::vector<std::size_t> lengths;
  std::size_t start = 0;
  while (true) {
    const std::size_t found = text.find(separator, start);
    if (found == std::u16string::npos) break;
    lengths.push_back(found - start);
    start = found + separator.size();
  }
  lengths.push_back(text.size() - start);
  return lengths;
}

DigitGrouping GroupingOf(const LocaleProfile& profile) {
  DigitGrouping grouping;
  if (profile.groupSeparator.empty()) return grouping;
  const auto lengths = GroupLengths(
      WithoutDirectionMarks(profile.locale.toString(qlonglong{1234567890123})),
      profile.groupSeparator);
  if (lengths.size() < 2) return grouping;
  grouping.primary = static_cast<int>(lengths.back());
  grouping.secondary =
      static_cast<int>(lengths.size() >= 3 ? lengths[lengths.size() - 2] : lengths.back());
  // Some locales leave "1000" ungrouped but write "10.000".
  qlonglong smallest = 1;
  for (int i = 0; i < grouping.primary; ++i) smallest *= 10;
  const std::u16string thousand = WithoutDirectionMarks(profile.locale.toString(smallest));
  if (thousand.find(profile.groupSeparator) == std::u16string::npos) grouping.minimumDigits = 2;
  return grouping;
}

std::shared_ptr<const LocaleProfile> MakeProfile(const std::string& name) {
  auto profile = std::make_shared<LocaleProfile>();
  profile->locale = name == "C" ? QLocale::c() : QLocale(QString::fromStdString(name));
  const QLocale& locale = profile->locale;
  profile->decimalPoint = WithoutDirectionMarks(locale.decimalPoint());
  profile->groupSeparator = WithoutDirectionMarks(locale.groupSeparator());
  profile->negativeSign = WithoutDirectionMarks(locale.negativeSign());
  profile->positiveSign = WithoutDirectionMarks(locale.positiveSign());
  profile->exponent = WithoutDirectionMarks(locale.exponential());
  const QString zero = locale.zeroDigit();
  if (zero.size() == 1) profile->zeroDigit = zero.at(0).unicode();
  profile->grouping = GroupingOf(*profile);
  profile->currencySymbol = WithoutDirectionMarks(locale.currencySymbol(QLocale::CurrencySymbol));
  profile->currencyIsoCode = WithoutDirectionMarks(locale.currencySymbol(QLocale::CurrencyIsoCode));
  return profile;
}

}  // namespace

bool IsDirectionMark(char16_t c) { return c == 0x200E || c == 0x200F || c == 0x061C; }

std::u16string WithoutDirectionMarks(const QString& text) {
  std::u16string result;
  result.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) {
    if (!IsDirectionMark(c.unicode())) result.push_back(c.unicode());
  }
  return result;
}

std::shared_ptr<const LocaleProfile> UserLocaleProfile(LocaleCategory category) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const LocaleProfile>> cache;
  const std::string name = UserLocaleName(category);
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = cache[name];
  if (!slot) slot = MakeProfile(name);
  return slot;
}

}  // namespace movrel::platform
