/*
 * Checks the conversions between DATE, which counts days from 30 December 1899 with the time of
 * day as a fraction, and SYSTEMTIME. Expected times are written as Civil, which ToSystemTime turns
 * into input and ExpectCivil compares with output. Known dates, refused values, random round trips
 * and runs of consecutive days cover the range from year 100 to year 9999. Both conversions return
 * 1 on success and 0 on failure.
 */
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "platform/com/VariantTime.h"

namespace {

struct Civil {
    int year, month, day, hour, minute, second;
};

// The fields are narrowed to WORD, so table values must lie between 0 and 65535. The weekday and
// the milliseconds stay 0.
SYSTEMTIME ToSystemTime(const Civil& c)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(c.year);
    st.wMonth = static_cast<WORD>(c.month);
    st.wDay = static_cast<WORD>(c.day);
    st.wHour = static_cast<WORD>(c.hour);
    st.wMinute = static_cast<WORD>(c.minute);
    st.wSecond = static_cast<WORD>(c.second);
    return st;
}

void ExpectCivil(const SYSTEMTIME& st, const Civil& c)
{
    EXPECT_EQ(st.wYear, c.year);
    EXPECT_EQ(st.wMonth, c.month);
    EXPECT_EQ(st.wDay, c.day);
    EXPECT_EQ(st.wHour, c.hour);
    EXPECT_EQ(st.wMinute, c.minute);
    EXPECT_EQ(st.wSecond, c.second);
    // The conversion yields whole seconds, so nothing may be left over here.
    EXPECT_EQ(st.wMilliseconds, 0);
}

struct FixedPoint {
    DATE date;
    Civil civil;
    int dayOfWeek;
};

// In a negative date the whole part counts days back, but the fraction still counts forward from
// midnight. So -1.25 is 29 December at 06:00, and -2.75 is 28 December at 18:00. The last column
// counts weekdays from Sunday as 0. The final two rows are the ends of the valid range.
const FixedPoint kFixedPoints[] = {
    {0.0, {1899, 12, 30, 0, 0, 0}, 6},
    {1.0, {1899, 12, 31, 0, 0, 0}, 0},
    {2.5, {1900, 1, 1, 12, 0, 0}, 1},
    {-1.0, {1899, 12, 29, 0, 0, 0}, 5},
    {-1.25, {1899, 12, 29, 6, 0, 0}, 5},
    {-2.75, {1899, 12, 28, 18, 0, 0}, 4},
    {25569.0, {1970, 1, 1, 0, 0, 0}, 4},
    {36526.0, {2000, 1, 1, 0, 0, 0}, 6},
    {36950.0, {2001, 2, 28, 0, 0, 0}, 3},
    {36526.0 + 59.0, {2000, 2, 29, 0, 0, 0}, 2},
    {45351.5 + 1.0 / 86400.0, {2024, 2, 29, 12, 0, 1}, 4},
    {-36522.0, {1800, 1, 1, 0, 0, 0}, 3},
    {-657434.0, {100, 1, 1, 0, 0, 0}, 5},
    {2958465.0, {9999, 12, 31, 0, 0, 0}, 5},
};

TEST(VariantTime, FixedPointsBothWays)
{
    for (const FixedPoint& p : kFixedPoints) {
        SCOPED_TRACE(p.date);
        SYSTEMTIME st{};
        ASSERT_EQ(VariantTimeToSystemTime(p.date, &st), 1);
        ExpectCivil(st, p.civil);
        EXPECT_EQ(st.wDayOfWeek, p.dayOfWeek);
        const SYSTEMTIME in = ToSystemTime(p.civil);
        DATE back = 0;
        ASSERT_EQ(SystemTimeToVariantTime(&in, &back), 1);
        // A second is about 1.2e-5 of a day, so this tolerance absorbs floating-point error but
        // not a wrong second.
        EXPECT_NEAR(back, p.date, 1e-9);
    }
}

TEST(VariantTime, NegativeDatesCountTheFractionForward)
{
    // -0.5 and 0.5 are the same moment: the day is 30 December 1899 for both.
    SYSTEMTIME st{};
    ASSERT_EQ(VariantTimeToSystemTime(-0.5, &st), 1);
    ExpectCivil(st, {1899, 12, 30, 12, 0, 0});
    const SYSTEMTIME morning = ToSystemTime({1899, 12, 29, 6, 0, 0});
    DATE date = 0;
    ASSERT_EQ(SystemTimeToVariantTime(&morning, &date), 1);
    // Exact equality is fair here, since six hours are 0.25 of a day, which a double holds without
    // error.
    EXPECT_EQ(date, -1.25);
}

TEST(VariantTime, RoundsToTheNearestSecond)
{
    SYSTEMTIME st{};
    ASSERT_EQ(VariantTimeToSystemTime(36526.0 + 0.4 / 86400.0, &st), 1);
    ExpectCivil(st, {2000, 1, 1, 0, 0, 0});
    ASSERT_EQ(VariantTimeToSystemTime(36526.0 + 1.6 / 86400.0, &st), 1);
    ExpectCivil(st, {2000, 1, 1, 0, 0, 2});
    // Just before midnight rounds into the next day, also before 1899.
    ASSERT_EQ(VariantTimeToSystemTime(36526.0 - 0.2 / 86400.0 + 1.0, &st), 1);
    ExpectCivil(st, {2000, 1, 2, 0, 0, 0});
    // The date lies on 29 December, 86399.8 seconds after midnight. Rounding gives 86400, a full
    // day, so the result is midnight of the 30th.
    ASSERT_EQ(VariantTimeToSystemTime(-1.0 - (86399.8 / 86400.0), &st), 1);
    ExpectCivil(st, {1899, 12, 30, 0, 0, 0});
}

TEST(VariantTime, RefusesDatesOutsideTheRange)
{
    SYSTEMTIME st{};
    // -657435 and 2958466 are one day past either end. The date with 86399.8 seconds is still on
    // the last valid day, but rounding would carry it into year 10000.
    for (DATE bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), -657435.0, 2958466.0, 2958465.0 + 86399.8 / 86400.0,
                     1e300, -1e300}) {
        EXPECT_EQ(VariantTimeToSystemTime(bad, &st), 0) << bad;
    }
    EXPECT_EQ(VariantTimeToSystemTime(0.0, nullptr), 0);
}

TEST(VariantTime, RefusesInvalidCalendarTimes)
{
    // 1900 is here because a century year is a leap year only when 400 divides it; 2000 passes
    // that test further down. The 65535 entries are the largest values a WORD can hold.
    const Civil bad[] = {
        {99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0}, {2001, 0, 1, 0, 0, 0},  {2001, 13, 1, 0, 0, 0},
        {2001, 4, 0, 0, 0, 0},  {2001, 4, 31, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2001, 2, 29, 0, 0, 0},
        {2001, 1, 1, 24, 0, 0}, {2001, 1, 1, 0, 60, 0}, {2001, 1, 1, 0, 0, 60}, {2001, 65535, 65535, 0, 0, 0},
    };
    for (const Civil& c : bad) {
        const SYSTEMTIME st = ToSystemTime(c);
        // A marker value, which shows that a refused time leaves the output untouched.
        DATE date = 123.0;
        EXPECT_EQ(SystemTimeToVariantTime(&st, &date), 0)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
        EXPECT_EQ(date, 123.0);
    }
    const SYSTEMTIME leap = ToSystemTime({2000, 2, 29, 23, 59, 59});
    DATE date = 0;
    EXPECT_EQ(SystemTimeToVariantTime(&leap, &date), 1);
    EXPECT_EQ(SystemTimeToVariantTime(nullptr, &date), 0);
    EXPECT_EQ(SystemTimeToVariantTime(&leap, nullptr), 0);
}

TEST(VariantTime, MillisecondsAreNotRead)
{
    SYSTEMTIME st = ToSystemTime({2001, 2, 3, 14, 15, 16});
    // If milliseconds counted, 999 would round up to second 17. The impossible weekday must be
    // ignored too, and the way back computes the right one, 6 for Saturday.
    st.wMilliseconds = 999;
    st.wDayOfWeek = 77;
    DATE date = 0;
    ASSERT_EQ(SystemTimeToVariantTime(&st, &date), 1);
    SYSTEMTIME back{};
    ASSERT_EQ(VariantTimeToSystemTime(date, &back), 1);
    ExpectCivil(back, {2001, 2, 3, 14, 15, 16});
    EXPECT_EQ(back.wDayOfWeek, 6);
}

TEST(VariantTime, RoundTripToTheSecondOverTheWholeRange)
{
    // The fixed seed makes a run repeatable, so a failing date turns up again.
    std::mt19937_64 random(20240229);
    std::uniform_int_distribution<int> year(100, 9999);
    std::uniform_int_distribution<int> month(1, 12);
    std::uniform_int_distribution<int> day(1, 31);
    std::uniform_int_distribution<int> second(0, 86399);
    int checked = 0;
    while (checked < 20000) {
        const int s = second(random);
        // One draw covers the time of day: 86399 splits into 23, 59 and 59. The braces evaluate
        // from left to right, which keeps the order of the random draws fixed.
        const Civil c{year(random), month(random), day(random), s / 3600, s / 60 % 60, s % 60};
        const SYSTEMTIME st = ToSystemTime(c);
        DATE date = 0;
        // Days up to 31 are drawn for any month, so dates such as 31 April are expected to be
        // refused. They do not count towards the 20000.
        if (SystemTimeToVariantTime(&st, &date) == 0)
            continue;  // a day beyond the month
        SYSTEMTIME back{};
        ASSERT_EQ(VariantTimeToSystemTime(date, &back), 1) << date;
        ExpectCivil(back, c);
        // The checks in ExpectCivil do not stop the loop, so without this a single fault could
        // print thousands of failures.
        if (::testing::Test::HasFailure())
            return;
        ++checked;
    }
}

TEST(VariantTime, ConsecutiveDaysAreConsecutiveDates)
{
    // Walk a stretch around the epoch and a leap century day by day.
    for (double start : {-800.0, 36400.0, -657434.0, 2958000.0}) {
        SYSTEMTIME previous{};
        ASSERT_EQ(VariantTimeToSystemTime(start, &previous), 1);
        // The third run begins at the smallest valid date. The last one ends at 2958000 + 464 =
        // 2958464, one day before the largest, so a longer walk would soon leave the range.
        for (int i = 1; i < 465; ++i) {
            SYSTEMTIME st{};
            ASSERT_EQ(VariantTimeToSystemTime(start + i, &st), 1);
            const bool nextDay = st.wDay == previous.wDay + 1 && st.wMonth == previous.wMonth;
            // The month has either moved on by one, or gone from December to January with the year
            // raised by one.
            const bool nextMonth =
                st.wDay == 1 && (st.wMonth == previous.wMonth + 1 ||
                                 (st.wMonth == 1 && previous.wMonth == 12 && st.wYear == previous.wYear + 1));
            ASSERT_TRUE(nextDay || nextMonth) << start + i;
            EXPECT_EQ(st.wDayOfWeek, (previous.wDayOfWeek + 1) % 7);
            previous = st;
        }
    }
}

}  // namespace
