// Reading a selection text that the component wrote back into conditions,
// so that a report that kept only its formula can reopen the dialog on it.
#pragma once

#include "hostapi/Condition.h"
#include "hostapi/Export.h"
#include "hostapi/Field.h"

#include <QList>
#include <QStringView>

namespace movrel {

// The conditions of text, in either form (field names in braces, or bare),
// read with the fields' names and types: a literal is read by the rule its
// field's type is written with. The empty text is the empty selection.
//
// Only what the component writes is read, exactly: its separators and
// blanks, its literals, the fields given. Anything else throws FormulaError
// with the position and the reason; nothing is guessed. In particular:
//  - a field written alone (the period operations, an expression without
//    text, an operation the component does not know) does not say its
//    operation and is refused;
//  - an expression on a field of another type than string is formula text
//    written as it is: it is read only as the last condition of the text,
//    up to its end, and only when no " AND " follows that could start
//    another condition; a text that reads as a comparison is read as one;
//  - a text that fits two fields (names that are prefixes of each other's
//    references) is refused;
//  - a text that reads in both forms is read in the formula form.
// Values come back as the texts the conditions held (QStrings).
MOVREL_HOSTAPI_API QList<Condition> parseFormula(QStringView text, const QList<Field>& fields);

}  // namespace movrel
