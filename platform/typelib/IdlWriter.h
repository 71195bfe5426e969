// Prints a type library description as IDL, for host developers who want
// the interfaces in the form their tools read.
#pragma once

#include <string>

#include "platform/typelib/TypeLibrary.h"

namespace movrel::typelib {

// The library block with every entry in the library's order, except that
// the enumerations come first (IDL wants a type defined before its use) and
// that every interface is declared ahead, for the same reason.
std::string WriteIdl(const TypeLibrary& library);

}  // namespace movrel::typelib
