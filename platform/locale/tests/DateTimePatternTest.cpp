/*
 * Checks the functions that rewrite Qt date-time patterns, then the texts the formatters give
 * across Qt's locales. The table tests pass a pattern to one function and compare the result as
 * UTF-8, so they depend on no locale. The last test pins one locale name after another, formats a
 * date with a morning and an afternoon time, and removes the locale's own words from the text. An
 * ASCII letter still there means that a pattern letter came out unformatted.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/locale/DateTimePattern.h"
#include "platform/locale/UserLocale.h"

namespace movrel::platform {
namespace {

struct PatternCase {
    const char* pattern;
    const char* adjusted;
};

TEST(DateTimePatternTest, TheTimeZoneGoesWithItsBracketsAndJoiners)
{
    // The zone takes along its brackets and a joining comma or blank. Between two fields one
    // joiner has to stay, so "HH:mm, t, ss" keeps a single comma, while "HH:mmtss" had none and
    // gets none. Brackets around other fields and a quoted 't' are not the zone's and stay.
    const PatternCase cases[] = {
        {"HH:mm:ss t", "HH:mm:ss"},
        {"H:mm:ss (t)", "H:mm:ss"},
        {"APh:mm:ss [t]", "APh:mm:ss"},
        {"Bh:mm:ss [t]", "Bh:mm:ss"},
        {"t APh:mm:ss", "APh:mm:ss"},
        {"h:mm:ss AP, t", "h:mm:ss AP"},
        {"HH:mm:ss, t", "HH:mm:ss"},
        {"'Klock' H.mm:ss (t)", "'Klock' H.mm:ss"},
        {"H:mm:ss '\xd1\x87'. t", "H:mm:ss '\xd1\x87'."},
        {"HH 'h' mm 'min' ss 's' t", "HH 'h' mm 'min' ss 's'"},
        {"HH:mm ( t ) ss", "HH:mm ss"},
        {"HH:mm, t, ss", "HH:mm, ss"},
        {"HH:mmt", "HH:mm"},
        {"HH:mmt ss", "HH:mm ss"},
        {"HH:mmtss", "HH:mmss"},
        {"(HH:mm:ss) t", "(HH:mm:ss)"},
        {"HH:mm:ss tttt", "HH:mm:ss"},
        {"t", ""},
        {"HH:mm:ss 't'", "HH:mm:ss 't'"},
        {"HH:mm:ss", "HH:mm:ss"},
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(WithoutTimeZone(QString::fromUtf8(c.pattern)).toStdString(), c.adjusted) << c.pattern;
}

TEST(DateTimePatternTest, DayPeriodsBecomeAmPm)
{
    // One letter or four, B becomes a single AP; a quoted 'B' is literal text and stays.
    const PatternCase cases[] = {
        {"Bh:mm:ss", "APh:mm:ss"}, {"BBBB h:mm", "AP h:mm"}, {"b h:mm", "AP h:mm"},
        {"'B' h:mm", "'B' h:mm"},  {"h:mm AP", "h:mm AP"},
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(WithAmPmForDayPeriods(QString::fromUtf8(c.pattern)).toStdString(), c.adjusted) << c.pattern;
}

TEST(DateTimePatternTest, TwoDigitYearsBecomeFourDigits)
{
    // A year of four letters must not grow. The doubled quote in 'o''clock' must leave the yy
    // behind it outside the quotes, or that year would stay short.
    const PatternCase cases[] = {
        {"d/M/yy", "d/M/yyyy"},       {"yy. M. d.", "yyyy. M. d."}, {"d.MM.yy '\xd0\xb3'.", "d.MM.yyyy '\xd0\xb3'."},
        {"dd/MM/yyyy", "dd/MM/yyyy"}, {"'yy' yy", "'yy' yyyy"},     {"'o''clock' yy", "'o''clock' yyyy"},
    };
    for (const PatternCase& c : cases)
        EXPECT_EQ(WithFourDigitYears(QString::fromUtf8(c.pattern)).toStdString(), c.adjusted) << c.pattern;
}

// The words a date-time text may hold in letters: the locale's day periods
// and month names, and the literal text its patterns quote.
std::vector<QString> LocaleWords(const QLocale& locale)
{
    std::vector<QString> words = {locale.amText(), locale.pmText()};
    for (int month = 1; month <= 12; ++month) {
        words.push_back(locale.monthName(month, QLocale::ShortFormat));
        words.push_back(locale.monthName(month, QLocale::LongFormat));
    }
    for (const QString& pattern : {locale.dateFormat(QLocale::ShortFormat), locale.timeFormat(QLocale::LongFormat)}) {
        // Splitting at the quotes puts quoted text at the odd indexes: "d 'de' M" gives "d ", "de"
        // and " M", so index 1 is the literal.
        const QStringList pieces = pattern.split(u'\'');
        for (qsizetype i = 1; i < pieces.size(); i += 2)
            words.push_back(pieces[i]);  // the text between two quotes
    }
    // Longer words first, so that a short one does not break a longer one up.
    std::sort(words.begin(), words.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return words;
}

bool HasAsciiLetter(const QString& text)
{
    for (QChar c : text) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            return true;
    }
    return false;
}

// A pattern letter left unrendered would stand in the text as itself; any
// ASCII letter that is not part of one of the locale's words is one.
TEST(DateTimePatternTest, NoDateTimeTextKeepsAPatternLetterOrEmptyBrackets)
{
    // QLocale::name() leaves out the script, so locales that differ just in script share a name;
    // the set tests that name once.
    std::set<QString> names;
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
        names.insert(locale.name());
    // Without this the loop would pass on a Qt that carries hardly any locales, having tested next
    // to nothing.
    ASSERT_GT(names.size(), 500u);
    for (const QString& name : names) {
        ScopedUserLocale pin(name.toStdString());
        const QLocale locale(name);
        for (const int hour : {3, 14}) {
            const auto date = FormatLocaleShortDate(2004, 1, 31);
            const auto time = FormatLocaleTime(hour, 5, 9);
            // Stops the test here, because the next line dereferences both results.
            ASSERT_TRUE(date && time) << name.toStdString();
            const QString text = QString::fromStdU16String(*date + u" " + *time);
            // The last entry is the full-width bracket pair U+FF08 U+FF09 in UTF-8.
            for (const char* empty : {"()", "[]", "( )", "[ ]", "\xef\xbc\x88\xef\xbc\x89"})
                EXPECT_FALSE(text.contains(QString::fromUtf8(empty)))
                    << name.toStdString() << ": " << text.toStdString();
            EXPECT_EQ(text, text.trimmed()) << name.toStdString();
            EXPECT_FALSE(text.endsWith(u',')) << name.toStdString() << ": " << text.toStdString();
            QString letters = text;
            for (const QString& word : LocaleWords(locale)) {
                if (!word.isEmpty())
                    letters.remove(word, Qt::CaseInsensitive);
            }
            EXPECT_FALSE(HasAsciiLetter(letters)) << name.toStdString() << ": " << text.toStdString();
        }
    }
}

}  // namespace
}  // namespace movrel::platform
