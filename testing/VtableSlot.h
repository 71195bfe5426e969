// Hosts built by another compiler call our interfaces by slot number, so the
// tests read the slot of each method back from the compiler. Under the
// Itanium C++ ABI (GCC, Clang) a pointer to a virtual member function holds
// 1 + the byte offset of its slot in the vtable.
#pragma once

#include <cstddef>
#include <cstring>

namespace movrel::testing {

template <class Member>
std::ptrdiff_t SlotOf(Member member)
{
    struct Representation {
        std::ptrdiff_t pointer;
        std::ptrdiff_t adjustment;
    };
    static_assert(sizeof(Member) == sizeof(Representation), "Itanium member pointer");
    Representation r;
    std::memcpy(&r, &member, sizeof r);
    return (r.pointer - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

}  // namespace movrel::testing
