#include "model/SelectionText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "model/LiteralRules.h"
#include "model/OperationTraits.h"
#include "model/ShortestNumberText.h"
#include "model/SixDecimalText.h"
#include "platform/locale/LocaleDateReader.h"
#include "platform/locale/LocaleNumberReader.h"

namespace movrel {

namespace {

enum class ValuePart { None, First, Pair, List, Expression };

struct OperationText {
    std::u16string_view op;
    ValuePart values;
    bool negated;
};

// The operator of each internal operation code 0..17; code 0 never gets
// this far, and a period is written as its field alone.
constexpr std::u16string_view kOperators[] = {
    u"",     u" = ",  u" <> ", u" < ", u" >= ",         u" > ",          u" <= ",   u" IN ",   u" IN ",
    u" IN ", u" IN ", u"",     u"",    u" STARTSWITH ", u" STARTSWITH ", u" LIKE ", u" LIKE ", u"",
};
static_assert(std::size(kOperators) == std::size(detail::kOperationTraits));

ValuePart PartOf(OperationGroup group)
{
    switch (group) {
    case OperationGroup::SingleValue:
        return ValuePart::First;
    case OperationGroup::TwoValues:
        return ValuePart::Pair;
    case OperationGroup::ValueList:
        return ValuePart::List;
    case OperationGroup::Expression:
        return ValuePart::Expression;
    case OperationGroup::None:
    case OperationGroup::Period:
    case OperationGroup::Unknown:
        break;
    }
    return ValuePart::None;
}

// An unknown operation is written as its field alone.
OperationText TextOf(OperationCode op)
{
    const OperationTraits& traits = TraitsOf(op);
    if (traits.group == OperationGroup::Unknown)
        return {u"", ValuePart::None, false};
    const ValuePart values = PartOf(traits.group);
    return {kOperators[op], values, traits.negated && values != ValuePart::None};
}

constexpr std::u16string_view kClauseSeparator = u" AND ";
constexpr std::u16string_view kNegationOpen = u"NOT ( ";
constexpr std::u16string_view kNegationClose = u" )";
constexpr std::u16string_view kRangeTo = u" TO ";
constexpr std::u16string_view kListOpen = u" [ ";
constexpr std::u16string_view kListSeparator = u",";
constexpr std::u16string_view kListClose = u" ] ";
constexpr std::u16string_view kDateOpen = u"DATE (";
constexpr std::u16string_view kDateTimeOpen = u"DATETIME (";
constexpr char16_t kQuote = u'"';

using literal::IsDigit;
using literal::IsPlainNumber;
using literal::IsPlainToken;
using literal::IsSafeDateText;
using literal::IsSign;
using literal::SkipDigits;

void AppendQuoted(std::u16string& out, std::u16string_view s)
{
    const char16_t* start = s.data();
    const char16_t* const end = start + s.size();
    out += kQuote;
    for (const char16_t* quote = std::find(start, end, kQuote); quote != end; quote = std::find(start, end, kQuote)) {
        out.append(start, static_cast<std::size_t>(quote + 1 - start));
        out += kQuote;  // each inner quote is written twice
        start = quote + 1;
    }
    out.append(start, static_cast<std::size_t>(end - start));
    out += kQuote;
}

// Numbers, amounts and dates read in the user's locale. Each reader is made
// at the first value that needs it and kept for the rest of the text, so that
// one text reads all its values alike and pays for the lookup once.
class LocaleReaders {
public:
    const platform::LocaleNumberReader& Numbers()
    {
        if (!m_numbers)
            m_numbers.emplace();
        return *m_numbers;
    }

    const platform::LocaleDateReader& Dates()
    {
        if (!m_dates)
            m_dates.emplace();
        return *m_dates;
    }

private:
    std::optional<platform::LocaleNumberReader> m_numbers;
    std::optional<platform::LocaleDateReader> m_dates;
};

// sign? digits ("," sign? digits)*, blanks around the commas: the form of
// "2004, 1, 31" and of the null date "0, 0, 0".
bool IsNumberList(std::u16string_view s)
{
    std::size_t i = 0;
    while (true) {
        if (i < s.size() && IsSign(s[i]))
            ++i;
        const std::size_t digits = i;
        i = SkipDigits(s, i);
        if (i == digits)
            return false;
        while (i < s.size() && s[i] == u' ')
            ++i;
        if (i == s.size())
            return true;
        if (s[i] != u',')
            return false;
        ++i;
        while (i < s.size() && s[i] == u' ')
            ++i;
    }
}

void AppendDecimal(std::u16string& out, int value)
{
    char digits[12];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
}

// "y, m, d" or "y, m, d, h, mi, s".
void AppendDateNumbers(std::u16string& out, const platform::LocaleDateTime& date, bool withTime)
{
    const int numbers[] = {date.year, date.month, date.day, date.hour, date.minute, date.second};
    const std::size_t count = withTime ? 6 : 3;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            out += u", ";
        AppendDecimal(out, numbers[i]);
    }
}

// A date as the dialog shows it (the user's short date, with the time for a
// date-time) is written as its numbers; any other text stands in the literal
// as it is, unless it could end the literal.
void AppendDate(std::u16string& out, FieldTypeCode type, std::u16string_view s, LocaleReaders& locale)
{
    const bool withTime = type == typecode::kDateTime;
    const std::u16string_view open = withTime ? kDateTimeOpen : kDateOpen;
    if (!s.empty() && !IsNumberList(s)) {
        const platform::LocaleDateReader& dates = locale.Dates();
        if (const auto date = withTime ? dates.ReadDateTime(s) : dates.ReadDate(s)) {
            out += open;
            AppendDateNumbers(out, *date, withTime);
            out += u')';
            return;
        }
    }
    if (!IsSafeDateText(s)) {
        AppendQuoted(out, s);
        return;
    }
    out += open;
    out += s;
    out += u')';
}

void AppendPlainOrQuoted(std::u16string& out, std::u16string_view s)
{
    if (IsPlainNumber(s))
        out += s;
    else
        AppendQuoted(out, s);
}

// A plain number stays as typed; a number in the user's locale ("1,234.50")
// is written plain ("1234.5").
void AppendNumber(std::u16string& out, std::u16string_view s, LocaleReaders& locale)
{
    if (IsPlainNumber(s)) {
        out += s;
        return;
    }
    const std::optional<double> number = locale.Numbers().ReadNumber(s);
    if (number && std::isfinite(*number))
        AppendShortestNumber(out, *number);
    else
        AppendQuoted(out, s);
}

// The amount as the locale reads it, with six decimals and "." whatever the
// locale; a text the locale does not read is kept as typed.
void AppendCurrency(std::u16string& out, std::u16string_view s, LocaleReaders& locale)
{
    const std::optional<double> amount = locale.Numbers().Read(s);
    if (amount && std::isfinite(*amount))
        AppendSixDecimals(out, *amount);
    else
        AppendPlainOrQuoted(out, s);
}

void AppendToken(std::u16string& out, std::u16string_view s)
{
    if (IsPlainToken(s))
        out += s;
    else
        AppendQuoted(out, s);
}

// value holds no zero unit.
void AppendLiteral(std::u16string& out, FieldTypeCode type, std::u16string_view value, LiteralUse use,
                   LocaleReaders& locale)
{
    if (type == typecode::kString) {
        AppendQuoted(out, value);
        return;
    }
    if (use == LiteralUse::Expression) {
        out += value;
        return;
    }
    switch (type) {
    case typecode::kDate:
    case typecode::kDateTime:
        AppendDate(out, type, value, locale);
        break;
    case typecode::kCurrency:
        AppendCurrency(out, value, locale);
        break;
    case typecode::kInt8s:
    case typecode::kInt8u:
    case typecode::kInt16s:
    case typecode::kInt16u:
    case typecode::kInt32s:
    case typecode::kInt32u:
    case typecode::kNumber:
        AppendNumber(out, value, locale);
        break;
    default:
        AppendToken(out, value);
        break;
    }
}

}  // namespace

void AppendValueLiteral(std::u16string& out, FieldTypeCode type, std::u16string_view value, LiteralUse use)
{
    LocaleReaders locale;
    AppendLiteral(out, type, value.substr(0, value.find(u'\0')), use, locale);
}

std::u16string FormatValueLiteral(FieldTypeCode type, std::u16string_view value, LiteralUse use)
{
    std::u16string literal;
    AppendValueLiteral(literal, type, value, use);
    return literal;
}

namespace {

// Range values end at their first zero unit already, so they go straight to
// AppendLiteral.
void AppendValues(std::u16string& out, const FieldRange& range, FieldTypeCode type, ValuePart part,
                  LocaleReaders& locale)
{
    switch (part) {
    case ValuePart::None:
        break;
    case ValuePart::First:
        AppendLiteral(out, type, range.ValueTextAt(0), LiteralUse::Comparison, locale);
        break;
    case ValuePart::Expression:
        AppendLiteral(out, type, range.ValueTextAt(0), LiteralUse::Expression, locale);
        break;
    case ValuePart::Pair:
        AppendLiteral(out, type, range.ValueTextAt(0), LiteralUse::Comparison, locale);
        out += kRangeTo;
        AppendLiteral(out, type, range.ValueTextAt(1), LiteralUse::Comparison, locale);
        break;
    case ValuePart::List:
        out += kListOpen;
        for (std::int32_t i = 0; i < range.ValueCount(); ++i) {
            if (i > 0)
                out += kListSeparator;
            AppendLiteral(out, type, range.ValueTextAt(i), LiteralUse::Comparison, locale);
        }
        out += kListClose;
        break;
    }
}

void AppendClause(std::u16string& out, const FieldRange& range, const FieldDefinition& field, bool sqlForm,
                  LocaleReaders& locale)
{
    const OperationText text = TextOf(range.Operation());
    if (text.negated)
        out += kNegationOpen;
    if (!sqlForm)
        out += u'{';
    out += field.Name();
    if (!sqlForm)
        out += u'}';
    out += text.op;
    AppendValues(out, range, field.Type(), text.values, locale);
    if (text.negated)
        out += kNegationClose;
}

// A range of "any value" constrains nothing; one without a field has no name
// to write and no type for its literals.
const FieldRange* ConstrainingRange(const RangeInfo& ranges, std::int32_t index)
{
    const FieldRange* range = ranges.GetAt(index);
    if (range == nullptr || range->Operation() == opcode::kAnyChange || range->Field() == nullptr)
        return nullptr;
    return range;
}

std::int32_t UsedValueCount(const FieldRange& range)
{
    switch (TextOf(range.Operation()).values) {
    case ValuePart::None:
        return 0;
    case ValuePart::First:
    case ValuePart::Expression:
        return 1;
    case ValuePart::Pair:
        return 2;
    case ValuePart::List:
        return range.ValueCount();
    }
    return 0;
}

// Makes room for about the length of one more clause, from the field name
// and the number of values, with a typical length for each value (their
// texts are not read here). A long list thus gets its room at once instead
// of through many reallocations; the text still at least doubles when it
// grows, and a clause that turns out longer grows it as usual.
void ReserveForClause(std::u16string& text, const FieldRange& range)
{
    constexpr std::size_t kClauseParts = 24;   // separator, braces, operator, negation, list marks
    constexpr std::size_t kTypicalValue = 20;  // with its quotes, DATE ( ) or decimals, separator
    const std::size_t needed = text.size() + kClauseParts + range.Field()->Name().size() +
                               static_cast<std::size_t>(UsedValueCount(range)) * kTypicalValue;
    if (needed > text.capacity())
        text.reserve(std::max(needed, 2 * text.capacity()));
}

}  // namespace

void BuildSelectionText(const RangeInfo& ranges, std::int32_t useSqlFormat, std::u16string& text)
{
    text.clear();
    const bool sqlForm = (static_cast<std::uint32_t>(useSqlFormat) & 0xFFFFu) != 0;
    const std::int32_t count = ranges.GetSize();
    std::int32_t clauses = 0;
    LocaleReaders locale;
    for (std::int32_t i = 0; i < count; ++i) {
        const FieldRange* range = ConstrainingRange(ranges, i);
        if (range == nullptr)
            continue;
        ReserveForClause(text, *range);
        if (clauses > 0)
            text += kClauseSeparator;
        AppendClause(text, *range, *range->Field(), sqlForm, locale);
        ++clauses;
    }
}

std::u16string BuildSelectionText(const RangeInfo& ranges, std::int32_t useSqlFormat)
{
    std::u16string text;
    BuildSelectionText(ranges, useSqlFormat, text);
    return text;
}

}  // namespace movrel
