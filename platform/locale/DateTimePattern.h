#pragma once
// Date and time patterns of QLocale: split into their fields and literal
// text, adjusted for the texts we show, and compiled for reading such texts
// back.

#include <QCalendar>
#include <QLocale>
#include <QString>

#include <string>
#include <vector>

namespace movrel::platform {

// One part of a pattern: a run of one unquoted letter (a field such as "dd"
// or "yyyy"), or literal text with its quotes resolved.
struct PatternPart {
    QChar letter;  // null for literal text
    int count = 0;
    QString text;
    bool IsField() const { return !letter.isNull(); }
};

std::vector<PatternPart> SplitPattern(const QString& pattern);
// A pattern that formats as the parts say: literal text that holds letters or
// quotes is quoted.
QString JoinPattern(const std::vector<PatternPart>& parts);

// A two-digit year becomes a four-digit one.
QString WithFourDigitYears(const QString& pattern);
// The time zone field goes, with the brackets around it and the blanks or
// comma that join it to the rest: "HH:mm:ss (t)", "h:mm:ss AP, t",
// "APh:mm:ss [t]" and "t HH:mm:ss" lose all of it.
QString WithoutTimeZone(const QString& pattern);
// The day periods of a pattern ("B": morning, afternoon, ...) are letters
// QLocale does not format; they become its am/pm field.
QString WithAmPmForDayPeriods(const QString& pattern);

// A pattern compiled for reading: what each position of a text must hold.
enum class TextItemKind {
    Literal,    // exactly `literal`
    Blank,      // one blank of any kind
    Day,        // 1 or 2 digits
    Month,      // 1 or 2 digits
    MonthName,  // one of `names`, January first
    Year,       // a sign, then 3 to 5 digits
    Hour,       // 1 or 2 digits, 0 to 23
    Hour12,     // 1 or 2 digits, 1 to 12, with a day period
    Minute,     // 1 or 2 digits
    Second,     // 1 or 2 digits
    DayPeriod,  // one of `names`: the morning forms, then as many afternoon forms
};

struct TextItem {
    TextItemKind kind = TextItemKind::Literal;
    std::u16string literal;
    std::vector<std::u16string> names;
};

struct TextPattern {
    std::vector<TextItem> items;
    bool readable = false;  // false when the pattern holds a field the reader does not know
};

// Literal texts and names come without direction marks.
TextPattern CompileTextPattern(const QLocale& locale, const QString& pattern);

// The calendar of a date as the model counts days: Julian before the
// Gregorian reform (15 October 1582), Gregorian from then on.
const QCalendar& CalendarOfDate(int year, int month, int day);

}  // namespace movrel::platform
