/*
 * Loads the registry file into a RegistryDocument and writes changed documents back by replacing
 * the file. Read goes through ReadFileBytes and ParseFile without a lock. Update creates the
 * directory if needed, takes the writer lock, reads and parses the same way, lets the caller's
 * edit change the document in memory, and hands the serialized text to ReplaceFile. The lock is
 * held until Update returns, so cleanup and rename both happen under it.
 */
#include "RegistryFile.h"

#include "RegistryFaults.h"
#include "RegistryPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace movrel::platform {
namespace {

// Far above any real registry; keeps a wrong path from filling memory.
constexpr off_t kMaximumFileSize = 64 * 1024 * 1024;
constexpr char kTemporarySuffix[] = ".tmp-";
constexpr std::size_t kTemporaryRandomLength = 6;  // the XXXXXX of mkostemp

std::string SystemError(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

void SetError(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
}

void SetNoRegistryFileError(std::string* error)
{
    SetError(error, std::string("no registry file: set ") + kRegistryPathVariable + " or HOME");
}

// Closes a descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// mkdir -p, private to the user for the directories it creates.
bool EnsureDirectory(const std::string& directory, std::string* error)
{
    struct stat info {};
    if (::stat(directory.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        SetError(error, "not a directory: " + directory);
        return false;
    }
    // For /a/b/c with only /a present, the calls go up to /a, then create /a/b and /a/b/c on the
    // way back. "/" and "." are their own parents, which ends the recursion.
    const std::string parent = DirectoryOf(directory);
    if (parent != directory && !EnsureDirectory(parent, error))
        return false;
    // EEXIST counts as success because another process may create the directory between the stat
    // above and this call.
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        SetError(error, SystemError("cannot create directory", directory));
        return false;
    }
    return true;
}

// A single write may take fewer bytes than asked, so the loop advances by what was written. On
// false, errno still holds the cause for the caller's message.
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Loads the hook once, so the pointer tested is the pointer called even if another thread removes
// the hook meanwhile. Hooks run while Update still holds the writer lock.
void CallWriteHook(RegistryWriteStage stage)
{
    if (RegistryWriteHook hook = CurrentRegistryWriteHook())
        hook(stage);
}

// Reads the whole file into *bytes. A missing file gives true with *exists false.
bool ReadFileBytes(const std::string& path, RegistryFile::Trust trust, std::string* bytes, bool* exists,
                   std::string* error)
{
    *exists = false;
    bytes->clear();
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT)
            return true;
        SetError(error, SystemError("cannot open registry file", path));
        return false;
    }
    struct stat info {};
    // The checks use the open descriptor, not the path, so they hold for the very file that is
    // read even if a writer renames a new one over the path.
    if (::fstat(fd.get(), &info) != 0) {
        SetError(error, SystemError("cannot examine registry file", path));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        SetError(error, "registry file is not a regular file: " + path);
        return false;
    }
    // Root passes as owner as well as the effective user. Mode 0644 is accepted, 0664 and 0646 are
    // not.
    if (trust == RegistryFile::Trust::OwnedByUser &&
        ((info.st_uid != ::geteuid() && info.st_uid != 0) || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)) {
        SetError(error, "registry file is not owned by this user or is writable by others: " + path);
        return false;
    }
    if (info.st_size > kMaximumFileSize) {
        SetError(error, "registry file is too large: " + path);
        return false;
    }
    *exists = true;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            SetError(error, SystemError("cannot read registry file", path));
            return false;
        }
        if (got == 0)
            return true;
        bytes->append(buffer, static_cast<std::size_t>(got));
        // Checked again while reading because the file may have grown since fstat.
        if (bytes->size() > static_cast<std::size_t>(kMaximumFileSize)) {
            SetError(error, "registry file is too large: " + path);
            return false;
        }
    }
}

// Temporary files of writers that died: safe to remove while holding the lock,
// since no other writer can be in the middle of one.
void RemoveStaleTemporaryFiles(const std::string& path)
{
    const std::string directory = DirectoryOf(path);
    const std::string prefix = BaseNameOf(path) + kTemporarySuffix;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // For a path ending in /registry the prefix is registry.tmp- with 13 characters, so only
        // names of 19 characters can match; registry.lock does not.
        if (name.size() == prefix.size() + kTemporaryRandomLength && name.compare(0, prefix.size(), prefix) == 0)
            stale.push_back(name);
    }
    // The descriptor belongs to dir, so the unlinks have to come before closedir. Names are
    // gathered first so that nothing is deleted while the directory is being read.
    const int dirFd = ::dirfd(dir);
    for (const std::string& name : stale)
        ::unlinkat(dirFd, name.c_str(), 0);
    ::closedir(dir);
}

// Writes `bytes` to a new temporary file beside `path`, syncs it and renames it
// over `path`, then syncs the directory so that the rename itself is durable.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string* error)
{
    // The temporary file lies in the same directory because rename cannot move a file between file
    // systems. mkostemp fills in the X characters in place, so the string then holds the real
    // name.
    std::string temporary = path + kTemporarySuffix + std::string(kTemporaryRandomLength, 'X');
    // mkostemp creates the file with O_EXCL: an existing name, a symbolic link
    // included, is never opened.
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.valid()) {
        SetError(error, SystemError("cannot create temporary file beside", path));
        return false;
    }
    // The message is built first because unlink could change errno.
    auto fail = [&](const std::string& what) {
        SetError(error, SystemError(what, temporary));
        ::unlink(temporary.c_str());
        return false;
    };
    if (::fchmod(fd.get(), 0600) != 0)
        return fail("cannot set the mode of");
    const std::size_t half = bytes.size() / 2;
    if (!WriteAll(fd.get(), bytes.data(), half))
        return fail("cannot write");
    CallWriteHook(RegistryWriteStage::TemporaryFilePartlyWritten);
    if (!WriteAll(fd.get(), bytes.data() + half, bytes.size() - half))
        return fail("cannot write");
    // The data must reach the disk before the rename; otherwise a crash could leave the registry's
    // name on a file with missing contents.
    if (::fsync(fd.get()) != 0)
        return fail("cannot sync");
    // release keeps the destructor from closing the same number again, which could by then belong
    // to a file opened by another thread.
    if (::close(fd.release()) != 0)
        return fail("cannot close");
    CallWriteHook(RegistryWriteStage::TemporaryFileComplete);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return fail("cannot rename");

    FileDescriptor directory(::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid())
        ::fsync(directory.get());
    CallWriteHook(RegistryWriteStage::Replaced);
    return true;
}

// The exclusive lock of writers, held while the object lives.
class WriterLock {
public:
    bool Acquire(const std::string& registryPath, std::string* error)
    {
        // A separate file is locked because each write replaces the registry file itself: a lock
        // on the old file would not stop a writer that opens the new one.
        const std::string lockPath = registryPath + ".lock";
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            SetError(error, SystemError("cannot open lock file", lockPath));
            return false;
        }
        m_fd = fd;
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                SetError(error, SystemError("cannot lock", lockPath));
                return false;
            }
        }
        return true;
    }
    ~WriterLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);  // releases the lock
    }

private:
    int m_fd = -1;
};

// The document's messages begin "registry file"; only the file knows which one, and a user
// with several builds or a MOVREL_REGISTRY needs the path to find the broken file.
std::optional<RegistryDocument> ParseFile(const std::string& path, const std::string& bytes, std::string* error)
{
    std::optional<RegistryDocument> document = RegistryDocument::Parse(bytes, error);
    static const std::string kSubject = "registry file";
    // Turns "registry file: reason" into "registry file /path: reason". Messages with another
    // beginning stay as they are.
    if (!document && error && error->compare(0, kSubject.size(), kSubject) == 0)
        error->insert(kSubject.size(), " " + path);
    return document;
}

}  // namespace

RegistryFile::RegistryFile(std::string path) : m_path(std::move(path)) {}

RegistryFile RegistryFile::ForCurrentUser()
{
    return RegistryFile(RegistryFilePath());
}

std::optional<RegistryDocument> RegistryFile::Read(std::string* error, Trust trust) const
{
    if (m_path.empty()) {
        SetNoRegistryFileError(error);
        return std::nullopt;
    }
    std::string bytes;
    bool exists = false;
    if (!ReadFileBytes(m_path, trust, &bytes, &exists, error))
        return std::nullopt;
    // For a missing file bytes is empty, which parses as an empty registry, so exists needs no
    // check here.
    return ParseFile(m_path, bytes, error);
}

bool RegistryFile::Update(const Edit& edit, std::string* error) const
{
    if (m_path.empty()) {
        SetNoRegistryFileError(error);
        return false;
    }
    if (!EnsureDirectory(DirectoryOf(m_path), error))
        return false;
    // Comes after EnsureDirectory because the lock file is created in that directory, and before
    // the read so that no other Update can change the file between this read and the rename.
    WriterLock lock;
    if (!lock.Acquire(m_path, error))
        return false;

    std::string oldBytes;
    bool exists = false;
    if (!ReadFileBytes(m_path, Trust::Any, &oldBytes, &exists, error))
        return false;
    std::optional<RegistryDocument> document = ParseFile(m_path, oldBytes, error);
    if (!document)
        return false;
    if (document->IsFromNewerFormat()) {
        SetError(error, "registry file was written by a newer version and is left unchanged: " + m_path);
        return false;
    }
    // The edit works on a document in memory; when it returns false that document is dropped, and
    // any message has to come from the edit itself.
    if (!edit(*document, error))
        return false;

    const std::string newBytes = document->Serialize();
    // An edit that changes nothing causes no write, and such a run is not counted by an injected
    // WriteFile fault. A missing file is written even when the document is empty.
    if (exists && newBytes == oldBytes)
        return true;
    if (RegistryFaultTriggered(RegistryOperation::WriteFile)) {
        SetError(error, "cannot write registry file " + m_path + ": failure injected by a test");
        return false;
    }
    RemoveStaleTemporaryFiles(m_path);
    return ReplaceFile(m_path, newBytes, error);
}

}  // namespace movrel::platform
