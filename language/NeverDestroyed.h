// Storage for an object that is made on first use and never destroyed.
//
// The module's exit processing closes the resource-module set from the
// destructor of an object of static storage duration. Objects of static
// storage duration are destroyed in the reverse order of their construction,
// so anything the close reaches that was made on first use (after the exit
// object) would already be gone when the close runs. What the close uses is
// therefore held here: the object lives in static storage (no heap block that
// an unloaded module could lose), its destructor never runs, and the close
// itself empties whatever the object owns on the heap, so that unloading the
// module leaks nothing.
#pragma once

#include <new>
#include <type_traits>
#include <utility>

namespace movrel::locale {

template <class T>
class NeverDestroyed {
public:
    template <class... Arguments>
    explicit NeverDestroyed(Arguments&&... arguments)
    {
        ::new (static_cast<void*>(m_storage)) T(std::forward<Arguments>(arguments)...);
    }
    NeverDestroyed(const NeverDestroyed&) = delete;
    NeverDestroyed& operator=(const NeverDestroyed&) = delete;

    T& Get() { return *std::launder(reinterpret_cast<T*>(m_storage)); }

private:
    alignas(T) unsigned char m_storage[sizeof(T)];
};

static_assert(std::is_trivially_destructible_v<NeverDestroyed<int>>);

}  // namespace movrel::locale
