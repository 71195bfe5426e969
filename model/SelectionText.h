#pragma once
// The selection text: one clause a constraining range, joined with " AND ".
// The formula form writes field names in braces, the SQL form bare; nothing
// else differs. Value texts become literals of their field's type, and no
// value text can change the structure of the text: a value that does not
// pass its type's rule is written as a string literal with its double quotes
// doubled.
//
// Literal rules by internal type code (ValueTypes.h):
//   string (11)            "text" with every " doubled
//   date (9)               DATE (text)      } when text holds none of ( ) " ' `
//   date-time (15)         DATETIME (text)  } { } [ ] ; line breaks, -- // /* */
//                          but the user's short date ("1/31/2004" in en_US) as
//                          DATE (2004, 1, 31), and the short date with the time
//                          ("1/31/2004 2:05:09 PM", or the date alone for
//                          midnight) as DATETIME (2004, 1, 31, 14, 5, 9); a
//                          text of numbers and commas ("2004, 1, 31") is
//                          never read as a short date
//   currency (7)           the locale parse of text written with six decimals
//                          and "." ("1234.500000"); text that does not parse is
//                          written bare only when it is a plain number
//   integers, number (0-6) bare when a plain number: sign? digits (. digits?)?
//                          or sign? . digits, then optionally e/E sign? digits;
//                          else a number in the user's numeric locale
//                          ("1,234.50" in en_US, "1.234,5" in de_DE) written
//                          plain and shortest (1234.5)
//   every other type       bare when one plain token of ASCII letters, digits,
//                          . : + - _ holding no "--"
//   and "text" (doubled quotes) whenever the rule is not met.
//
// The readings in the user's locale are those of the texts the dialog shows
// for browse values (DisplayText.h), so a picked value gives the literal of
// the value itself.
//
// An expression value (the value of operation 17) is formula text and is
// written unchanged, except on a string field, where it is quoted like every
// string. A value text ends at its first zero unit.
//
// Open cases:
//  - a range with fewer values than its operation uses: each missing value is
//    the empty text, written as the literal of its type (so "" or DATE ());
//  - a range without a field (or a null entry) is left out like a range of
//    operation 0: it writes nothing and is no clause.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/RangeInfo.h"
#include "model/ValueTypes.h"

namespace movrel {

enum class LiteralUse {
    Comparison,  // a value compared with, or listed
    Expression,  // the formula text of operation 17
};

std::u16string FormatValueLiteral(FieldTypeCode type, std::u16string_view value,
                                  LiteralUse use = LiteralUse::Comparison);
void AppendValueLiteral(std::u16string& out, FieldTypeCode type, std::u16string_view value, LiteralUse use);

// Empties text and writes the selection text of ranges into it. Any non-zero
// value of the low 16 bits of useSqlFormat selects the SQL form. The user's
// locale is looked up once per text, at the first value that needs it, and
// reads every value of that text.
void BuildSelectionText(const RangeInfo& ranges, std::int32_t useSqlFormat, std::u16string& text);
std::u16string BuildSelectionText(const RangeInfo& ranges, std::int32_t useSqlFormat);

}  // namespace movrel
