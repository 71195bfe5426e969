// The five functions of the locale library as the component calls them.
// The component reaches the library only through CurrentLocaleLibrary(), so
// that tests can put a recording fake in its place (ScopedLocaleLibrary).
#pragma once

#include "language/tqlocale/tqlocale.h"

#include <cstdint>

namespace movrel::locale {

class LocaleLibrary {
public:
    virtual ~LocaleLibrary() = default;
    virtual uint32_t GetDefaultLanguage() = 0;
    virtual const char16_t* GetFileTag(uint32_t language) = 0;
    virtual TqlResourceSet* OpenResourceModules(const TqlModule* instance, const char16_t* hint,
                                                const char16_t* pattern, int32_t flags) = 0;
    virtual const TqlModule* GetResourceModule(TqlResourceSet* set, uint32_t language) = 0;
    virtual void CloseResourceModules(TqlResourceSet* set) = 0;
};

// The real library, tqlocale-1-0.
LocaleLibrary& SystemLocaleLibrary();

// The library the language steps use: the real one unless a test replaced it.
LocaleLibrary& CurrentLocaleLibrary();

// Puts library in place of the current one for the life of the object.
class ScopedLocaleLibrary {
public:
    explicit ScopedLocaleLibrary(LocaleLibrary& library);
    ~ScopedLocaleLibrary();
    ScopedLocaleLibrary(const ScopedLocaleLibrary&) = delete;
    ScopedLocaleLibrary& operator=(const ScopedLocaleLibrary&) = delete;

private:
    LocaleLibrary* m_previous;
};

}  // namespace movrel::locale
