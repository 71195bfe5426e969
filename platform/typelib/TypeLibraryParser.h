// Reads the text form of a type library description (the format is
// described at the top of resources/typelib/MOVRELLib.typelib) and checks it
// as a whole: every type resolves, identifiers are unique, dual interfaces
// return HRESULTs with the result as the last [out, retval] parameter, and
// each member identifier names one method or one property.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/typelib/TypeLibrary.h"

namespace movrel::typelib {

struct ParseResult {
    std::optional<TypeLibrary> library;
    std::string error;  // "line N: what is wrong" when library is empty
};

ParseResult ParseTypeLibrary(std::string_view text);

}  // namespace movrel::typelib
