/*
 * Opens and reads files through descriptors and returns the reason for a refusal as a value.
 * CheckPrivateFile and ReadPrivateFile share OpenPrivate, which opens and checks the directory,
 * then opens the name relative to that descriptor and checks the file too. ReadRegularFile makes
 * no owner or link checks and asks only for a regular file. Both readers end in ReadAll, which
 * enforces the size limit.
 */
#include "language/files/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace movrel::files {

namespace {

// Owns one descriptor and closes it on every return path; a negative value is a failed open and is
// left alone. Copying is deleted because two owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

FileRefusal RefusalOfOpenError(int error)
{
    switch (error) {
    case ENOENT:
        return FileRefusal::Missing;
    case ELOOP:
        return FileRefusal::SymbolicLink;
    case ENOTDIR:
        return FileRefusal::NotADirectory;
    default:
        return FileRefusal::Unreadable;
    }
}

// Reports the first failure only: mode 0777 with the right owner gives GroupWritable, not
// OtherWritable.
FileRefusal CheckOwnership(const struct stat& status, uid_t owner)
{
    if (status.st_uid != owner)
        return FileRefusal::WrongOwner;
    if (status.st_mode & S_IWGRP)
        return FileRefusal::GroupWritable;
    if (status.st_mode & S_IWOTH)
        return FileRefusal::OtherWritable;
    return FileRefusal::None;
}

// With a trailing slash, as in "/tmp/x/", the system would follow a link x despite O_NOFOLLOW, so
// the slashes go first; "/" itself stays.
std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Opens directory/name with every check; *refusal tells why it failed.
int OpenPrivate(const std::string& directory, const std::string& name, uid_t owner, FileRefusal* refusal)
{
    // The name must be one plain component: openat ignores the directory for an absolute name, and
    // O_NOFOLLOW guards only the last component.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        *refusal = FileRefusal::NotARegularFile;
        return -1;
    }
    Descriptor dir(::open(WithoutTrailingSlashes(directory).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.Valid()) {
        *refusal = RefusalOfOpenError(errno);
        // A link to a directory fails as "not a directory" under O_NOFOLLOW.
        struct stat link;
        if (*refusal == FileRefusal::NotADirectory && ::lstat(WithoutTrailingSlashes(directory).c_str(), &link) == 0 &&
            S_ISLNK(link.st_mode))
            *refusal = FileRefusal::SymbolicLink;
        return -1;
    }
    struct stat status;
    if (::fstat(dir.Get(), &status) != 0) {
        *refusal = FileRefusal::Unreadable;
        return -1;
    }
    if ((*refusal = CheckOwnership(status, owner)) != FileRefusal::None)
        return -1;
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a pipe; the fstat below
    // then refuses it.
    int fd = ::openat(dir.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *refusal = RefusalOfOpenError(errno);
        if (*refusal == FileRefusal::NotADirectory)
            *refusal = FileRefusal::NotARegularFile;
        return -1;
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        *refusal = FileRefusal::NotARegularFile;
        return -1;
    }
    if ((*refusal = CheckOwnership(status, owner)) != FileRefusal::None) {
        ::close(fd);
        return -1;
    }
    // The caller now owns fd; dir closes here, which does not affect the open file.
    return fd;
}

FileBytes ReadAll(int fd, std::size_t maxSize)
{
    FileBytes result;
    std::vector<uint8_t> bytes;
    uint8_t buffer[16384];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            result.refusal = FileRefusal::Unreadable;
            return result;
        }
        if (count == 0)
            break;
        // Checked before appending, so exactly maxSize passes: with a limit of 20000, reads of
        // 16384 and 3616 are kept, and one more byte gives TooLarge.
        if (bytes.size() + static_cast<std::size_t>(count) > maxSize) {
            result.refusal = FileRefusal::TooLarge;
            return result;
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    // An empty file gives an engaged, empty vector, unlike a refusal, which leaves bytes unset.
    result.bytes = std::move(bytes);
    return result;
}

}  // namespace

const char* FileRefusalText(FileRefusal refusal)
{
    switch (refusal) {
    case FileRefusal::None:
        return "accepted";
    case FileRefusal::Missing:
        return "missing";
    case FileRefusal::NotADirectory:
        return "not a directory";
    case FileRefusal::NotARegularFile:
        return "not a regular file";
    case FileRefusal::SymbolicLink:
        return "a symbolic link";
    case FileRefusal::WrongOwner:
        return "owned by another user";
    case FileRefusal::GroupWritable:
        return "writable by its group";
    case FileRefusal::OtherWritable:
        return "writable by others";
    case FileRefusal::TooLarge:
        return "too large";
    case FileRefusal::Unreadable:
        return "unreadable";
    }
    return "refused";
}

FileRefusal CheckPrivateFile(const std::string& directory, const std::string& name, uid_t owner)
{
    FileRefusal refusal = FileRefusal::None;
    Descriptor file(OpenPrivate(directory, name, owner, &refusal));
    return refusal;
}

FileBytes ReadPrivateFile(const std::string& directory, const std::string& name, uid_t owner, std::size_t maxSize)
{
    FileBytes result;
    Descriptor file(OpenPrivate(directory, name, owner, &result.refusal));
    if (!file.Valid())
        return result;
    return ReadAll(file.Get(), maxSize);
}

FileBytes ReadRegularFile(const std::string& path, std::size_t maxSize)
{
    FileBytes result;
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.Valid()) {
        result.refusal = RefusalOfOpenError(errno);
        // Links are followed here, so ELOOP means too many of them rather than a refused link.
        if (result.refusal == FileRefusal::SymbolicLink)
            result.refusal = FileRefusal::Unreadable;
        return result;
    }
    struct stat status;
    if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        result.refusal = FileRefusal::NotARegularFile;
        return result;
    }
    return ReadAll(file.Get(), maxSize);
}

}  // namespace movrel::files
