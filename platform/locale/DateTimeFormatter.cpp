// Short dates and times with seconds of the user's locale. Dates before the
// Gregorian reform (15 October 1582) are Julian, as the model's day numbers
// are, so that a date such as 29 February 1500 is shown and not refused.

#include <QCalendar>
#include <QDate>
#include <QTime>

#include "platform/locale/LocaleProfile.h"

namespace movrel::platform {
namespace {

// Replaces every run of one pattern letter outside quoted text by what
// `onField` makes of it; quoted text and everything else stay as they are.
template <typename OnField>
QString RewriteFields(const QString& pattern, OnField onField)
{
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c == u'\'' || !c.isLetter()) {
            result += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < pattern.size() && pattern.at(end) == c)
            ++end;
        result += onField(c, end - i);
        i = end;
    }
    return result;
}

std::optional<std::u16string> Checked(const QString& text)
{
    if (text.isEmpty() || static_cast<std::size_t>(text.size()) > kMaxLocaleTextLength)
        return std::nullopt;
    return text.toStdU16String();
}

bool BeforeGregorianReform(int year, int month, int day)
{
    return year < 1582 || (year == 1582 && (month < 10 || (month == 10 && day < 15)));
}

}  // namespace

QString WithFourDigitYears(const QString& pattern)
{
    return RewriteFields(pattern, [](QChar letter, qsizetype count) {
        return letter == u'y' && count == 2 ? QStringLiteral("yyyy") : QString(count, letter);
    });
}

QString WithoutTimeZone(const QString& pattern)
{
    QString result = RewriteFields(
        pattern, [](QChar letter, qsizetype count) { return letter == u't' ? QString() : QString(count, letter); });
    result.remove(QStringLiteral("()"));
    return result.simplified();
}

std::optional<std::u16string> FormatLocaleShortDate(int year, int month, int day)
{
    const auto profile = UserLocaleProfile(LocaleCategory::Time);
    const QCalendar calendar(BeforeGregorianReform(year, month, day) ? QCalendar::System::Julian
                                                                     : QCalendar::System::Gregorian);
    const QDate date(year, month, day, calendar);
    if (!date.isValid())
        return std::nullopt;
    return Checked(profile->locale.toString(date, profile->shortDateFormat, calendar));
}

std::optional<std::u16string> FormatLocaleTime(int hour, int minute, int second)
{
    const auto profile = UserLocaleProfile(LocaleCategory::Time);
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return std::nullopt;
    return Checked(profile->locale.toString(time, profile->timeWithSecondsFormat));
}

}  // namespace movrel::platform
