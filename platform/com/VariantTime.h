// Conversions between automation dates and calendar dates.
//
// An automation date counts days since 30 December 1899, midnight; its
// fraction is the time of day. Before that day the value is negative, and
// the fraction still counts forward from midnight of the day named by the
// integer part: -1.25 is 29 December 1899, 06:00, and -0.5 is 30 December
// 1899, 12:00 like 0.5. The calendar is the Gregorian one extended back
// without change, and the supported years are 100 to 9999.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/com/RuntimeApi.h"

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;  // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// Fills *time from the automation date, rounded to the nearest second (the
// milliseconds are 0). Returns 1, or 0 for a null pointer, a value that is
// not finite or a date outside the years 100 to 9999.
MOVREL_RUNTIME_API INT VariantTimeToSystemTime(DATE date, SYSTEMTIME* time);

// The automation date of *time, to the second (wMilliseconds and wDayOfWeek
// are not read). Returns 1, or 0 for a null pointer or a component out of
// range: year 100 to 9999, month 1 to 12, day within the month, hour 0 to
// 23, minute and second 0 to 59.
MOVREL_RUNTIME_API INT SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* date);

namespace movrel::com {

// The automation date range: 1 January 100 to 31 December 9999 (whole days).
inline constexpr double kFirstVariantDay = -657434.0;
inline constexpr double kLastVariantDay = 2958465.0;

}  // namespace movrel::com
