// Reading data files without being tricked by the file system: regular
// files only (no devices or pipes, which could block), bounded in size, and
// for files in a shared place such as the temporary directory, only when
// the directory and the file belong to the expected user, cannot be
// written by group or others, and neither is a symbolic link. The checks
// are made on the opened descriptors, so nothing can be swapped between
// the check and the read.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace movrel::files {

enum class FileRefusal {
    None,
    Missing,
    NotADirectory,
    NotARegularFile,
    SymbolicLink,
    WrongOwner,
    GroupWritable,
    OtherWritable,
    TooLarge,
    Unreadable,
};

const char* FileRefusalText(FileRefusal refusal);

// Whether directory and directory/name pass the checks for owner. The
// directory's own path may hold symbolic links above its last component.
FileRefusal CheckPrivateFile(const std::string& directory, const std::string& name, uid_t owner);

struct FileBytes {
    std::optional<std::vector<uint8_t>> bytes;
    FileRefusal refusal = FileRefusal::None;
};

// The contents of directory/name under the checks of CheckPrivateFile.
FileBytes ReadPrivateFile(const std::string& directory, const std::string& name, uid_t owner, std::size_t maxSize);

// The contents of a regular file of at most maxSize bytes.
FileBytes ReadRegularFile(const std::string& path, std::size_t maxSize);

}  // namespace movrel::files
