/*
 * The constructor takes a snapshot of the process-wide environment, Set changes it, and the
 * destructor writes the snapshot back, so an instance must outlive the code under test that reads
 * the variables.
 */
#pragma once
// Clears the locale variables for one test and puts the old values back.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace movrel::platform::testing {

class LocaleVariables {
public:
    LocaleVariables()
    {
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_MONETARY", "LC_TIME", "LANG"}) {
            const char* value = std::getenv(name);
            // nullopt marks a variable that was not set, which the destructor must unset again
            // rather than set to an empty string.
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(name);
        }
    }
    ~LocaleVariables()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    LocaleVariables(const LocaleVariables&) = delete;
    LocaleVariables& operator=(const LocaleVariables&) = delete;

    // Only the names saved by the constructor are put back; another name would keep its value
    // after the test.
    void Set(const char* name, const char* value) { setenv(name, value, 1); }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace movrel::platform::testing
