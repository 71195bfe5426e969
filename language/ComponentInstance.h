// The handle that stands for the component's own module when it talks to
// the locale library: its base name "Movrel" (what "%M" in the module file
// pattern stands for) and the directory of the file the component was
// loaded from, where the library looks for resource modules beside it.
#pragma once

#include "language/tqlocale/tqlocale.h"

namespace movrel::locale {

inline constexpr char16_t kComponentBaseName[] = u"Movrel";

// The instance handle the language steps pass: the component's own unless a
// test put another in its place.
const TqlModule* ComponentModuleInstance();

// The handle of the file this code was linked into (libmovrel, or a test).
const TqlModule* OwnComponentModuleInstance();

// Makes the language steps pass instance for the life of the object.
class ScopedComponentInstance {
public:
    explicit ScopedComponentInstance(const TqlModule* instance);
    ~ScopedComponentInstance();
    ScopedComponentInstance(const ScopedComponentInstance&) = delete;
    ScopedComponentInstance& operator=(const ScopedComponentInstance&) = delete;

private:
    const TqlModule* m_previous;
};

}  // namespace movrel::locale
