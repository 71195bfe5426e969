/*
 * Gives callers one replaceable access point to the locale functions. An atomic pointer names the
 * library in use and starts at the system instance, which forwards its calls to the Locale
 * functions. A ScopedLocaleLibrary swaps in another library and puts the previous one back when
 * destroyed.
 */
#include "locale/LocaleLibrary.h"

#include <atomic>

namespace movrel::locale {

namespace {

class SystemLibrary final : public LocaleLibrary {
public:
    uint32_t GetDefaultLanguage() override { return LocaleGetDefaultLanguage(); }
    const char16_t* GetFileTag(uint32_t language) override { return LocaleGetFileTag(language); }
    TqlResourceSet* OpenResourceModules(const TqlModule* instance, const char16_t* hint, const char16_t* pattern,
                                        int32_t flags) override
    {
        return LocaleOpenResourceModules(instance, hint, pattern, flags);
    }
    const TqlModule* GetResourceModule(TqlResourceSet* set, uint32_t language) override
    {
        return LocaleGetResourceModule(set, language);
    }
    void CloseResourceModules(TqlResourceSet* set) override { LocaleCloseResourceModules(set); }
};

std::atomic<LocaleLibrary*>& Current()
{
    // Being function-local, the pointer is set up on first use, after the system library it refers
    // to.
    static std::atomic<LocaleLibrary*> current{&SystemLocaleLibrary()};
    return current;
}

}  // namespace

LocaleLibrary& SystemLocaleLibrary()
{
    static SystemLibrary library;
    return library;
}

LocaleLibrary& CurrentLocaleLibrary() { return *Current().load(); }

// Only the address is kept, so library must outlive the scope; nested scopes must end in reverse
// order, since each restores the pointer it found.
ScopedLocaleLibrary::ScopedLocaleLibrary(LocaleLibrary& library) : m_previous(Current().exchange(&library)) {}

ScopedLocaleLibrary::~ScopedLocaleLibrary() { Current().store(m_previous); }

}  // namespace movrel::locale
