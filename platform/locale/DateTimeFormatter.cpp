// Short dates and times with seconds of the user's locale. Dates before the
// Gregorian reform (15 October 1582) are Julian, as the model's day numbers
// are, so that a date such as 29 February 1500 is shown and not refused.

#include <QCalendar>
#include <QDate>
#include <QTime>

#include "platform/locale/LocaleProfile.h"

namespace movrel::platform {
namespace {

std::optional<std::u16string> Checked(const QString& text)
{
    if (text.isEmpty() || static_cast<std::size_t>(text.size()) > kMaxLocaleTextLength)
        return std::nullopt;
    return text.toStdU16String();
}

}  // namespace

std::optional<std::u16string> FormatLocaleShortDate(int year, int month, int day)
{
    const auto profile = UserLocaleProfile(LocaleCategory::Time);
    const QCalendar& calendar = CalendarOfDate(year, month, day);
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
