// The component's own type library, MOVRELLib 12.0, compiled into the code
// from resources/typelib/MOVRELLib.typelib.
#pragma once

#include <string_view>

#include "platform/typelib/TypeLibrary.h"

namespace movrel::typelib {

// The description text as it stands in the data file.
std::string_view MovrelTypeLibraryText();

// The parsed library, read once on first use. The text is the one the
// build embedded, and the tests parse it and hold automation/MovrelIdentifiers.h
// against it, so a failure here means the program was built wrongly: it
// throws std::logic_error.
const TypeLibrary& MovrelTypeLibrary();

}  // namespace movrel::typelib
