// The conversions between automation values and the stored browse values of
// a field, by the field's internal type code:
//
//   code          accepted VARIANTs                stored as          read back as
//   0, 1          VT_I2, VT_I4 (also by ref.)     low 8 bits         VT_I2, sign- / zero-extended
//   2, 3          VT_I2, VT_I4 (also by ref.)     low 16 bits        VT_I2 of the 16 bits
//   4, 5          VT_I2, VT_I4 (also by ref.)     32 bits            VT_I4
//   6, 7          VT_R4, VT_R8 (also by ref.)     double             VT_R8
//   9             VT_DATE by value                day number         VT_DATE at midnight
//   15            VT_DATE by value                day + seconds      VT_DATE to the second
//   11            VT_BSTR (also by ref.)          first size chars   VT_BSTR
//   any other     nothing                         -                  VT_EMPTY
//
// Nothing is coerced: an integer is no number, a number no integer, only a
// string fits a string field. A date the platform cannot read is stored as
// the null date. A by-reference VARIANT with a null pointer is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/BrowseValueBlock.h"
#include "model/ValueTypes.h"
#include "platform/com/OwnedVariant.h"

namespace movrel {

// The block that value gives for a field of this type and size, or nothing
// when the field's type does not accept it. A string field of negative size
// stores the empty text. std::bad_alloc when memory runs out.
std::optional<BrowseValueBlock> BlockFromVariant(FieldTypeCode type, std::int32_t sizeInBytes, const VARIANT& value);

// The automation value of block read as a value of the field's current type:
// VT_EMPTY for a block stored under another type, for a type without values
// and for a date the platform cannot express (the null date among them).
// std::bad_alloc when memory runs out.
com::OwnedVariant VariantFromBlock(FieldTypeCode type, const BrowseValueBlock& block);

// The text of a string VARIANT, by value or by reference (a null string is
// empty); nothing for any other VARIANT and for a null reference.
std::optional<std::u16string_view> TextOfVariant(const VARIANT& value);

}  // namespace movrel
