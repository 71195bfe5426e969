/*
 * Sets up files, directories, environment variables and racing threads for the locale tests.
 * File-system setup steps that fail throw std::runtime_error, so a test stops at the broken step.
 * TemporaryDirectory and ScopedEnvironment undo their work in their destructors, in reverse order
 * of declaration within a test.
 */
#include "TestFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace movrel::locale::testing {

TemporaryDirectory::TemporaryDirectory()
{
    char pattern[] = "/tmp/movrel-locale-test-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern must be a writable array and holds the real
    // name afterwards.
    if (!::mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TemporaryDirectory::~TemporaryDirectory()
{
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void MakeDirectory(const std::string& path, unsigned mode)
{
    if (::mkdir(path.c_str(), 0700) != 0)
        throw std::runtime_error("mkdir " + path);
    // The umask can strip bits from mkdir's mode but not from chmod's, so the exact mode is set
    // here.
    Chmod(path, mode);
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, unsigned mode)
{
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("write " + path);
    }
    Chmod(path, mode);
}

void Chmod(const std::string& path, unsigned mode)
{
    if (::chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("chmod " + path);
}

void Symlink(const std::string& target, const std::string& link)
{
    if (::symlink(target.c_str(), link.c_str()) != 0)
        throw std::runtime_error("symlink " + link);
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, which BuiltModule turns into an
    // exception.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool Exists(const std::string& path)
{
    struct stat status;
    // lstat looks at a link itself, so a dangling symbolic link counts as existing.
    return ::lstat(path.c_str(), &status) == 0;
}

ScopedEnvironment::ScopedEnvironment(std::string name, std::optional<std::string> value) : m_name(std::move(name))
{
    // The old value is copied before setenv, which may invalidate the pointer from getenv.
    if (const char* previous = std::getenv(m_name.c_str()))
        m_previous = previous;
    if (value)
        ::setenv(m_name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_previous)
        ::setenv(m_name.c_str(), m_previous->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

std::string BuiltModuleDirectory()
{
    return MOVREL_TEST_MODULE_DIR;
}

std::vector<uint8_t> BuiltModule(const std::string& tag)
{
    std::vector<uint8_t> bytes = ReadFile(BuiltModuleDirectory() + "/Movrel_res_" + tag + ".ocx");
    if (bytes.empty())
        throw std::runtime_error("module " + tag + " not built");
    return bytes;
}

void RunOnTwoThreadsAtOnce(const std::function<void()>& work)
{
    std::atomic<int> ready{0};
    const auto start = [&] {
        ++ready;
        // Each thread spins until both have arrived, so neither finishes work before the other has
        // started.
        while (ready < 2) {
        }
        work();
    };
    std::thread first(start), second(start);
    first.join();
    second.join();
}

}  // namespace movrel::locale::testing
