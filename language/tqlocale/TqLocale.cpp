// The five exported functions. No exception leaves the library: a failure
// answers what the function documents for unusable input.
#include "language/tqlocale/tqlocale.h"

#include "language/tqlocale/LanguageTable.h"
#include "language/tqlocale/ResourceModuleSet.h"

#include <cstdlib>
#include <cstring>

using movrel::tqlocale::ResourceModuleSet;

namespace {

// The text belongs to the environment, so it must be used before the variable is changed.
const char* FirstLocaleVariable()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to "" counts as unset, and the next one is tried.
        if (value && *value)
            return value;
    }
    return nullptr;
}

}  // namespace

extern "C" {

uint32_t LocaleGetDefaultLanguage(void)
{
    const char* locale = FirstLocaleVariable();
    // The "C." prefix covers forms with an encoding, such as "C.UTF-8".
    if (!locale || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0 ||
        std::strncmp(locale, "C.", 2) == 0)
        return movrel::tqlocale::kEnglishUnitedStates;
    uint16_t language = movrel::tqlocale::LanguageFromLocaleName(locale);
    return language ? language : movrel::tqlocale::kEnglishUnitedStates;
}

const char16_t* LocaleGetFileTag(uint32_t language)
{
    // The high bits are dropped, so 0x00010407 is looked up as 0x0407.
    return movrel::tqlocale::FileTagOfLanguage(static_cast<uint16_t>(language & 0xFFFFu));
}

TqlResourceSet* LocaleOpenResourceModules(const TqlModule* instance, const char16_t* hint, const char16_t* pattern,
                                          int32_t flags)
{
    try {
        // release passes ownership to the caller, who gives it back through
        // LocaleCloseResourceModules. Refused arguments arrive as an empty pointer and leave as
        // null.
        return ResourceModuleSet::Open(instance, hint, pattern, flags).release();
    } catch (...) {
        return nullptr;
    }
}

const TqlModule* LocaleGetResourceModule(TqlResourceSet* set, uint32_t language)
{
    if (!set)
        return nullptr;
    // The downcast holds because sets given out by this library are created by
    // ResourceModuleSet::Open.
    auto* modules = static_cast<ResourceModuleSet*>(set);
    try {
        return modules->ModuleFor(static_cast<uint16_t>(language & 0xFFFFu));
    } catch (...) {
        // Out of memory while reading a module: the component's own
        // resources stay usable.
        return modules->Instance();
    }
}

void LocaleCloseResourceModules(TqlResourceSet* set)
{
    // The virtual destructor of TqlResourceSet frees the whole derived set with its modules;
    // deleting null does nothing.
    delete set;
}

}  // extern "C"
