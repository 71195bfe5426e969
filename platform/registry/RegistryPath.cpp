#include "RegistryPath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace movrel::platform {
namespace {

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeDirectory()
{
    std::string home = EnvironmentValue("HOME");
    if (!home.empty())
        return home;
    // Services started without HOME still have an entry in the user database.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

}  // namespace

std::string RegistryFilePath()
{
    std::string explicitPath = EnvironmentValue(kRegistryPathVariable);
    if (!explicitPath.empty())
        return explicitPath;

    // The XDG rules say that a relative XDG_DATA_HOME is invalid and ignored.
    std::string dataHome = EnvironmentValue("XDG_DATA_HOME");
    if (dataHome.empty() || dataHome.front() != '/') {
        std::string home = HomeDirectory();
        if (home.empty())
            return {};
        dataHome = home + "/.local/share";
    }
    return dataHome + "/movrel/registry.json";
}

}  // namespace movrel::platform
