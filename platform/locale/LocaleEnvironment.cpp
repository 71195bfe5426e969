// Which locale is in force: a pinned one, else the POSIX environment.

#include <cstdlib>
#include <mutex>

#include "platform/locale/UserLocale.h"

namespace movrel::platform {
namespace {

// Guards PinnedName. Both are built on first use, so that callers running during static
// initialisation find them ready.
std::mutex& PinMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<std::string>& PinnedName()
{
    static std::optional<std::string> name;
    return name;
}

const char* CategoryVariable(LocaleCategory category)
{
    switch (category) {
    case LocaleCategory::Numeric:
        return "LC_NUMERIC";
    case LocaleCategory::Monetary:
        return "LC_MONETARY";
    case LocaleCategory::Time:
        return "LC_TIME";
    }
    return "LC_NUMERIC";
}

// A variable set to nothing counts as unset, so UserLocaleName goes on to the next one.
const char* NonEmptyVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// "de_DE.UTF-8@euro" -> "de_DE"; "POSIX", "C.UTF-8" and the like -> "C".
std::string NormalisedName(std::string_view name)
{
    // Without a dot or at sign, end is npos and substr keeps the whole name.
    const std::size_t end = name.find_first_of(".@");
    std::string base(name.substr(0, end));
    if (base.empty() || base == "C" || base == "POSIX")
        return "C";
    return base;
}

}  // namespace

std::string UserLocaleName(LocaleCategory category)
{
    {
        std::lock_guard<std::mutex> lock(PinMutex());
        // The name is copied while the lock is held, as another thread may change the pin right
        // after.
        if (PinnedName())
            return *PinnedName();
    }
    const char* value = NonEmptyVariable("LC_ALL");
    if (value == nullptr)
        value = NonEmptyVariable(CategoryVariable(category));
    if (value == nullptr)
        value = NonEmptyVariable("LANG");
    return NormalisedName(value != nullptr ? value : "C");
}

ScopedUserLocale::ScopedUserLocale(std::string_view name)
{
    std::lock_guard<std::mutex> lock(PinMutex());
    // The destructor puts this value back, so nested scopes must end in the reverse order of their
    // making. An empty name pins "C" and does not bring back the environment.
    previous_ = PinnedName();
    PinnedName() = NormalisedName(name);
}

ScopedUserLocale::~ScopedUserLocale()
{
    std::lock_guard<std::mutex> lock(PinMutex());
    PinnedName() = previous_;
}

}  // namespace movrel::platform
