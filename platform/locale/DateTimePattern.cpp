/*
 * Takes QLocale's date and time patterns apart, edits them and turns them into items for reading
 * texts. SplitPattern resolves the quotes and yields fields and literal texts. The pattern editors
 * change those parts and let JoinPattern write a pattern again, so that a quoted letter is not
 * mistaken for a field. CompileTextPattern starts from the same split but ends in a TextPattern,
 * whose items stand in the order in which a text must show them.
 */
#include "platform/locale/DateTimePattern.h"

#include <QDate>
#include <QTime>

#include <optional>

#include "platform/locale/LocaleProfile.h"

namespace movrel::platform {
namespace {

constexpr QChar kQuote = u'\'';

// QLocale formats ASCII letters only; every other letter is literal text.
bool IsFieldLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool NeedsQuotes(QChar c)
{
    return c.isLetter() || c == kQuote;
}

// Literal text with its letters and quotes quoted, two quotes for each quote.
QString QuotedLiteral(const QString& text)
{
    QString pattern;
    bool quoted = false;
    for (QChar c : text) {
        // A quote is written only where the need for quotes changes: " de " gives a blank, a
        // quote, de, a quote and a blank.
        if (NeedsQuotes(c) != quoted) {
            pattern += kQuote;
            quoted = !quoted;
        }
        pattern += c;
        if (c == kQuote)
            pattern += kQuote;
    }
    if (quoted)
        pattern += kQuote;
    return pattern;
}

bool IsJoiner(QChar c)
{
    return IsBlankCharacter(c.unicode()) || c == u',' || c == u'\u060c';
}

// Removes the joiners at one end of text and gives them.
QString TakeJoiners(QString& text, bool atEnd)
{
    // n counts inwards from the chosen end, so a text made of joiners alone is taken whole and
    // left empty.
    qsizetype n = 0;
    while (n < text.size() && IsJoiner(text.at(atEnd ? text.size() - 1 - n : n)))
        ++n;
    const QString taken = atEnd ? text.right(n) : text.left(n);
    if (atEnd)
        text.chop(n);
    else
        text.remove(0, n);
    return taken;
}

// A null character means that `open` is no bracket known here.
QChar ClosingBracket(QChar open)
{
    switch (open.unicode()) {
    case u'(':
        return u')';
    case u'[':
        return u']';
    case u'\uff08':
        return u'\uff09';
    case u'\uff3b':
        return u'\uff3d';
    default:
        return QChar();
    }
}

// Drops a bracket that ends `left` and its partner that starts `right`,
// blanks inside them included.
void DropEnclosingBrackets(QString& left, QString& right)
{
    // The brackets are looked for in trimmed copies, but the cuts are made in the texts
    // themselves. For "( t )" the left text loses its bracket and the blank behind it, the right
    // text everything up to its bracket.
    const QString before = left.trimmed();
    const QString after = right.trimmed();
    if (before.isEmpty() || after.isEmpty())
        return;
    const QChar close = ClosingBracket(before.back());
    if (close.isNull() || after.front() != close)
        return;
    left.truncate(left.lastIndexOf(before.back()));
    right.remove(0, right.indexOf(close) + 1);
}

// Looks at the parts from begin up to, but not including, end. A field counts although its text is
// empty; a literal that TakeJoiners has emptied does not.
bool HasContent(const std::vector<PatternPart>& parts, std::size_t begin, std::size_t end)
{
    for (std::size_t i = begin; i < end; ++i) {
        if (parts[i].IsField() || !parts[i].text.isEmpty())
            return true;
    }
    return false;
}

// In "HH:mm:ss (t)" the brackets go first, then the blank; nothing follows the zone, so the blank
// is not put back. In "h:mm, t AP" both sides have content, so the comma and blank before the zone
// stay: "h:mm, AP".
void RemoveZoneAt(std::vector<PatternPart>& parts, std::size_t zone)
{
    // These take the place of a missing literal neighbour, so that the steps below need no special
    // case.
    QString noLeft;
    QString noRight;
    QString& left = zone > 0 && !parts[zone - 1].IsField() ? parts[zone - 1].text : noLeft;
    QString& right = zone + 1 < parts.size() && !parts[zone + 1].IsField() ? parts[zone + 1].text : noRight;
    DropEnclosingBrackets(left, right);
    const QString leftJoiner = TakeJoiners(left, true);
    const QString rightJoiner = TakeJoiners(right, false);
    // Between two remaining parts one joiner stays, the one before the zone.
    if (HasContent(parts, 0, zone) && HasContent(parts, zone + 1, parts.size())) {
        const QString& joiner = leftJoiner.isEmpty() ? rightJoiner : leftJoiner;
        if (&left != &noLeft)
            left += joiner;
        else
            right.prepend(joiner);
    }
    // This comes last: erasing moves the later parts, and `right` may then refer to another one.
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(zone));
}

TextItem Item(TextItemKind kind)
{
    TextItem item;
    item.kind = kind;
    return item;
}

// Each blank becomes an item of its own, because any kind of blank may match it; the characters
// between blanks gather in one literal. ", " gives the literal "," and a Blank.
void AddLiteralText(TextPattern& pattern, const QString& text)
{
    for (char16_t c : WithoutDirectionMarks(text)) {
        if (IsBlankCharacter(c)) {
            pattern.items.push_back(Item(TextItemKind::Blank));
            continue;
        }
        if (pattern.items.empty() || pattern.items.back().kind != TextItemKind::Literal)
            pattern.items.push_back(Item(TextItemKind::Literal));
        pattern.items.back().literal += c;
    }
}

// Formats the first day of each month with the pattern's own field, so the names are the forms the
// locale writes. ReadName derives the month from the index, so January must stay first.
TextItem MonthNames(const QLocale& locale, int count)
{
    TextItem item = Item(TextItemKind::MonthName);
    const QString field(count, u'M');
    for (int month = 1; month <= 12; ++month)
        item.names.push_back(WithoutDirectionMarks(locale.toString(QDate(2001, month, 1), field)));
    return item;
}

// The texts of the day period as the locale names it and as QLocale writes
// it in upper and lower case, morning and afternoon in pairs.
TextItem DayPeriods(const QLocale& locale)
{
    TextItem item = Item(TextItemKind::DayPeriod);
    const auto add = [&item](const QString& morning, const QString& afternoon) {
        item.names.push_back(WithoutDirectionMarks(morning));
        item.names.push_back(WithoutDirectionMarks(afternoon));
    };
    add(locale.amText(), locale.pmText());
    for (const QString& field : {QStringLiteral("AP"), QStringLiteral("ap")})
        add(locale.toString(QTime(1, 0), field), locale.toString(QTime(13, 0), field));
    return item;
}

// The item of one field, or nothing when the reader does not know it.
std::optional<TextItem> FieldItem(const QLocale& locale, const PatternPart& part, bool withDayPeriod)
{
    const int count = part.count;
    switch (part.letter.unicode()) {
    case u'd':
        return count <= 2 ? std::optional(Item(TextItemKind::Day)) : std::nullopt;
    case u'M':
        if (count <= 2)
            return Item(TextItemKind::Month);
        return count <= 4 ? std::optional(MonthNames(locale, count)) : std::nullopt;
    case u'y':
        // ReadYear needs the century, so a year of two letters is not accepted; WithFourDigitYears
        // makes it one of four.
        return count == 4 ? std::optional(Item(TextItemKind::Year)) : std::nullopt;
    case u'H':
        return count <= 2 ? std::optional(Item(TextItemKind::Hour)) : std::nullopt;
    case u'h':
        if (count > 2)
            return std::nullopt;
        // QLocale counts h from 1 to 12 only when the pattern has an am/pm field, and from 0 to 23
        // otherwise.
        return Item(withDayPeriod ? TextItemKind::Hour12 : TextItemKind::Hour);
    case u'm':
        return count <= 2 ? std::optional(Item(TextItemKind::Minute)) : std::nullopt;
    case u's':
        return count <= 2 ? std::optional(Item(TextItemKind::Second)) : std::nullopt;
    default:
        return std::nullopt;
    }
}

// SplitPattern cuts at each change of letter, so "AP" arrives as two fields and the A marks the
// day period.
bool IsDayPeriodStart(const PatternPart& part)
{
    return part.IsField() && part.count == 1 && (part.letter == u'A' || part.letter == u'a');
}

}  // namespace

// The numbers are compared without checking that they form a date; that is left to the caller. 14
// October 1582 still falls to the Julian calendar, the 15th to the Gregorian. The references stay
// valid because the calendars are static.
const QCalendar& CalendarOfDate(int year, int month, int day)
{
    static const QCalendar julian(QCalendar::System::Julian);
    static const QCalendar gregorian(QCalendar::System::Gregorian);
    const bool beforeReform = year < 1582 || (year == 1582 && (month < 10 || (month == 10 && day < 15)));
    return beforeReform ? julian : gregorian;
}

// "d 'de' MMMM" gives the field d, the text " de " and the field M with count 4. A quote that is
// never closed makes the rest of the pattern literal.
std::vector<PatternPart> SplitPattern(const QString& pattern)
{
    std::vector<PatternPart> parts;
    // Adds a text part only at the start or after a field, so quoted and unquoted text merge into
    // one part.
    const auto text = [&parts]() -> QString& {
        if (parts.empty() || parts.back().IsField())
            parts.emplace_back();
        return parts.back().text;
    };
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == kQuote) {
            if (i + 1 < pattern.size() && pattern.at(i + 1) == kQuote) {
                text() += kQuote;  // two quotes stand for one, inside quotes or out
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
            continue;
        }
        if (quoted || !IsFieldLetter(c)) {
            text() += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < pattern.size() && pattern.at(end) == c)
            ++end;
        parts.push_back(PatternPart{c, static_cast<int>(end - i), QString()});
        i = end;
    }
    return parts;
}

QString JoinPattern(const std::vector<PatternPart>& parts)
{
    QString pattern;
    for (const PatternPart& part : parts) {
        pattern += part.IsField() ? QString(part.count, part.letter) : QuotedLiteral(part.text);
    }
    return pattern;
}

// A yy inside quotes stays, since the letter of a literal part is null. "dd/MM/yy" becomes
// "dd/MM/yyyy".
QString WithFourDigitYears(const QString& pattern)
{
    std::vector<PatternPart> parts = SplitPattern(pattern);
    for (PatternPart& part : parts) {
        if (part.letter == u'y' && part.count == 2)
            part.count = 4;
    }
    return JoinPattern(parts);
}

QString WithoutTimeZone(const QString& pattern)
{
    std::vector<PatternPart> parts = SplitPattern(pattern);
    // Runs from the back, so that erasing a part does not shift the indices still to come.
    for (std::size_t i = parts.size(); i-- > 0;) {
        if (parts[i].letter == u't')
            RemoveZoneAt(parts, i);
    }
    return JoinPattern(parts).simplified();
}

// The length of the run does not matter: "h:mm B" and "h:mm BBBB" both become "h:mm AP".
QString WithAmPmForDayPeriods(const QString& pattern)
{
    std::vector<PatternPart> parts;
    for (PatternPart& part : SplitPattern(pattern)) {
        if (part.letter == u'B' || part.letter == u'b') {
            parts.push_back(PatternPart{u'A', 1, QString()});
            parts.push_back(PatternPart{u'P', 1, QString()});
        } else {
            parts.push_back(std::move(part));
        }
    }
    return JoinPattern(parts);
}

TextPattern CompileTextPattern(const QLocale& locale, const QString& pattern)
{
    const std::vector<PatternPart> parts = SplitPattern(pattern);
    // Settled before any item is made, because in "h:mm AP" the h comes first and its range
    // depends on the field behind it.
    bool withDayPeriod = false;
    for (const PatternPart& part : parts)
        withDayPeriod = withDayPeriod || IsDayPeriodStart(part);
    TextPattern compiled;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PatternPart& part = parts[i];
        if (!part.IsField()) {
            AddLiteralText(compiled, part.text);
            continue;
        }
        if (IsDayPeriodStart(part)) {
            const bool paired = i + 1 < parts.size() && parts[i + 1].count == 1 &&
                                (parts[i + 1].letter == u'P' || parts[i + 1].letter == u'p');
            if (paired)
                ++i;  // "AP" or "ap": one field
            compiled.items.push_back(DayPeriods(locale));
            continue;
        }
        std::optional<TextItem> item = FieldItem(locale, part, withDayPeriod);
        // One unknown field gives up the whole pattern: the empty result is not readable, and
        // TextMatcher::Match refuses it.
        if (!item)
            return TextPattern{};
        compiled.items.push_back(std::move(*item));
    }
    compiled.readable = true;
    return compiled;
}

}  // namespace movrel::platform
