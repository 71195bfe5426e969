// The functions toSql's SQL calls on SQLite, one table of cases each.
#include "hostapi/SqliteFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace movrel::testing {
namespace {

TEST(ShownNumber, RoundsAsTheDialogShowsInEveryCLocale)
{
    // The ties go away from zero as read in decimal: 2.675 is stored just below the tie, yet must
    // show as 2.68, so rounding the binary value alone would fail. The two largest values show
    // that at most 15 significant digits survive: 9007199254740993 ends as 9007199254740990.
    const struct {
        double value;
        int decimals;
        double shown;
    } cases[] = {
        {0.333333, 2, 0.33},
        {2.125, 2, 2.13},
        {2.675, 2, 2.68},
        {0.335, 2, 0.34},
        {-1.005, 2, -1.01},
        {0.006, 2, 0.01},
        {0.0004, 2, 0.0},
        {1234.5, 0, 1235.0},
        {99.995, 2, 100.0},
        {9007199254740993.0, 2, 9007199254740990.0},
        {9007199254740995.0, 2, 9007199254741000.0},
        {7.0, 2, 7.0},
    };
    // Copied into a string because a later setlocale call may overwrite the text the pointer
    // refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(locale);
        // Where a locale is not installed, setlocale returns null and leaves the current one in
        // force, so the cases then run again under that one.
        std::setlocale(LC_ALL, locale);
        for (const auto& test : cases) {
            SCOPED_TRACE(test.value);
            EXPECT_EQ(shownNumber(test.value, test.decimals), test.shown);
        }
    }
    std::setlocale(LC_ALL, previous.c_str());
}

// A number written with as many decimals as shown, in at most 15 digits,
// shows as itself, to the last bit (and zero keeps its sign).
TEST(ShownNumber, KeepsNumbersWrittenWithTheShownDecimals)
{
    std::mt19937_64 random(4242);
    for (int i = 0; i < 20000; ++i) {
        const int decimals = static_cast<int>(random() % 7);
        // The shift by 0 to 39 bits spreads the limit from 10^15 down to 1818, so short and long
        // numbers both occur, none has more than 15 digits and the modulo never divides by zero.
        const std::uint64_t limit = 1000000000000000ULL >> (random() % 40);
        std::string text = std::to_string(random() % limit);
        if (decimals > 0) {
            // Zeros in front leave at least one digit before the point: "7" with 3 decimals
            // becomes "0007" and then "0.007".
            text.insert(
                0,
                std::string(static_cast<std::size_t>(std::max(0, decimals + 1 - static_cast<int>(text.size()))), '0'));
            text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
        }
        if (random() % 2)
            text.insert(0, "-");
        double value = 0;
        // from_chars ignores the C locale, so the point is read as a decimal point under whatever
        // locale is set.
        std::from_chars(text.data(), text.data() + text.size(), value);
        const double shown = shownNumber(value, decimals);
        // Comparing the bytes tells -0.0 from 0.0, which == would call equal.
        EXPECT_EQ(std::memcmp(&shown, &value, sizeof value), 0) << text << " at " << decimals;
    }
}

TEST(MatchesLike, ReadsWildcardsAndEscapes)
{
    // "%abd" on "abcabd" needs a second try after the first "ab" leads nowhere, and "_" must take
    // a whole surrogate pair as one character.
    const struct {
        const char16_t* text;
        const char16_t* pattern;
        bool matches;
    } cases[] = {
        {u"apple", u"app%", true},     {u"apple", u"%ple", true},  {u"apple", u"a_ple", true},
        {u"apple", u"a_le", false},    {u"100%", u"100\\%", true}, {u"1000", u"100\\%", false},
        {u"a_b", u"a\\_b", true},      {u"axb", u"a\\_b", false},  {u"back\\slash", u"%\\\\%", true},
        {u"\U0001F600x", u"_x", true}, {u"", u"%", true},          {u"", u"_", false},
        {u"abcabd", u"%abd", true},    {u"aXbXc", u"a%b%c", true}, {u"abc", u"abc", true},
        {u"abc", u"ab", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(QString::fromUtf16(test.pattern).toStdString());
        EXPECT_EQ(matchesLike(QString::fromUtf16(test.text), QString::fromUtf16(test.pattern)), test.matches);
    }
}

TEST(FoldCase, FoldsEveryScript)
{
    EXPECT_EQ(foldCase(u"APPLE"), foldCase(u"apple"));
    EXPECT_EQ(foldCase(u"\u00c4PFEL"), foldCase(u"\u00e4pfel"));
    EXPECT_EQ(foldCase(u"\u0416\u0423\u041a"), foldCase(u"\u0436\u0443\u043a"));
    // These letters lie beyond the 16-bit range, so folding has to work on whole surrogate pairs
    // and not on single units.
    EXPECT_EQ(foldCase(QString::fromUtf16(u"\U00010400")), foldCase(QString::fromUtf16(u"\U00010428")));
    EXPECT_NE(foldCase(u"apple"), foldCase(u"apples"));
}

}  // namespace
}  // namespace movrel::testing
