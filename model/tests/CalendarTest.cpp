/*
 * Checks the conversions between calendar dates and day numbers, and between times of day and
 * seconds. Day 0 is 1 January -4713, and -1 marks a refused date. Single fixed points come first,
 * then the two irregular places, the year 0 and the days dropped in October 1582, and then a walk
 * over the accepted dates up to 9999 that ties both directions together.
 */
#include <gtest/gtest.h>

#include "model/Calendar.h"

namespace movrel {
namespace {

struct DateCase {
    std::int16_t year;
    std::uint16_t month;
    std::uint16_t day;
    std::int32_t dayNumber;
};

// 4 and 15 October 1582 have adjacent numbers. 29 February is accepted in 1500, before the reform,
// and in 1600, but refused in 1700. The 65535 and -32768 entries probe the ends of the parameter
// types.
TEST(CalendarTest, FixedPointsAndRefusals)
{
    const DateCase cases[] = {
        {-4713, 1, 1, 0},        {-4712, 1, 1, 365},      {1, 1, 1, 1721423},      {1582, 10, 4, 2299159},
        {1582, 10, 15, 2299160}, {1582, 10, 10, 2299165}, {1899, 12, 30, 2415018}, {1970, 1, 1, 2440587},
        {2000, 1, 1, 2451544},   {2024, 2, 29, 2460369},  {1600, 2, 29, 2305506},  {1500, 2, 29, 2268991},
        {1700, 2, 29, -1},       {-1, 2, 29, -1},         {-4714, 1, 1, -1},       {2001, 13, 1, -1},
        {2001, 0, 1, -1},        {2001, 4, 31, -1},       {2001, 4, 0, -1},        {2001, 65535, 1, -1},
        {2001, 2, 29, -1},       {2001, 1, 32, -1},       {2001, 1, 65535, -1},    {-32768, 1, 1, -1},
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(DayNumberFromDate(c.year, c.month, c.day), c.dayNumber) << c.year << "-" << c.month << "-" << c.day;
}

TEST(CalendarTest, YearZeroIsTheYearMinusOne)
{
    const std::int32_t march = DayNumberFromDate(-1, 3, 1);
    // Without this check, a refusal of both dates would let the next comparison pass with -1 on
    // each side.
    EXPECT_NE(march, -1);
    EXPECT_EQ(DayNumberFromDate(0, 3, 1), march);
    // The year 0 has a 29 February but the year -1 has none, so that day falls on 1 March.
    EXPECT_EQ(DayNumberFromDate(0, 2, 29), march);
    EXPECT_EQ(DateFromDayNumber(march), (CalendarDate{-1, 3, 1}));
}

TEST(CalendarTest, DroppedDaysOfTheReformLandTenDaysLater)
{
    EXPECT_EQ(DateFromDayNumber(DayNumberFromDate(1582, 10, 10)), (CalendarDate{1582, 10, 20}));
    for (std::uint16_t d = 5; d <= 14; ++d)
        EXPECT_EQ(DateFromDayNumber(DayNumberFromDate(1582, 10, d)),
                  (CalendarDate{1582, 10, static_cast<std::uint16_t>(d + 10)}));
}

TEST(CalendarTest, DayNumbersFromTheFixedPointsComeBack)
{
    EXPECT_EQ(DateFromDayNumber(0), (CalendarDate{-4713, 1, 1}));
    EXPECT_EQ(DateFromDayNumber(2299159), (CalendarDate{1582, 10, 4}));
    EXPECT_EQ(DateFromDayNumber(2299160), (CalendarDate{1582, 10, 15}));
    EXPECT_EQ(DateFromDayNumber(2415018), (CalendarDate{1899, 12, 30}));
    EXPECT_EQ(DateFromDayNumber(2440587), (CalendarDate{1970, 1, 1}));
}

// Every date that is accepted, from -4713 to 9999, comes back unchanged, apart
// from the year 0 (read back in the year -1) and 5..14 October 1582; and each
// of the other dates lies one day after the one before it.
TEST(CalendarTest, RoundTripOverEveryAcceptedDate)
{
    // The last day number that took part in the unbroken sequence. The year 0 and the dropped days
    // leave it alone, so 1 January 1 must follow 31 December -1, and 15 October 1582 must follow
    // the 4th.
    std::int32_t previous = -1;
    std::int64_t accepted = 0;
    for (int year = -4713; year <= 9999; ++year) {
        for (std::uint16_t month = 1; month <= 12; ++month) {
            for (std::uint16_t day = 1; day <= 31; ++day) {
                const auto y = static_cast<std::int16_t>(year);
                const std::int32_t n = DayNumberFromDate(y, month, day);
                // Skips days the month does not have, such as 31 April. Accepted dates start at 0,
                // so -1 cannot be one of them.
                if (n == -1)
                    continue;
                ++accepted;
                const CalendarDate back = DateFromDayNumber(n);
                const bool reformGap = year == 1582 && month == 10 && day >= 5 && day <= 14;
                if (year == 0) {
                    // 29 February cannot be looked up in the year -1, where it is refused, so the
                    // expected number is that of the 28th plus one.
                    ASSERT_EQ(n, DayNumberFromDate(-1, month, month == 2 && day == 29 ? 28 : day) +
                                     (month == 2 && day == 29 ? 1 : 0));
                    ASSERT_EQ(back.year, -1);
                    continue;
                }
                if (reformGap) {
                    ASSERT_EQ(back, (CalendarDate{1582, 10, static_cast<std::uint16_t>(day + 10)}));
                    continue;
                }
                ASSERT_EQ(back, (CalendarDate{y, month, day})) << year << "-" << month << "-" << day;
                // The first accepted date has no predecessor to compare with.
                if (accepted > 1) {
                    ASSERT_EQ(n, previous + 1) << year << "-" << month << "-" << day;
                }
                previous = n;
            }
        }
    }
    EXPECT_EQ(previous, DayNumberFromDate(9999, 12, 31));
    // 14713 years of at least 365 days less the odd gaps give over 5.3 million dates; the bound
    // catches a loop that skipped most of them.
    EXPECT_GT(accepted, 5'000'000);
}

TEST(CalendarTest, SecondsFromTime)
{
    EXPECT_EQ(SecondsFromTime(0, 0, 0), 0);
    EXPECT_EQ(SecondsFromTime(23, 59, 59), 86399);
    EXPECT_EQ(SecondsFromTime(25, 0, 0), 90000);
    EXPECT_EQ(SecondsFromTime(0, 61, 70), 3730);  // no range check
    // 235926000 + 3932100 + 65535: the largest arguments still fit a signed 32-bit result.
    EXPECT_EQ(SecondsFromTime(65535, 65535, 65535), 239923635);
}

TEST(CalendarTest, TimeFromSeconds)
{
    EXPECT_EQ(TimeFromSeconds(86399), (TimeOfDay{23, 59, 59}));
    // Hours are not wrapped at 24. Minutes and seconds are normalised, so the 3730 made from
    // 0:61:70 above comes back as 1:02:10.
    EXPECT_EQ(TimeFromSeconds(90000), (TimeOfDay{25, 0, 0}));
    EXPECT_EQ(TimeFromSeconds(0), (TimeOfDay{0, 0, 0}));
    EXPECT_EQ(TimeFromSeconds(3730), (TimeOfDay{1, 2, 10}));
    for (std::int32_t s : {0, 1, 59, 60, 3599, 3600, 45296, 86399})
        EXPECT_EQ(SecondsFromTime(TimeFromSeconds(s).hour, TimeFromSeconds(s).minute, TimeFromSeconds(s).second), s);
}

}  // namespace
}  // namespace movrel
