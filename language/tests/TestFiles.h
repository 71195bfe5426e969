// File-system, environment and thread helpers of the locale tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace movrel::locale::testing {

// A fresh private directory under /tmp, removed with its contents.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

void MakeDirectory(const std::string& path, unsigned mode = 0700);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, unsigned mode = 0600);
void Chmod(const std::string& path, unsigned mode);
void Symlink(const std::string& target, const std::string& link);
std::vector<uint8_t> ReadFile(const std::string& path);
bool Exists(const std::string& path);

// Runs work on two threads that start it at the same moment, and waits for both.
void RunOnTwoThreadsAtOnce(const std::function<void()>& work);

// Sets (or with nothing, unsets) an environment variable for its life.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, std::optional<std::string> value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

// The built module files of the build tree.
std::vector<uint8_t> BuiltModule(const std::string& tag);
std::string BuiltModuleDirectory();

}  // namespace movrel::locale::testing
