// How the pieces of a description appear in type information: its types as
// TYPEDESC chains, its UTF-8 texts as UTF-16 ones.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/TypeInfo.h"
#include "platform/typelib/TypeLibrary.h"

namespace movrel::typelib {

// The type tag of a scalar type name ("long" is VT_I4, "void" VT_VOID);
// nothing for any other name.
std::optional<VARTYPE> ScalarTypeTag(std::string_view name);
// The name of a scalar type tag; empty for any other tag.
std::string_view ScalarTypeName(VARTYPE tag);

// How many TYPEDESC nodes type needs beyond the first: one per VT_PTR
// level. A pointer to IDispatch or IUnknown is the tag VT_DISPATCH or
// VT_UNKNOWN itself, as in every automation type library.
std::size_t PointedNodeCount(const TypeName& type);

// Fills target with type. The nodes the pointers point to are taken from
// `nodes`, which advances past them; userDefined gives the handle of an
// enumeration or interface of the library.
void FillTypeDesc(const TypeName& type, const std::function<HREFTYPE(const std::string&)>& userDefined,
                  TYPEDESC& target, TYPEDESC*& nodes);

// The UTF-16 form of a name or string of a description. The parser and the
// reader of type information let only valid UTF-8 into one, so the empty
// text a malformed one would give is never seen.
std::u16string WidenUtf8(std::string_view text);

}  // namespace movrel::typelib
