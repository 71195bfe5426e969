// For many random value texts, full of quotes, parentheses, brackets, commas,
// comment markers and clause keywords, the selection text must have exactly
// one clause per constraining range, and every literal must end where it
// should. A reader that knows only the literal forms (not the values) walks
// the text and decodes each literal; it must find the expected structure and
// get every value back.
#include <gtest/gtest.h>

#include <charconv>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "model/SelectionText.h"
#include "model/tests/TextHelpers.h"
#include "platform/locale/UserLocale.h"

namespace movrel {
namespace {

using testing::Utf8;

// No fragment holds a zero unit, because a value ends there and the reader could not get the rest
// back. A slash occurs only as part of a comment marker, so no short date such as 1/31/2004 can
// form. That one would be rewritten as 2004, 1, 31, which ExpectedValue does not foresee.
const std::u16string_view kFragments[] = {
    u"\"",       u"\"\"",
    u"'",        u"(",
    u")",        u"[",
    u"]",        u"{",
    u"}",        u",",
    u";",        u"--",
    u"/*",       u"*/",
    u"//",       u"\n",
    u"\r",       u" ",
    u"AND",      u" OR ",
    u"1=1",      u"1",
    u"42",       u"2.5",
    u"-7",       u"1e3",
    u"abc",      u"True",
    u"12:30:00", u"2004, 1, 31",
    u") OR (1",  u"5 OR 1=1",
    u"1,2",      u"2004, 1, 31) OR (1",
    u" ] ",      u" TO ",
    u"NOT ( ",   u"DATE (",
    u"$",        u"1,234.50",
    u"\u00fc",   u"\\",
    u"`",
};

std::u16string RandomValue(std::mt19937& random)
{
    std::u16string value;
    // Both bounds are inclusive, so zero pieces, the empty value, comes up too.
    const int pieces = std::uniform_int_distribution<int>(0, 5)(random);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kFragments) - 1);
    for (int i = 0; i < pieces; ++i)
        value += kFragments[pick(random)];
    return value;
}

const FieldTypeCode kTypes[] = {typecode::kString,        typecode::kNumber, typecode::kCurrency, typecode::kDate,
                                typecode::kDateTime,      typecode::kInt32s, typecode::kBoolean,  typecode::kTime,
                                typecode::kTransientMemo, typecode::kUnknown};

// These codes wrap their whole clause in NOT ( and ). Code 2 is not among them, since it has an
// operator of its own.
bool IsNegated(OperationCode op)
{
    return op == 8 || op == 10 || op == 14 || op == 16;
}

// The blanks belong to the operator. Codes 11, 12 and 17 get the empty text, which Expect accepts
// without moving, so the reader goes straight on after the field.
std::u16string_view OperatorOf(OperationCode op)
{
    switch (op) {
    case 1:
        return u" = ";
    case 2:
        return u" <> ";
    case 3:
        return u" < ";
    case 4:
        return u" >= ";
    case 5:
        return u" > ";
    case 6:
        return u" <= ";
    case 7:
    case 8:
    case 9:
    case 10:
        return u" IN ";
    case 13:
    case 14:
        return u" STARTSWITH ";
    case 15:
    case 16:
        return u" LIKE ";
    default:
        return u"";
    }
}

// The value a literal of this type must decode to.
std::u16string ExpectedValue(FieldTypeCode type, std::u16string_view text)
{
    if (type == typecode::kCurrency) {
        if (std::optional<double> amount = platform::ParseLocaleNumber(text)) {
            // The longest finite double needs a sign, 309 digits, a point and six decimals, 317
            // characters in all, so the buffer is large enough.
            char digits[400];
            auto written = std::to_chars(digits, digits + sizeof digits, *amount, std::chars_format::fixed, 6);
            return std::u16string(digits, written.ptr);
        }
    }
    return std::u16string(text);
}

// Walks the text with a single position that moves only past what was recognized. It holds a view,
// so the text must be a named string that outlives the reader, not a temporary.
class LiteralReader {
public:
    explicit LiteralReader(std::u16string_view text) : m_text(text) {}

    bool Expect(std::u16string_view fixed)
    {
        // Near the end substr returns a shorter piece, which compares unequal, so no separate
        // length check is needed. On a mismatch the position stays put, and the failure message
        // then points at the offending spot.
        if (m_text.substr(m_pos, fixed.size()) != fixed)
            return false;
        m_pos += fixed.size();
        return true;
    }

    bool AtEnd() const { return m_pos == m_text.size(); }
    std::size_t Position() const { return m_pos; }

    // Reads one literal of the type and decodes it, without knowing the value.
    std::optional<std::u16string> ReadLiteral(FieldTypeCode type)
    {
        // The quote is tested before the type, because a value of any type can fall back to the
        // quoted form.
        if (m_pos < m_text.size() && m_text[m_pos] == u'"')
            return ReadQuoted();
        if (type == typecode::kDate || type == typecode::kDateTime) {
            if (!Expect(type == typecode::kDate ? u"DATE (" : u"DATETIME ("))
                return std::nullopt;
            // The first closing parenthesis must be the end, since a date value that contains one
            // has to be quoted. If 2004, 1, 31) OR (1 were written bare, the reader would stop
            // after 31 and find a mismatch.
            const std::size_t close = m_text.find(u')', m_pos);
            if (close == std::u16string_view::npos)
                return std::nullopt;
            std::u16string inner(m_text.substr(m_pos, close - m_pos));
            m_pos = close + 1;
            return inner;
        }
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && IsBareCharacter(m_text[m_pos]))
            ++m_pos;
        // An empty bare literal counts as missing: outside dates, the empty value is written as
        // two quotes.
        if (m_pos == start)
            return std::nullopt;
        return std::u16string(m_text.substr(start, m_pos - start));
    }

private:
    // Blanks, commas, quotes and brackets end a bare literal. An unquoted 5 OR 1=1 would therefore
    // decode to 5 and differ from its value.
    static bool IsBareCharacter(char16_t c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
               c == u':' || c == u'+' || c == u'-' || c == u'_';
    }

    // Takes a doubled quote as one character and a single quote as the end. For "a""b" it collects
    // a, then one quote, then b, and stops just after the last quote.
    std::optional<std::u16string> ReadQuoted()
    {
        std::u16string decoded;
        ++m_pos;
        while (m_pos < m_text.size()) {
            const char16_t c = m_text[m_pos++];
            if (c != u'"') {
                decoded += c;
                continue;
            }
            if (m_pos < m_text.size() && m_text[m_pos] == u'"') {
                decoded += u'"';
                ++m_pos;
                continue;
            }
            return decoded;
        }
        return std::nullopt;  // never closed
    }

    std::u16string_view m_text;
    std::size_t m_pos = 0;
};

struct Check {
    bool ok;
    std::string why;
};

bool IsNumberType(FieldTypeCode type)
{
    // Relies on the number types having adjacent codes, from kInt8s up to kNumber.
    return type >= typecode::kInt8s && type <= typecode::kNumber;
}

// A number in the user's locale ("1,234.50") is written plain: the literal
// must then be the same number.
bool IsTheLocaleNumber(FieldTypeCode type, std::u16string_view value, const std::u16string& literal)
{
    const std::optional<double> number = platform::ParseLocaleNumber(value);
    if (!IsNumberType(type) || !number)
        return false;
    const std::string digits = Utf8(literal);
    double written = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), written);
    // The whole literal must be consumed, so 1234.5 followed by anything else is refused.
    // Comparing doubles lets 1234.5 and 1234.50 both stand for 1,234.50.
    return error == std::errc() && end == digits.data() + digits.size() && written == *number;
}

// Reads one literal and compares it with the value, moving the reader past it even when the
// comparison fails.
Check ReadValue(LiteralReader& reader, FieldTypeCode type, std::u16string_view value)
{
    const std::optional<std::u16string> decoded = reader.ReadLiteral(type);
    const std::u16string expected = ExpectedValue(type, value);
    if (!decoded)
        return {false, "no literal for <" + Utf8(value) + ">"};
    if (*decoded != expected && !IsTheLocaleNumber(type, value, *decoded))
        return {false, "literal <" + Utf8(*decoded) + "> for value <" + Utf8(value) + ">"};
    return {true, ""};
}

// Reads one clause in the order it is written. The range must have a field and an operation other
// than 0, since other ranges write no clause to read.
Check ReadClause(LiteralReader& reader, const FieldRange& range)
{
    const OperationCode op = range.Operation();
    const FieldTypeCode type = range.Field()->Type();
    if (IsNegated(op) && !reader.Expect(u"NOT ( "))
        return {false, "negation"};
    if (!reader.Expect(u"{") || !reader.Expect(range.Field()->Name()) || !reader.Expect(u"}"))
        return {false, "field reference"};
    if (!reader.Expect(OperatorOf(op)))
        return {false, "operator"};
    // Stays ok for codes 11 and 12, whose clause ends after the field.
    Check check{true, ""};
    if (op >= 1 && op <= 6) {
        // The range may have been given no values at all. The check then needs ValueTextAt to
        // yield the empty text, which is also what the literal must decode to.
        check = ReadValue(reader, type, range.ValueTextAt(0));
    } else if (op == 7 || op == 8) {
        check = ReadValue(reader, type, range.ValueTextAt(0));
        // A value may itself contain TO between blanks. That does no harm, as the separator is
        // looked for only after the first literal has been read to its end.
        if (check.ok && !reader.Expect(u" TO "))
            return {false, "TO"};
        if (check.ok)
            check = ReadValue(reader, type, range.ValueTextAt(1));
    } else if (op == 9 || op == 10 || (op >= 13 && op <= 16)) {
        if (!reader.Expect(u" [ "))
            return {false, "list opening"};
        // An empty list skips the loop, and the closing bracket must follow the opening one
        // directly. The loop stops at the first bad entry, so its reason is the one reported.
        for (std::int32_t i = 0; check.ok && i < range.ValueCount(); ++i) {
            if (i > 0 && !reader.Expect(u","))
                return {false, "list separator"};
            check = ReadValue(reader, type, range.ValueTextAt(i));
        }
        if (check.ok && !reader.Expect(u" ] "))
            return {false, "list closing"};
    } else if (op == 17) {
        check = ReadValue(reader, type, range.ValueTextAt(0));  // only string fields get op 17 here
    }
    if (check.ok && IsNegated(op) && !reader.Expect(u" )"))
        return {false, "negation closing"};
    return check;
}

TEST(SelectionTextPropertyTest, EveryLiteralEndsWhereItShould)
{
    // Must be in force while the text is built and while it is checked, because both sides read
    // amounts by the user's locale.
    platform::ScopedUserLocale locale("en_US");
    // The fixed seed repeats the same run, but the standard leaves the distributions to the
    // library, so another standard library may draw other values.
    std::mt19937 random(20240131);
    // The ranges only point at these fields, so the fields outlive every round. Holding them by
    // unique_ptr keeps their addresses steady while the vector grows.
    std::vector<std::unique_ptr<FieldDefinition>> fields;
    for (std::size_t i = 0; i < std::size(kTypes); ++i) {
        fields.push_back(std::make_unique<FieldDefinition>());
        // Names the fields F0 to F9. One digit is enough for the ten types listed.
        fields.back()->SetName(u"F" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
        fields.back()->SetType(kTypes[i]);
    }
    std::uniform_int_distribution<std::size_t> pickField(0, fields.size() - 1);
    std::uniform_int_distribution<int> pickOp(0, 18);
    std::uniform_int_distribution<int> pickCount(0, 4);
    std::uniform_int_distribution<int> pickRanges(1, 6);

    int clausesSeen = 0;
    for (int round = 0; round < 3000; ++round) {
        RangeInfo ranges;
        std::vector<const FieldRange*> constraining;
        const int rangeCount = pickRanges(random);
        for (int r = 0; r < rangeCount; ++r) {
            FieldDefinition* field = fields[pickField(random)].get();
            OperationCode op = pickOp(random);
            // Formula text is the job of an expression, except on a string field.
            if (op == opcode::kExpression && field->Type() != typecode::kString)
                op = opcode::kEqual;
            // Must come after the expression check above, which reads the type through the field
            // pointer.
            if (op == 18)
                field = nullptr;  // a range that lost its field
            auto* range = new FieldRange(field, op == 18 ? opcode::kEqual : op, kFalse16, kFalse16);
            const int values = pickCount(random);
            for (int v = 0; v < values; ++v)
                range->AddValue(RandomValue(random));
            ranges.Add(range);
            // States which ranges must show up in the text. If none qualifies, the loop below does
            // not run and the text has to be empty.
            if (range->Field() != nullptr && range->Operation() != opcode::kAnyChange)
                constraining.push_back(range);
        }

        const std::u16string text = BuildSelectionText(ranges, 0);
        LiteralReader reader(text);
        for (std::size_t k = 0; k < constraining.size(); ++k) {
            ASSERT_TRUE(k == 0 || reader.Expect(u" AND "))
                << "clause " << k << " at " << reader.Position() << " of " << Utf8(text);
            const Check check = ReadClause(reader, *constraining[k]);
            ASSERT_TRUE(check.ok) << check.why << " in clause " << k << " at " << reader.Position() << " of "
                                  << Utf8(text);
            ++clausesSeen;
        }
        // Catches a clause too many, which the loop alone would not notice.
        ASSERT_TRUE(reader.AtEnd()) << "text goes on after the last clause: " << Utf8(text);
    }
    // Keeps the test from passing on nearly empty input. About 3000 times 3.5 ranges are drawn and
    // 17 of 19 codes give a clause, so some 9400 clauses are to be expected.
    EXPECT_GT(clausesSeen, 5000);
}

}  // namespace
}  // namespace movrel
