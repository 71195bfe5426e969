/*
 * Chooses, by field type, a function that turns an entry's text into a number to sort by. Numbers
 * and currency combine a plain reader with the locale's, in opposite orders, and dates become a
 * day count with a fraction. An empty optional means that the text has no value. Each returned
 * function carries its own locale reader, so it stays usable after EntrySortValue returns.
 */
#include "dialogs/EntrySortValue.h"

#include "model/Calendar.h"
#include "platform/locale/LocaleDateReader.h"
#include "platform/locale/LocaleNumberReader.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace movrel {

namespace {

// The view borrows the string's buffer, so it must not outlive text or a change to it.
std::u16string_view View(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// sign? (digits (. digits?)? | . digits) ((e|E) sign? digits)?, the form the
// selection text writes bare: "-7", "2.5", "1e3".
std::optional<double> PlainNumber(const QString& text)
{
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        // Tested before the cast, which could otherwise cut a character down to a digit: U+0131
        // would become 0x31, "1".
        if (c.unicode() >= 0x80)
            return std::nullopt;
        ascii += static_cast<char>(c.unicode());
    }
    // from_chars reads no "+" but reads "inf" and "nan", which are no plain
    // numbers: the sign is checked here, and a digit or point must follow it.
    std::string_view number(ascii);
    const bool plus = !number.empty() && number.front() == '+';
    if (plus)
        number.remove_prefix(1);
    // After a plus the minus is not skipped, so "+-5" leaves "-5" here and fails the digit test
    // below, while "-5" leaves "5" and passes.
    const std::string_view magnitude = !plus && !number.empty() && number.front() == '-' ? number.substr(1) : number;
    if (magnitude.empty() || (magnitude.front() != '.' && (magnitude.front() < '0' || magnitude.front() > '9')))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The whole text must be used up: "1,234.50" stops at the comma and yields nothing here, which
    // lets the caller try the locale.
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}

// "2004, 1, 31" or "2004, 1, 31, 14, 5, 9": the numbers, else none.
std::optional<std::vector<int>> NumberList(const QString& text)
{
    std::vector<int> numbers;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int number = part.trimmed().toInt(&ok);
        // One bad part rejects the whole list; an empty part, as in "2004,,31" or an empty text,
        // counts as bad.
        if (!ok)
            return std::nullopt;
        numbers.push_back(number);
    }
    return numbers;
}

std::optional<double> DaysOf(int year, int month, int day, int hour, int minute, int second)
{
    // The range test comes before the casts below, which would wrap a larger year into a
    // different, valid one.
    if (year < INT16_MIN || year > INT16_MAX || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const std::int32_t dayNumber = DayNumberFromDate(static_cast<std::int16_t>(year), static_cast<std::uint16_t>(month),
                                                     static_cast<std::uint16_t>(day));
    if (dayNumber == kNullDayNumber)
        return std::nullopt;
    // 18:00:00 gives 64800 / 86400, so 0.75 is added to the day number.
    return dayNumber + ((hour * 60.0 + minute) * 60.0 + second) / 86400.0;
}

std::optional<double> DateValue(const QString& text, bool withTime, const platform::LocaleDateReader& dates)
{
    // A list of whole numbers is settled here: with a count other than 3 or 6 it has no value, and
    // the locale is not tried.
    if (const auto numbers = NumberList(text)) {
        const std::vector<int>& n = *numbers;
        if (n.size() == 3)
            return DaysOf(n[0], n[1], n[2], 0, 0, 0);
        if (n.size() == 6)
            return DaysOf(n[0], n[1], n[2], n[3], n[4], n[5]);
        return std::nullopt;
    }
    const auto date = withTime ? dates.ReadDateTime(View(text)) : dates.ReadDate(View(text));
    if (!date)
        return std::nullopt;
    return DaysOf(date->year, date->month, date->day, date->hour, date->minute, date->second);
}

}  // namespace

ui::ListBox::SortValue EntrySortValue(FieldTypeCode type)
{
    switch (type) {
    case typecode::kInt8s:
    case typecode::kInt8u:
    case typecode::kInt16s:
    case typecode::kInt16u:
    case typecode::kInt32s:
    case typecode::kInt32u:
    case typecode::kNumber:
        return [numbers = platform::LocaleNumberReader()](const QString& text) {
            // Plain form first, so "1.234" is read with a decimal point whatever the locale.
            if (auto value = PlainNumber(text))
                return value;
            return numbers.ReadNumber(View(text));
        };
    case typecode::kCurrency:
        return [numbers = platform::LocaleNumberReader()](const QString& text) {
            if (auto value = numbers.Read(View(text)))
                return value;
            return PlainNumber(text);
        };
    case typecode::kDate:
    case typecode::kDateTime:
        return [dates = platform::LocaleDateReader(), withTime = type == typecode::kDateTime](const QString& text) {
            return DateValue(text, withTime, dates);
        };
    default:
        return {};
    }
}

}  // namespace movrel
