/*
 * Parses the description text into a function-local static, so concurrent first callers share one
 * parse and a throw leaves the next call to try again.
 */
#include "platform/typelib/MovrelTypeLibrary.h"

#include <stdexcept>

#include "platform/typelib/TypeLibraryParser.h"

namespace movrel::typelib {

const TypeLibrary& MovrelTypeLibrary()
{
    static const TypeLibrary library = [] {
        ParseResult parsed = ParseTypeLibrary(MovrelTypeLibraryText());
        if (!parsed.library)
            throw std::logic_error("built-in type library: " + parsed.error);
        return std::move(*parsed.library);
    }();
    return library;
}

}  // namespace movrel::typelib
