/*
 * Checks that LocaleDateReader turns a locale's short date, alone or with a time, back into
 * numbers and refuses text that does not fit. Each table row pins a locale, builds a reader under
 * that pin and compares the fields read with the expected ones, an empty optional standing for a
 * refusal. Two further tests feed the reader what FormatLocaleShortDate and FormatLocaleTime
 * write, and show that a reader keeps the locale it was built under. The order of pin first,
 * reader second therefore matters throughout.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#include "platform/locale/LocaleDateReader.h"
#include "platform/locale/UserLocale.h"

namespace movrel::platform {
namespace {

using Fields = std::tuple<int, int, int, int, int, int>;

// Turns a reading into a tuple, which compares field by field and which gtest can print, and keeps
// a refusal as an empty optional, so that it cannot be mistaken for a date.
std::optional<Fields> AsFields(const std::optional<LocaleDateTime>& read)
{
    if (!read)
        return std::nullopt;
    return Fields{read->year, read->month, read->day, read->hour, read->minute, read->second};
}

// One text to read: withTime picks ReadDateTime over ReadDate, and an empty expected value means
// that the reader must refuse the text.
struct ReadCase {
    const char* locale;
    std::u16string text;
    bool withTime;
    std::optional<Fields> expected;
};

// Labels a row in failure messages. It stands in the namespace of ReadCase because gtest finds it
// there by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const ReadCase& c)
{
    return out << c.locale << (c.withTime ? " date-time " : " date ") << std::string(c.text.begin(), c.text.end());
}

class LocaleDateReaderTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LocaleDateReaderTest, ReadsTheLocalesShortDateAndTime)
{
    const ReadCase& c = GetParam();
    // Must come before the reader, which takes its locale when it is constructed.
    ScopedUserLocale pin(c.locale);
    const LocaleDateReader reader;
    EXPECT_EQ(AsFields(c.withTime ? reader.ReadDateTime(c.text) : reader.ReadDate(c.text)), c.expected) << c;
}

const std::optional<Fields> kUnread = std::nullopt;

// The time defaults to midnight, which is also what the reader reports for a text without a time,
// so On(2004, 1, 31) serves both kinds of row.
Fields On(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return Fields{year, month, day, hour, minute, second};
}

// The locale sets the field order: "01/02/2004" is 2 January in en_US but 1 February in fr_FR. A
// leading zero is optional, yet "031" is a digit too many. Years 999 and 0001 are read, while the
// short forms "04" and "4" are refused; the year 0 is refused too, and 32767 is the last one
// taken. 1500 is a leap year by the Julian rule (divisible by 4), 1700 is not by the Gregorian one
// (divisible by 100 but not by 400). A direction mark inside the text is skipped, but a blank at
// either end refuses it.
INSTANTIATE_TEST_SUITE_P(
    Dates, LocaleDateReaderTest,
    ::testing::Values(
        ReadCase{"en_US", u"1/31/2004", false, On(2004, 1, 31)},
        ReadCase{"en_US", u"01/02/2004", false, On(2004, 1, 2)},
        ReadCase{"fr_FR", u"01/02/2004", false, On(2004, 2, 1)}, ReadCase{"de_DE", u"1.2.2004", false, On(2004, 2, 1)},
        ReadCase{"de_DE", u"31.01.2004", false, On(2004, 1, 31)},
        ReadCase{"sv_SE", u"2004-01-31", false, On(2004, 1, 31)}, ReadCase{"C", u"31 Jan 2004", false, On(2004, 1, 31)},
        ReadCase{"en_US", u"3/15/-0044", false, On(-44, 3, 15)},
        ReadCase{"en_US", u"3/15/\u22120044", false, On(-44, 3, 15)},
        ReadCase{"en_US", u"1/1/0001", false, On(1, 1, 1)}, ReadCase{"en_US", u"1/1/999", false, On(999, 1, 1)},
        ReadCase{"en_US", u"12/31/32767", false, On(32767, 12, 31)},
        ReadCase{"en_US", u"2/29/1500", false, On(1500, 2, 29)},    // Julian leap year
        ReadCase{"en_US", u"10/10/1582", false, On(1582, 10, 10)},  // as the calendar has it
        ReadCase{"en_US", u"1\u200e/31/2004", false, On(2004, 1, 31)},
        // what the reader leaves alone
        ReadCase{"en_US", u"1/31/04", false, kUnread}, ReadCase{"en_US", u"1/31/4", false, kUnread},
        ReadCase{"en_US", u"12/31/32768", false, kUnread}, ReadCase{"en_US", u"1/1/0000", false, kUnread},
        ReadCase{"en_US", u"2/29/1700", false, kUnread}, ReadCase{"en_US", u"2/30/2004", false, kUnread},
        ReadCase{"en_US", u"13/1/2004", false, kUnread}, ReadCase{"en_US", u"0/1/2004", false, kUnread},
        ReadCase{"en_US", u"1/031/2004", false, kUnread}, ReadCase{"en_US", u"1.31.2004", false, kUnread},
        ReadCase{"en_US", u" 1/31/2004", false, kUnread}, ReadCase{"en_US", u"1/31/2004 ", false, kUnread},
        ReadCase{"en_US", u"1/31/2004x", false, kUnread}, ReadCase{"en_US", u"", false, kUnread},
        ReadCase{"en_US", u"2004, 1, 31", false, kUnread}, ReadCase{"en_US", u"1/31/2004 2:05:09 PM", false, kUnread},
        ReadCase{"de_DE", u"1/2/2004", false, kUnread}, ReadCase{"C", u"31 Jam 2004", false, kUnread}));

// With a day period the hour runs from 1 to 12: 12 AM is 0, 12 PM is 12, 2 PM is 2 + 12 = 14, and
// 13 PM or 0 AM is refused. The time may be absent as a whole, which gives midnight, but not in
// part: "14:05" without seconds is refused, as is an en_US time without AM or PM. Exactly one
// blank parts date and time, and a no-break space will do. Case does not matter in "pm", and de_DE
// takes "0:00:00" although it writes "00:00:00".
INSTANTIATE_TEST_SUITE_P(
    DateTimes, LocaleDateReaderTest,
    ::testing::Values(ReadCase{"en_US", u"1/31/2004 2:05:09 PM", true, On(2004, 1, 31, 14, 5, 9)},
                      ReadCase{"en_US", u"1/31/2004 12:00:00 AM", true, On(2004, 1, 31, 0, 0, 0)},
                      ReadCase{"en_US", u"1/31/2004 12:00:00 PM", true, On(2004, 1, 31, 12, 0, 0)},
                      ReadCase{"en_US", u"1/31/2004 11:59:59 pm", true, On(2004, 1, 31, 23, 59, 59)},
                      ReadCase{"en_US", u"1/31/2004\u00a02:05:09\u202fPM", true, On(2004, 1, 31, 14, 5, 9)},
                      ReadCase{"en_US", u"1/31/2004", true, On(2004, 1, 31)},
                      ReadCase{"de_DE", u"31.01.2004 14:05:09", true, On(2004, 1, 31, 14, 5, 9)},
                      ReadCase{"de_DE", u"31.01.2004 0:00:00", true, On(2004, 1, 31)},
                      ReadCase{"zh_TW", u"2004/1/31 \u4e0b\u53482:05:09", true, On(2004, 1, 31, 14, 5, 9)},
                      ReadCase{"zh_TW", u"2004/1/31 \u4e0a\u534812:05:09", true, On(2004, 1, 31, 0, 5, 9)},
                      ReadCase{"ja_JP", u"2004/01/31 14\u664205\u520609\u79d2", true, On(2004, 1, 31, 14, 5, 9)},
                      ReadCase{"fr_CA", u"2004-01-31 14 h 05 min 09 s", true, On(2004, 1, 31, 14, 5, 9)},
                      // what the reader leaves alone
                      ReadCase{"en_US", u"1/31/2004 13:05:09 PM", true, kUnread},
                      ReadCase{"en_US", u"1/31/2004 0:05:09 AM", true, kUnread},
                      ReadCase{"en_US", u"1/31/2004 2:05:09", true, kUnread},
                      ReadCase{"en_US", u"1/31/2004 2:05:60 PM", true, kUnread},
                      ReadCase{"en_US", u"1/31/2004 2:60:00 PM", true, kUnread},
                      ReadCase{"en_US", u"1/31/2004  2:05:09 PM", true, kUnread},
                      ReadCase{"en_US", u"1/31/2004 2:05:09 PM ", true, kUnread},
                      ReadCase{"en_US", u"1/31/2004 2:05:09 XM", true, kUnread},
                      ReadCase{"de_DE", u"31.01.2004 24:00:00", true, kUnread},
                      ReadCase{"de_DE", u"31.01.2004 14:05", true, kUnread}));

// Round trip through the formatters, for locales with different field orders, digits and day
// periods, so that a change to one side that the other does not follow shows up here.
TEST(LocaleDateReaderTest, ReadsWhatTheLocaleWrites)
{
    struct Value {
        int year, month, day, hour, minute, second;
    };
    // Picked for the edges: an afternoon hour, midnight, the half hour after noon, 29 February in
    // a Gregorian and in a Julian leap year, and a negative year. A value added here must be a
    // date and time that exist, since the loop dereferences the formatted texts directly.
    const Value values[] = {{2004, 1, 31, 14, 5, 9},
                            {1999, 12, 1, 0, 0, 0},
                            {2024, 2, 29, 12, 30, 59},
                            {1500, 2, 29, 23, 59, 59},
                            {-44, 3, 15, 1, 2, 3}};
    for (const char* locale : {"en_US", "de_DE", "fr_FR", "ar_EG", "fa_IR", "hi_IN", "ko_KR", "zh_HK", "th_TH", "my_MM",
                               "sq_AL", "be_BY", "bg_BG", "C"}) {
        ScopedUserLocale pin(locale);
        const LocaleDateReader reader;
        for (const Value& v : values) {
            const std::u16string date = *FormatLocaleShortDate(v.year, v.month, v.day);
            const std::u16string time = *FormatLocaleTime(v.hour, v.minute, v.second);
            EXPECT_EQ(AsFields(reader.ReadDate(date)), On(v.year, v.month, v.day)) << locale << " " << v.year;
            // The single plain space is the separator that ReadDateTime expects between the two
            // texts.
            EXPECT_EQ(AsFields(reader.ReadDateTime(date + u" " + time)),
                      On(v.year, v.month, v.day, v.hour, v.minute, v.second))
                << locale << " " << v.year << " " << v.hour;
        }
    }
}

// A reader can outlive a change of the user's locale: one made under de_DE goes on reading German
// dates while en_US is in force.
TEST(LocaleDateReaderTest, KeepsTheLocaleInForceWhenItWasMade)
{
    ScopedUserLocale german("de_DE");
    const LocaleDateReader reader;
    // Nested on purpose after the reader is built. A reader that looked the locale up on each call
    // would now refuse "1.2.2004" and take "1/2/2004", failing both checks below.
    ScopedUserLocale american("en_US");
    EXPECT_EQ(AsFields(reader.ReadDate(u"1.2.2004")), On(2004, 2, 1));
    EXPECT_EQ(AsFields(reader.ReadDate(u"1/2/2004")), kUnread);
}

}  // namespace
}  // namespace movrel::platform
