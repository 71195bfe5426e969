#pragma once
// Reads dates and date-times in the forms the user's locale shows them: the
// short date ("1/31/2004" in en_US, "31.01.2004" in de_DE) and the short date,
// one blank and the time with seconds ("1/31/2004 2:05:09 PM"), as
// FormatLocaleShortDate and FormatLocaleTime write them. The time locale is
// resolved once, when the reader is made.
//
// The text must follow the locale's pattern from end to end: its separators
// and names exactly (any kind of blank for a blank), days, months, hours,
// minutes and seconds in one or two digits (ASCII or the locale's own), the
// year in three to five digits, or after a minus sign in one to five. A year
// of one or two digits without a sign is not read: "1/31/04" could mean 2004
// as well as 1904.
// The date must exist in the calendar it is shown in (Julian before
// 15 October 1582, Gregorian from then on); hours run from 0 to 23 (1 to 12
// with a day period), minutes and seconds from 0 to 59. Invisible direction
// marks are ignored. Which of day and month comes first is the locale's:
// "1/2/2004" is 2 January in en_US and 1 February in fr_FR.
//
// A reader may be copied, and used from several threads at once.
//
// Standard C++ only: the model includes this header.

#include <memory>
#include <optional>
#include <string_view>

namespace movrel::platform {

struct LocaleProfile;

struct LocaleDateTime {
    int year = 0;  // negative before 1 AD: -1 is 1 BC
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class LocaleDateReader {
public:
    // Resolves the user's time locale now.
    LocaleDateReader();

    // The short date alone; the time of the result is midnight.
    std::optional<LocaleDateTime> ReadDate(std::u16string_view text) const;
    // The short date, one blank and the time with seconds, or the short date
    // alone for midnight.
    std::optional<LocaleDateTime> ReadDateTime(std::u16string_view text) const;

private:
    std::optional<LocaleDateTime> Read(std::u16string_view text, bool withTime) const;

    std::shared_ptr<const LocaleProfile> time_;
};

}  // namespace movrel::platform
