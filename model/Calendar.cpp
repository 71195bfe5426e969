/*
 * Converts between calendar dates and day numbers, and between clock times and seconds. Both date
 * directions count years from March, so that a leap day falls at the end of a year, and both apply
 * a century correction from the Gregorian start on. Only DayNumberFromDate validates its input;
 * the other conversions compute with whatever they are given.
 */
#include "model/Calendar.h"

namespace movrel {

namespace {

// The integer part of a double, truncated toward zero.
std::int64_t Trunc(double value)
{
    return static_cast<std::int64_t>(value);
}

bool IsLeapYear(std::int32_t year)
{
    if (year >= 1582)
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return year % 4 == 0;  // Julian rule; -4, 0 and 4 are leap years, -1 is not
}

std::uint16_t DaysInMonth(std::int32_t year, std::uint16_t month)
{
    static constexpr std::uint16_t kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year))
        return 29;
    // The index relies on month being 1..12; DayNumberFromDate tests that before it calls this
    // function.
    return kLength[month - 1];
}

// First day of the Gregorian calendar (15 October 1582) as yyyymmdd.
constexpr std::int64_t kGregorianStart = 15821015;
// Julian Day Number (plus one) of the first Gregorian day.
constexpr std::int64_t kGregorianStartJdn = 2299161;

}  // namespace

std::int32_t DayNumberFromDate(std::int16_t year, std::uint16_t month, std::uint16_t day)
{
    if (year < -4713 || month < 1 || month > 12 || day == 0 || day > DaysInMonth(year, month))
        return kNullDayNumber;

    std::int64_t y = year < 0 ? year + 1 : year;
    std::int64_t m = month;
    // January and February become months 13 and 14 of the year before.
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    std::int64_t correction = 0;
    // The shifted year and month still compare correctly: January 1583 is 1582 with month 13,
    // which lies after month 10 of 1582.
    if (y * 10000 + m * 100 + day >= kGregorianStart) {
        const std::int64_t century = Trunc(static_cast<double>(y) / 100.0);
        correction = 2 - century + century / 4;
    }
    // For 1 January 2000, y is 1999, m is 13 and the correction is 2 - 19 + 4 = -13, so the sum is
    // 730134 + 428 + 1 + 1720994 - 13 = 2451544.
    return static_cast<std::int32_t>(Trunc(365.25 * static_cast<double>(y)) +
                                     Trunc(30.6001 * static_cast<double>(m + 1)) + day + 1720994 + correction);
}

CalendarDate DateFromDayNumber(std::int32_t dayNumber)
{
    const std::int64_t z = std::int64_t{dayNumber} + 1;
    std::int64_t a = z;
    if (z >= kGregorianStartJdn) {
        const std::int64_t alpha = Trunc((static_cast<double>(z) - 1867216.25) / 36524.25);
        // Puts back the days that the century correction took out, so the steps below can use
        // plain Julian years of 365.25 days.
        a = z + 1 + alpha - alpha / 4;
    }
    // The smaller offset moves dates before 1 AD back by 366 days, which skips a year 0: day
    // number 1721422 gives 31 December of the year -1.
    const std::int64_t b = a > 1721423 ? a + 1524 : a + 1158;
    const std::int64_t years = Trunc((static_cast<double>(b) - 122.1) / 365.25);
    const std::int64_t daysOfYears = Trunc(365.25 * static_cast<double>(years));
    const std::int64_t months = Trunc(static_cast<double>(b - daysOfYears) / 30.6001);

    const std::int64_t day = b - daysOfYears - Trunc(30.6001 * static_cast<double>(months));
    // Months run from 4 for March to 15 for February, so 14 and 15 are January and February of the
    // next year.
    const std::int64_t month = months < 14 ? months - 1 : months - 13;
    const std::int64_t year = month > 2 ? years - 4716 : years - 4715;
    return CalendarDate{static_cast<std::int16_t>(year), static_cast<std::uint16_t>(month),
                        static_cast<std::uint16_t>(day)};
}

std::int32_t SecondsFromTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second)
{
    // Even with 65535 in all three arguments the result is 239923635, which fits the return type.
    return (std::int32_t{hour} * 60 + minute) * 60 + second;
}

TimeOfDay TimeFromSeconds(std::int32_t seconds)
{
    const std::int32_t minutes = seconds / 60;
    // Hours do not wrap at a day: 90000 seconds give 25:00:00.
    return TimeOfDay{static_cast<std::uint16_t>(seconds / 3600), static_cast<std::uint16_t>(minutes % 60),
                     static_cast<std::uint16_t>(seconds - minutes * 60)};
}

}  // namespace movrel
