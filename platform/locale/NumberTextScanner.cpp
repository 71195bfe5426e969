// Locale-aware text to double: the grammar is documented with
// ParseLocaleNumber in UserLocale.h. The text is checked item by item against
// the precomputed profile and the numeral is rewritten, as it is read, into a
// plain C-locale number that std::from_chars then converts. Nothing here
// calls into Qt or allocates unless the text is very long.

#include "platform/locale/NumberTextScanner.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace movrel::platform {
namespace {

std::u16string_view Trimmed(std::u16string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlankCharacter(text[begin]))
        ++begin;
    while (end > begin && IsBlankCharacter(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The numeral as a C-locale number ("-1234.5e-2"), written as it is read.
// Every character but the sign and a "0" before a leading point stands for at
// least one unit of the text, so the text's length plus two always fits: a
// stack buffer for ordinary texts, the heap for very long ones.
class PlainNumberText {
public:
    explicit PlainNumberText(std::size_t textLength) : capacity_(textLength + kSignAndZero)
    {
        if (capacity_ > local_.size()) {
            heap_.resize(capacity_);
            data_ = heap_.data();
        }
    }
    PlainNumberText(const PlainNumberText&) = delete;
    PlainNumberText& operator=(const PlainNumberText&) = delete;

    std::size_t size() const { return size_; }
    void Truncate(std::size_t size) { size_ = size; }
    void Append(char c)
    {
        if (size_ < capacity_)
            data_[size_++] = c;
    }

    std::optional<double> Converted(bool negative)
    {
        data_[0] = '-';  // the slot kept for the sign
        const char* begin = data_ + (negative ? 0 : 1);
        const char* end = data_ + size_;
        double value = 0;
        const auto [last, error] = std::from_chars(begin, end, value);
        if (error != std::errc() || last != end || !std::isfinite(value))
            return std::nullopt;
        return value;
    }

private:
    static constexpr std::size_t kSignAndZero = 2;
    std::array<char, 96> local_;
    std::string heap_;
    char* data_ = local_.data();
    std::size_t capacity_;
    std::size_t size_ = 1;  // data_[0] is the sign slot
};

// Digit groups checked as they are read: the group nearest the point has the
// primary length, the groups between have the secondary length, and the
// leftmost group is no longer than the secondary length.
class DigitGroupCheck {
public:
    DigitGroupCheck(const DigitGrouping& rule, std::size_t leftmost) : rule_(rule), leftmost_(leftmost) {}

    void Add(std::size_t length)
    {
        if (count_ >= 2 && last_ != Secondary())
            middlesValid_ = false;
        last_ = length;
        ++count_;
    }

    bool Valid() const
    {
        if (count_ < 2)
            return true;
        if (rule_.primary == 0 || last_ != static_cast<std::size_t>(rule_.primary))
            return false;
        return middlesValid_ && leftmost_ <= Secondary();
    }

private:
    std::size_t Secondary() const { return static_cast<std::size_t>(rule_.secondary); }

    const DigitGrouping& rule_;
    std::size_t leftmost_;
    std::size_t last_ = 0;
    std::size_t count_ = 1;
    bool middlesValid_ = true;
};

class NumberTextScanner {
public:
    NumberTextScanner(const LocaleProfile& profile, const CurrencySymbols& currencies, std::u16string_view text,
                      NumberTextForm form)
        : profile_(profile), currencies_(currencies), text_(Trimmed(text)), plain_(text_.size()), form_(form)
    {}

    std::optional<double> Scan()
    {
        if (form_ == NumberTextForm::Amount && text_.size() >= 2 && text_.front() == u'(' && text_.back() == u')') {
            parenthesised_ = true;
            negative_ = true;
            text_ = Trimmed(text_.substr(1, text_.size() - 2));
        }
        if (!ScanItems())
            return std::nullopt;
        return plain_.Converted(negative_);
    }

private:
    enum class Numeral { Absent, Valid, Invalid };

    bool ScanItems()
    {
        bool haveSign = false;
        bool haveCurrency = false;
        bool haveNumeral = false;
        bool justAfterNumeral = false;
        while (pos_ < text_.size()) {
            if (IsBlankCharacter(text_[pos_])) {
                ++pos_;
                continue;
            }
            if (!haveSign && !parenthesised_ && (!haveNumeral || justAfterNumeral) && MaySign(text_[pos_]) &&
                MatchSign(&negative_)) {
                haveSign = true;
                justAfterNumeral = false;
                continue;
            }
            if (!haveCurrency && MatchCurrency()) {
                haveCurrency = true;
                justAfterNumeral = false;
                continue;
            }
            if (haveNumeral)
                return false;
            if (ScanNumeral() != Numeral::Valid)
                return false;
            haveNumeral = true;
            justAfterNumeral = true;
        }
        return haveNumeral;
    }

    bool HasAt(std::size_t at, std::u16string_view candidate) const
    {
        return !candidate.empty() && candidate.size() <= text_.size() - at &&
               text_.compare(at, candidate.size(), candidate) == 0;
    }

    bool MatchText(std::u16string_view candidate)
    {
        if (!HasAt(pos_, candidate))
            return false;
        pos_ += candidate.size();
        return true;
    }

    static bool StartsWith(std::u16string_view text, char16_t c) { return !text.empty() && text[0] == c; }

    // A cheap first look, so that digits skip the full comparisons.
    bool MaySign(char16_t c) const
    {
        return c == u'-' || c == u'+' || c == u'\u2212' || StartsWith(profile_.negativeSign, c) ||
               StartsWith(profile_.positiveSign, c);
    }

    bool MatchSign(bool* negative)
    {
        if (MatchText(u"-") || MatchText(u"\u2212") || MatchText(profile_.negativeSign)) {
            *negative = true;
            return true;
        }
        return MatchText(u"+") || MatchText(profile_.positiveSign);
    }

    bool MatchCurrency()
    {
        std::size_t longest = 0;
        for (std::size_t i = 0; i < currencies_.count; ++i) {
            const std::u16string_view symbol = currencies_.symbols[i];
            if (symbol[0] == text_[pos_] && symbol.size() > longest && HasAt(pos_, symbol))
                longest = symbol.size();
        }
        pos_ += longest;
        return longest > 0;
    }

    int DigitAt(std::size_t at) const { return at < text_.size() ? profile_.DigitValue(text_[at]) : -1; }

    std::size_t ReadDigits()
    {
        std::size_t count = 0;
        for (int digit = DigitAt(pos_); digit >= 0; digit = DigitAt(pos_)) {
            plain_.Append(static_cast<char>('0' + digit));
            ++pos_;
            ++count;
        }
        return count;
    }

    // Length of a group separator at `at` that is followed by a digit, else 0.
    std::size_t GroupSeparatorAt(std::size_t at) const
    {
        const std::u16string& separator = profile_.groupSeparator;
        std::size_t length = 0;
        if (HasAt(at, separator)) {
            length = separator.size();
        } else if (separator.size() == 1 && IsBlankCharacter(separator[0]) && at < text_.size() &&
                   IsBlankCharacter(text_[at])) {
            length = 1;
        }
        return length > 0 && DigitAt(at + length) >= 0 ? length : 0;
    }

    Numeral ScanNumeral()
    {
        const std::size_t leading = ReadDigits();
        bool groupsValid = true;
        if (leading > 0) {
            DigitGroupCheck groups(profile_.grouping, leading);
            for (std::size_t length = GroupSeparatorAt(pos_); length > 0; length = GroupSeparatorAt(pos_)) {
                pos_ += length;
                groups.Add(ReadDigits());
            }
            groupsValid = groups.Valid();
        }
        bool haveFraction = false;
        if (MatchText(profile_.decimalPoint)) {
            const std::size_t mark = plain_.size();
            if (leading == 0)
                plain_.Append('0');
            plain_.Append('.');
            haveFraction = ReadDigits() > 0;
            if (!haveFraction)
                plain_.Truncate(mark);  // "5." is 5
        }
        if (leading == 0 && !haveFraction)
            return Numeral::Absent;
        ScanExponent();
        return groupsValid ? Numeral::Valid : Numeral::Invalid;
    }

    void ScanExponent()
    {
        const std::size_t start = pos_;
        const std::size_t mark = plain_.size();
        if (!(MatchText(u"e") || MatchText(u"E") || MatchText(profile_.exponent)))
            return;
        plain_.Append('e');
        bool negativeExponent = false;
        MatchSign(&negativeExponent);
        if (negativeExponent)
            plain_.Append('-');
        if (ReadDigits() == 0) {
            pos_ = start;  // not an exponent, perhaps a currency code such as "EUR"
            plain_.Truncate(mark);
        }
    }

    const LocaleProfile& profile_;
    const CurrencySymbols& currencies_;
    std::u16string_view text_;
    PlainNumberText plain_;
    std::size_t pos_ = 0;
    NumberTextForm form_;
    bool parenthesised_ = false;
    bool negative_ = false;
};

}  // namespace

std::optional<double> ScanLocaleNumber(const LocaleProfile& profile, const CurrencySymbols& currencies,
                                       std::u16string_view visibleText, NumberTextForm form)
{
    return NumberTextScanner(profile, currencies, visibleText, form).Scan();
}

}  // namespace movrel::platform
