// Reads a type library back from its type information: what a script host
// or a tool sees through ITypeLib and ITypeInfo, in the form the IDL writer
// prints. Flags come in a fixed order per kind of entry (the order in which
// the description's format lists them); a dispatch interface's properties
// come before its methods, as the IDL shows them.
#pragma once

#include "platform/com/TypeInfo.h"
#include "platform/typelib/TypeLibrary.h"

namespace movrel::typelib {

// std::runtime_error naming the call that failed or the type that no
// description can hold.
TypeLibrary ReadTypeLibrary(ITypeLib& library);

}  // namespace movrel::typelib
