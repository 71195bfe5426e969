#include "platform/com/VariantTime.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

bool IsLeapYear(std::int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(std::int64_t year, int month)
{
    static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}

// Days from 1 March of the year 0 (proleptic Gregorian) to the date. Counting
// from March puts the leap day at the end of the counted year, so the month
// lengths before any date do not depend on the year.
std::int64_t DaysFromMarchZero(std::int64_t year, int month, int day)
{
    const std::int64_t y = month <= 2 ? year - 1 : year;
    const std::int64_t m = month <= 2 ? month + 9 : month - 3;  // March = 0
    const std::int64_t daysBeforeMonth = (153 * m + 2) / 5;
    return 365 * y + y / 4 - y / 100 + y / 400 + daysBeforeMonth + (day - 1);
}

CivilDate DateFromDaysSinceMarchZero(std::int64_t days)
{
    // Whole 400-year eras first (146097 days each), then the year in the era.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t m = (5 * dayOfYear + 2) / 153;  // March = 0
    CivilDate date;
    date.day = static_cast<int>(dayOfYear - (153 * m + 2) / 5 + 1);
    date.month = static_cast<int>(m < 10 ? m + 3 : m - 9);
    date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
    return date;
}

const std::int64_t kEpochFromMarchZero = DaysFromMarchZero(1899, 12, 30);

}  // namespace

INT VariantTimeToSystemTime(DATE date, SYSTEMTIME* time)
{
    if (time == nullptr || !std::isfinite(date))
        return 0;
    // Rejects far-away values before they reach integer arithmetic.
    if (date <= movrel::com::kFirstVariantDay - 1.0 || date >= movrel::com::kLastVariantDay + 1.0) {
        return 0;
    }
    std::int64_t day = static_cast<std::int64_t>(std::trunc(date));
    const double timeOfDay = std::fabs(date - static_cast<double>(day));
    std::int64_t seconds = std::llround(timeOfDay * static_cast<double>(kSecondsPerDay));
    if (seconds >= kSecondsPerDay) {  // 23:59:59.5 and later round into the next day
        ++day;
        seconds = 0;
    }
    const CivilDate civil = DateFromDaysSinceMarchZero(day + kEpochFromMarchZero);
    if (civil.year < kFirstYear || civil.year > kLastYear)
        return 0;

    time->wYear = static_cast<WORD>(civil.year);
    time->wMonth = static_cast<WORD>(civil.month);
    time->wDay = static_cast<WORD>(civil.day);
    // 30 December 1899 was a Saturday (6).
    time->wDayOfWeek = static_cast<WORD>(((day % 7) + 7 + 6) % 7);
    time->wHour = static_cast<WORD>(seconds / 3600);
    time->wMinute = static_cast<WORD>(seconds / 60 % 60);
    time->wSecond = static_cast<WORD>(seconds % 60);
    time->wMilliseconds = 0;
    return 1;
}

INT SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* date)
{
    if (time == nullptr || date == nullptr)
        return 0;
    const int year = time->wYear;
    const int month = time->wMonth;
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12)
        return 0;
    if (time->wDay < 1 || time->wDay > DaysInMonth(year, month))
        return 0;
    if (time->wHour > 23 || time->wMinute > 59 || time->wSecond > 59)
        return 0;

    const std::int64_t day = DaysFromMarchZero(year, month, time->wDay) - kEpochFromMarchZero;
    const double fraction = static_cast<double>(time->wHour * 3600 + time->wMinute * 60 + time->wSecond) /
                            static_cast<double>(kSecondsPerDay);
    // Before the epoch the fraction still counts forward within the day.
    *date = day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
    return 1;
}
