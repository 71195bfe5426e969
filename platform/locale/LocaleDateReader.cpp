/*
 * Reads a date, or a date and a time, by walking the text along the patterns compiled in the
 * user's time profile. Read strips direction marks, lets one TextMatcher fill a ReadFields item by
 * item and hands the fields to Checked, which makes a LocaleDateTime of them or refuses them. The
 * calendar check waits until then because day, month and year may come in any order. The matcher
 * keeps its position between calls, so the date must be matched before the time.
 */
#include "platform/locale/LocaleDateReader.h"

#include <algorithm>
#include <string>

#include "platform/locale/LocaleProfile.h"

namespace movrel::platform {
namespace {

constexpr int kUnset = -1;
constexpr int kShortestYear = 3;  // "04" could be 1904 as well as 2004
constexpr int kLongestYear = 5;
constexpr int kLastYear = 32767;  // years are 16-bit in the model

// Month and day start out of range, so a pattern that sets neither ends in a refused date; the
// time starts at midnight for a date alone.
struct ReadFields {
    int year = kUnset;
    int month = kUnset;
    int day = kUnset;
    int hour = 0;
    int hour12 = kUnset;
    int afternoon = kUnset;  // 0 morning, 1 afternoon
    int minute = 0;
    int second = 0;
};

// Walks a text along compiled patterns, collecting the fields it reads.
class TextMatcher {
public:
    // Keeps only a view of the text and a reference to the profile, so both must outlive the
    // matcher.
    TextMatcher(std::u16string_view text, const LocaleProfile& profile) : text_(text), profile_(profile) {}

    bool AtEnd() const { return pos_ == text_.size(); }

    // After a failure the position and the fields keep what was read so far, so the caller must
    // drop both, as Read does.
    bool Match(const TextPattern& pattern, ReadFields& fields)
    {
        if (!pattern.readable)
            return false;
        for (const TextItem& item : pattern.items) {
            if (!MatchItem(item, fields))
                return false;
        }
        return true;
    }

    bool MatchBlank()
    {
        if (AtEnd() || !IsBlankCharacter(text_[pos_]))
            return false;
        ++pos_;
        return true;
    }

private:
    bool MatchItem(const TextItem& item, ReadFields& fields)
    {
        switch (item.kind) {
        case TextItemKind::Literal:
            return MatchLiteral(item.literal);
        case TextItemKind::Blank:
            return MatchBlank();
        case TextItemKind::Day:
            return ReadDigits(1, 2, fields.day);
        case TextItemKind::Month:
            return ReadDigits(1, 2, fields.month);
        case TextItemKind::MonthName:
            return ReadName(item.names, 12, fields.month, 1);
        case TextItemKind::Year:
            return ReadYear(fields.year);
        case TextItemKind::Hour:
            return ReadDigits(1, 2, fields.hour);
        case TextItemKind::Hour12:
            return ReadDigits(1, 2, fields.hour12);
        case TextItemKind::Minute:
            return ReadDigits(1, 2, fields.minute);
        case TextItemKind::Second:
            return ReadDigits(1, 2, fields.second);
        case TextItemKind::DayPeriod:
            // The names come in pairs, so an afternoon form at index 3 gives 3 % 2 = 1.
            return ReadName(item.names, 2, fields.afternoon, 0);
        }
        return false;
    }

    // The position moves only on a full match, so MatchSign can try one sign after another. An
    // empty literal would match without moving, hence the test for an empty sign there.
    bool MatchLiteral(std::u16string_view literal)
    {
        if (text_.substr(pos_, literal.size()) != literal)
            return false;
        pos_ += literal.size();
        return true;
    }

    int DigitAt(std::size_t at) const { return at < text_.size() ? profile_.DigitValue(text_[at]) : -1; }

    bool ReadDigits(int fewest, int most, int& value)
    {
        int count = 0;
        value = 0;
        for (int digit = DigitAt(pos_); digit >= 0 && count < most; digit = DigitAt(pos_)) {
            value = value * 10 + digit;
            ++pos_;
            ++count;
        }
        // A digit left over refuses the number instead of splitting it: "123" is not day 12
        // followed by a 3.
        return count >= fewest && DigitAt(pos_) < 0;
    }

    bool MatchSign()
    {
        return MatchLiteral(u"-") || MatchLiteral(u"\u2212") ||
               (!profile_.negativeSign.empty() && MatchLiteral(profile_.negativeSign));
    }

    // QLocale pads a negative year to four characters sign included, so a
    // long minus sign leaves fewer digits; a sign tells the century anyway.
    bool ReadYear(int& year)
    {
        // "-44" is read as the year -44, while "44" has too few digits. The 16-bit range reaches
        // one further below zero: -32768 passes and 32768 does not.
        const bool negative = MatchSign();
        if (!ReadDigits(negative ? 1 : kShortestYear, kLongestYear, year) || year > kLastYear + (negative ? 1 : 0))
            return false;
        if (negative)
            year = -year;
        return true;
    }

    // The longest of the names at the reading position; its index modulo
    // `groups` (plus `first`) is the value. Two longest names of different
    // values leave the text unread.
    bool ReadName(const std::vector<std::u16string>& names, std::size_t groups, int& value, int first)
    {
        // The longest name must win because one may begin another: with "ma" and "mar", stopping
        // at "ma" would leave an r that no later item matches.
        std::size_t longest = 0;
        std::size_t group = 0;
        bool ambiguous = false;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::u16string& name = names[i];
            if (name.empty() || name.size() < longest || text_.substr(pos_, name.size()) != name)
                continue;
            ambiguous = name.size() == longest && i % groups != group;
            longest = name.size();
            group = i % groups;
        }
        if (longest == 0 || ambiguous)
            return false;
        pos_ += longest;
        value = static_cast<int>(group) + first;
        return true;
    }

    std::u16string_view text_;
    const LocaleProfile& profile_;
    std::size_t pos_ = 0;
};

// The calendar decides which days exist: 29 February 1500 passes as Julian, 29 February 1900 fails
// as Gregorian.
bool IsValidDate(int year, int month, int day)
{
    return CalendarOfDate(year, month, day).isDateValid(year, month, day);
}

std::optional<LocaleDateTime> Checked(const ReadFields& fields)
{
    if (!IsValidDate(fields.year, fields.month, fields.day))
        return std::nullopt;
    int hour = fields.hour;
    if (fields.hour12 != kUnset) {
        if (fields.hour12 < 1 || fields.hour12 > 12 || fields.afternoon == kUnset)
            return std::nullopt;
        // 12 counts as 0 within its half of the day: 12 AM gives 0, 12 PM gives 0 + 12 = 12 and 2
        // PM gives 14.
        hour = fields.hour12 % 12 + (fields.afternoon == 1 ? 12 : 0);
    }
    if (hour > 23 || fields.minute > 59 || fields.second > 59)
        return std::nullopt;
    return LocaleDateTime{fields.year, fields.month, fields.day, hour, fields.minute, fields.second};
}

}  // namespace

LocaleDateReader::LocaleDateReader() : time_(UserLocaleProfile(LocaleCategory::Time)) {}

std::optional<LocaleDateTime> LocaleDateReader::ReadDate(std::u16string_view text) const
{
    return Read(text, false);
}

std::optional<LocaleDateTime> LocaleDateReader::ReadDateTime(std::u16string_view text) const
{
    return Read(text, true);
}

std::optional<LocaleDateTime> LocaleDateReader::Read(std::u16string_view text, bool withTime) const
{
    // Direction marks are invisible and ignored wherever they stand; texts
    // that hold them are rare.
    std::u16string visible;
    if (HasDirectionMark(text)) {
        std::remove_copy_if(text.begin(), text.end(), std::back_inserter(visible), IsDirectionMark);
        // From here on text views `visible`, which therefore lives as long as the matcher.
        text = visible;
    }
    TextMatcher matcher(text, *time_);
    ReadFields fields;
    if (!matcher.Match(time_->shortDateReading, fields))
        return std::nullopt;
    // A text that ends after the date passes as midnight. Anything more must be one blank and a
    // complete time, so a date with a trailing blank is refused.
    if (withTime && !matcher.AtEnd() && !(matcher.MatchBlank() && matcher.Match(time_->timeReading, fields)))
        return std::nullopt;
    if (!matcher.AtEnd())
        return std::nullopt;
    return Checked(fields);
}

}  // namespace movrel::platform
