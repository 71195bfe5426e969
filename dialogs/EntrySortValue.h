// The order of a field's entries in the dialogs' sorted lists (the value
// list, Browse Data): a number, currency or date field's entries go by the
// value they stand for (5, 9, 10, 100; 1/10/2004 before 1/1/2005), read as the
// selection text reads them, so that the list shows the order the condition
// means. Entries that do not read as a value, and every other type's entries,
// go by collation after them.
#pragma once

#include "model/ValueTypes.h"
#include "platform/ui/ListBox.h"

namespace movrel {

// For the number types: the plain number ("-7", "2.5", "1e3"), else the
// number in the user's numeric locale ("1,234.50" in en_US). For currency:
// the amount in the user's locale, else the plain number. For dates and
// date-times: "y, m, d" (with ", h, mi, s"), else the user's short date (with
// the time), as days with the time of day as the fraction. None (collation
// alone) for every other type. The user's locale is looked up once, here.
ui::ListBox::SortValue EntrySortValue(FieldTypeCode type);

}  // namespace movrel
