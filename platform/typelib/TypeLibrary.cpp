/*
 * Name lookups over a description: flags, entries, and whether an interface chain leads to
 * IDispatch. Matching is exact and case-sensitive.
 */
#include "platform/typelib/TypeLibrary.h"

#include <algorithm>

namespace movrel::typelib {

bool Entry::HasFlag(std::string_view flag) const
{
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

// The first entry wins when names repeat. The pointer refers into entries and is invalid once that
// vector reallocates.
const Entry* TypeLibrary::Find(std::string_view name) const
{
    for (const Entry& entry : entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

bool TypeLibrary::IsDispatchInterface(std::string_view name) const
{
    if (name == "IDispatch")
        return true;
    // Follow the base chain; the parser guarantees that bases come earlier, so
    // the walk ends.
    const Entry* entry = Find(name);
    while (entry != nullptr) {
        if (entry->kind == EntryKind::DispatchInterface)
            return true;
        if (entry->kind != EntryKind::Interface)
            return false;
        if (entry->base == "IDispatch")
            return true;
        if (entry->base == "IUnknown")
            return false;
        // A base that is not in this library gives null, which ends the walk with false.
        entry = Find(entry->base);
    }
    return false;
}

}  // namespace movrel::typelib
