// Locale-aware text to double: the grammar is documented with
// ParseLocaleNumber in UserLocale.h. The text is checked item by item and
// rebuilt as a plain C-locale number, which std::from_chars then converts.

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/locale/LocaleProfile.h"

namespace movrel::platform {
namespace {

// Same characters as IsBlankCharacter, which NumberTextScanner.cpp uses; a change to only one of
// them would make the two readers disagree.
bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == 0x00A0 || c == 0x202F || c == 0x2009;
}

// Returns a copy, not a view, because Parse assigns the result back to the text_ it was cut from.
std::u16string Trimmed(std::u16string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return std::u16string(text.substr(begin, end - begin));
}

// Reads one text in one locale. Position, digits and flags build up in the members and are not
// reset, so a second text or locale needs a new parser. The profile is held by reference and must
// outlive it.
class NumberTextParser {
 public:
  NumberTextParser(const LocaleProfile& profile, std::vector<std::u16string> currencySymbols)
      : profile_(profile), currencySymbols_(std::move(currencySymbols)) {}

  std::optional<double> Parse(std::u16string_view input) {
    std::u16string visible;
    // Direction marks go first, since one at either end would hide a blank or a parenthesis from
    // the tests below.
    for (char16_t c : input) {
      if (!IsDirectionMark(c)) visible.push_back(c);
    }
    text_ = Trimmed(visible);
    if (text_.size() >= 2 && text_.front() == u'(' && text_.back() == u')') {
      parenthesised_ = true;
      negative_ = true;
      text_ = Trimmed(std::u16string_view(text_).substr(1, text_.size() - 2));
    }
    if (!ScanItems()) return std::nullopt;
    return Converted();
  }

 private:
  enum class Numeral { Absent, Valid, Invalid };

  // Takes at most one sign, one currency and one numeral, with blanks between, and requires the
  // numeral: "-$5", "$-5" and "5 $" pass, "$" and "5 6" do not. Each round moves pos_ forward or
  // returns, so the loop ends.
  bool ScanItems() {
    bool haveSign = false;
    bool haveCurrency = false;
    bool haveNumeral = false;
    bool justAfterNumeral = false;
    while (pos_ < text_.size()) {
      if (IsBlank(text_[pos_])) {
        ++pos_;
        continue;
      }
      // A sign stands before the numeral or directly after it, blanks aside: "5 -" passes, "5$-"
      // is refused. Parentheses already mean negative, so "(-5)" is refused too.
      if (!haveSign && !parenthesised_ && (!haveNumeral || justAfterNumeral) && MatchSign(&negative_)) {
        haveSign = true;
        justAfterNumeral = false;
        continue;
      }
      if (!haveCurrency && MatchCurrency()) {
        haveCurrency = true;
        justAfterNumeral = false;
        continue;
      }
      if (haveNumeral) return false;
      if (ScanNumeral() != Numeral::Valid) return false;
      haveNumeral = true;
      justAfterNumeral = true;
    }
    return haveNumeral;
  }

  bool MatchText(std::u16string_view candidate) {
    // An empty candidate, such as a sign the locale does not define, would match everywhere
    // without moving pos_.
    if (candidate.empty() || text_.compare(pos_, candidate.size(), candidate) != 0) return false;
    pos_ += candidate.size();
    return true;
  }

  // Sets the flag for a minus and leaves it alone otherwise, so the caller must start it at false.
  bool MatchSign(bool* negative) {
    for (std::u16string_view minus : {std::u16string_view(u"-"), std::u16string_view(u"\u2212"),
                                      std::u16string_view(profile_.negativeSign)}) {
      if (MatchText(minus)) {
        *negative = true;
        return true;
      }
    }
    return MatchText(u"+") || MatchText(profile_.positiveSign);
  }

  // The longest match wins: with both "kr" and "kr." known, taking "kr" from "kr.5" would leave a
  // "." that could be read as a decimal point.
  bool MatchCurrency() {
    const std::u16string* longest = nullptr;
    for (const auto& symbol : currencySymbols_) {
      if (text_.compare(pos_, symbol.size(), symbol) == 0 &&
          (longest == nullptr || symbol.size() > longest->size())) {
        longest = &symbol;
      }
    }
    if (longest == nullptr) return false;
    pos_ += longest->size();
    return true;
  }

  int DigitAt(std::size_t at) const {
    if (at >= text_.size()) return -1;
    const char16_t c = text_[at];
    if (c >= u'0' && c <= u'9') return c - u'0';
    const char16_t zero = profile_.zeroDigit;
    if (zero != u'0' && c >= zero && c <= zero + 9) return c - zero;
    return -1;
  }

  std::size_t ReadDigits(std::string* into) {
    std::size_t count = 0;
    for (int digit = DigitAt(pos_); digit >= 0; digit = DigitAt(pos_)) {
      into->push_back(static_cast<char>('0' + digit));
      ++pos_;
      ++count;
    }
    return count;
  }

  // Length of a group separator at `at` that is followed by a digit, else 0.
  std::size_t GroupSeparatorAt(std::size_t at) const {
    const std::u16string& separator = profile_.groupSeparator;
    std::size_t length = 0;
    if (!separator.empty() && text_.compare(at, separator.size(), separator) == 0) {
      length = separator.size();
    } else if (separator.size() == 1 && IsBlank(separator[0]) && at < text_.size() &&
               IsBlank(text_[at])) {
      // Where the locale groups with a single blank, the other blanks count too, so an ordinary
      // space can stand for U+202F.
      length = 1;
    }
    // The digit test keeps the blank in "5 €" from being taken for a separator.
    return length > 0 && DigitAt(at + length) >= 0 ? length : 0;
  }

  // Takes the lengths leftmost first. With a rule of 3 and 3, {1,3,3} passes and {4,3} fails; with
  // 3 and 2, {2,2,3} passes. Grouping is optional, so a single length of any size is valid.
  bool GroupsValid(const std::vector<std::size_t>& groups) const {
    const DigitGrouping& rule = profile_.grouping;
    if (groups.size() < 2) return true;
    if (rule.primary == 0) return false;
    if (groups.back() != static_cast<std::size_t>(rule.primary)) return false;
    for (std::size_t i = 1; i + 1 < groups.size(); ++i) {
      if (groups[i] != static_cast<std::size_t>(rule.secondary)) return false;
    }
    return groups.front() <= static_cast<std::size_t>(rule.secondary);
  }

  Numeral ScanNumeral() {
    std::vector<std::size_t> groups{ReadDigits(&integer_)};
    if (groups.front() > 0) {
      for (std::size_t length = GroupSeparatorAt(pos_); length > 0; length = GroupSeparatorAt(pos_)) {
        pos_ += length;
        groups.push_back(ReadDigits(&integer_));
      }
    }
    // Digits may be missing on one side of the point: "5." is 5 and ".5" is 0.5, but a lone point
    // is Absent.
    if (MatchText(profile_.decimalPoint)) ReadDigits(&fraction_);
    if (integer_.empty() && fraction_.empty()) return Numeral::Absent;
    ScanExponent();
    return GroupsValid(groups) ? Numeral::Valid : Numeral::Invalid;
  }

  void ScanExponent() {
    const std::size_t start = pos_;
    if (!(MatchText(u"e") || MatchText(u"E") || MatchText(profile_.exponent))) return;
    bool negativeExponent = false;
    MatchSign(&negativeExponent);
    std::string digits;
    if (ReadDigits(&digits) == 0) {
      pos_ = start;  // not an exponent, perhaps a currency code such as "EUR"
      return;
    }
    exponent_ = (negativeExponent ? "-" : "") + digits;
  }

  // Joins the parts into a text such as "-1234.5e-2". A leading plus is left out because
  // from_chars accepts none. A value too large for a double, such as 1e999, gives empty, not
  // infinity.
  std::optional<double> Converted() const {
    std::string plain = negative_ ? "-" : "";
    plain += integer_.empty() ? "0" : integer_;
    if (!fraction_.empty()) plain += "." + fraction_;
    if (!exponent_.empty()) plain += "e" + exponent_;
    double value = 0;
    const char* end = plain.data() + plain.size();
    const auto [last, error] = std::from_chars(plain.data(), end, value);
    if (error != std::errc() || last != end || !std::isfinite(value)) return std::nullopt;
    return value;
  }

  const LocaleProfile& profile_;
  std::vector<std::u16string> currencySymbols_;
  std::u16string text_;
  std::size_t pos_ = 0;
  bool parenthesised_ = false;
  bool negative_ = false;
  std::string integer_;
  std::string fraction_;
  std::string exponent_;
};

// Empty symbols are kept out because MatchCurrency would report one as found at any position.
void AddSymbol(std::vector<std::u16string>* symbols, const std::u16string& symbol) {
  if (symbol.empty()) return;
  for (const auto& known : *symbols) {
    if (known == symbol) return;
  }
  symbols->push_back(symbol);
}

}  // namespace

std::optional<double> ParseLocaleNumber(std::u16string_view text) {
  const auto numeric = UserLocaleProfile(LocaleCategory::Numeric);
  const auto monetary = UserLocaleProfile(LocaleCategory::Monetary);
  std::vector<std::u16string> symbols;
  for (const auto* profile : {monetary.get(), numeric.get()}) {
    AddSymbol(&symbols, profile->currencySymbol);
    AddSymbol(&symbols, profile->currencyIsoCode);
  }
  // The numeric locale wins when both could read the text: "1.234" is 1.234 where the point marks
  // decimals, but 1234 where it groups.
  if (auto value = NumberTextParser(*numeric, symbols).Parse(text)) return value;
  // Profiles are cached per locale name, so with equal pointers a second try would fail the same
  // way.
  if (monetary == numeric) return std::nullopt;
  return NumberTextParser(*monetary, symbols).Parse(text);
}

}  // namespace movrel::platform
