// A registry file of its own for a test: a fresh directory, with
// MOVREL_REGISTRY pointing into it while the object lives.
#pragma once

#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryPath.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace movrel::platform::testing {

// The environment variable belongs to the whole process, so objects whose lifetimes overlap must
// be destroyed in reverse order of creation, or the wrong value is restored.
class TemporaryRegistry {
public:
    TemporaryRegistry()
    {
        // mkdtemp needs the six trailing X characters and overwrites them in place, so afterwards
        // the string holds the name of the directory created.
        std::string pattern = (std::filesystem::temp_directory_path() / "movrel-registry-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_directory = pattern;
        m_path = m_directory + "/registry.json";
        // Copied before setenv runs, because the pointer from getenv may not survive a change of
        // the variable.
        if (const char* previous = std::getenv(kRegistryPathVariable))
            m_previous = previous;
        ::setenv(kRegistryPathVariable, m_path.c_str(), 1);
    }
    ~TemporaryRegistry()
    {
        // A variable that was unset before is removed again, not left behind as an empty value.
        if (m_previous)
            ::setenv(kRegistryPathVariable, m_previous->c_str(), 1);
        else
            ::unsetenv(kRegistryPathVariable);
        // Takes up the file system error that remove_all would otherwise throw out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_directory, ignored);
    }
    // A copy would remove the directory and reset the variable while the other object still relies
    // on them.
    TemporaryRegistry(const TemporaryRegistry&) = delete;
    TemporaryRegistry& operator=(const TemporaryRegistry&) = delete;

    const std::string& Directory() const { return m_directory; }
    const std::string& Path() const { return m_path; }
    RegistryFile File() const { return RegistryFile(m_path); }

    // Gives an empty string when the file does not exist.
    std::string Contents() const
    {
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& contents) const
    {
        // The temporary stream is flushed and closed at the end of this statement, so the next
        // read sees the full text.
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << contents;
    }
    // The document as it is on disk; fails the calling test when it does not parse.
    RegistryDocument Document() const
    {
        std::string error;
        auto document = File().Read(&error);
        if (!document)
            throw std::runtime_error("registry does not parse: " + error);
        return *document;
    }

private:
    std::string m_directory;
    std::string m_path;
    std::optional<std::string> m_previous;
};

}  // namespace movrel::platform::testing
