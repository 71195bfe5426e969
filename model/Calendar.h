#pragma once
// Day numbers and seconds since midnight. A date is a signed count of days:
// for dates from 1 January 1 AD on it is the Julian Day Number minus 1; dates
// before 15 October 1582 are Julian, later ones Gregorian. -1 is the null date.
#include <cstdint>

namespace movrel {

inline constexpr std::int32_t kNullDayNumber = -1;

struct CalendarDate {
    std::int16_t year;    // negative years lie before 1 AD; 0 is the year -1
    std::uint16_t month;  // 1..12
    std::uint16_t day;    // 1..31
    bool operator==(const CalendarDate& other) const
    {
        return year == other.year && month == other.month && day == other.day;
    }
};

struct TimeOfDay {
    std::uint16_t hour;  // not reduced modulo 24
    std::uint16_t minute;
    std::uint16_t second;
    bool operator==(const TimeOfDay& other) const
    {
        return hour == other.hour && minute == other.minute && second == other.second;
    }
};

// The day number of a date, or -1 when the date is not valid: a year below
// -4713, a month outside 1..12, a day of 0 or past the month's length. The ten
// days dropped by the calendar reform (5..14 October 1582) are accepted and
// land on 15..24 October.
std::int32_t DayNumberFromDate(std::int16_t year, std::uint16_t month, std::uint16_t day);

// The date of a day number. Dates of the year 0 come back in the year -1.
CalendarDate DateFromDayNumber(std::int32_t dayNumber);

// (hour * 60 + minute) * 60 + second, without range checks.
std::int32_t SecondsFromTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second);

// Hours, minutes and seconds of a count of seconds since midnight.
TimeOfDay TimeFromSeconds(std::int32_t seconds);

}  // namespace movrel
