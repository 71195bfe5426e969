// How the types of a type library description travel in automation calls.
#pragma once

#include <optional>

#include "platform/com/Variant.h"
#include "platform/typelib/TypeLibrary.h"

namespace movrel::typelib {

// The VARIANT type of a value of `type` passed in (an [in] parameter, a
// result of a dispatch member, a property): VT_I2 for short, VT_I4 for long
// and enumerations, VT_DISPATCH for pointers to IDispatch and interfaces
// derived from it, VT_VARIANT for VARIANT, and so on; VT_EMPTY for void.
// Nothing for a type the library does not know or a wrong pointer count.
std::optional<VARTYPE> InTypeOf(const TypeLibrary& library, const TypeName& type);

// The same for an [out] parameter: the type it points to.
std::optional<VARTYPE> OutTypeOf(const TypeLibrary& library, const TypeName& type);

}  // namespace movrel::typelib
