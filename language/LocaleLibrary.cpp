#include "language/LocaleLibrary.h"

#include "language/NeverDestroyed.h"

#include <atomic>
#include <type_traits>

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

// The close at module exit reaches the library through this pointer, so it
// must outlive every other object of static storage duration: it has no
// destructor to run.
static_assert(std::is_trivially_destructible_v<std::atomic<LocaleLibrary*>>);

std::atomic<LocaleLibrary*>& Current()
{
    static std::atomic<LocaleLibrary*> current{&SystemLocaleLibrary()};
    return current;
}

}  // namespace

LocaleLibrary& SystemLocaleLibrary()
{
    // Never destroyed: the close at module exit may call it after the
    // objects made on first use are gone.
    static NeverDestroyed<SystemLibrary> library;
    return library.Get();
}

LocaleLibrary& CurrentLocaleLibrary()
{
    return *Current().load();
}

ScopedLocaleLibrary::ScopedLocaleLibrary(LocaleLibrary& library) : m_previous(Current().exchange(&library)) {}

ScopedLocaleLibrary::~ScopedLocaleLibrary()
{
    Current().store(m_previous);
}

}  // namespace movrel::locale
