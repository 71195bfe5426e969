// The registry file on disk: reading it, and changing it safely while other
// processes may be changing it too.
#pragma once

#include "RegistryDocument.h"
#include "platform/com/RuntimeApi.h"

#include <functional>
#include <optional>
#include <string>

namespace movrel::platform {

// Readers never lock: every write replaces the file by renaming a complete,
// synced temporary file over it, so a reader sees the old or the new contents
// and nothing in between. Writers take an exclusive lock on a lock file beside
// the registry for the whole read-modify-write, so that concurrent updates from
// several processes are applied one after the other and none is lost. A writer
// that dies keeps nothing locked (the lock goes with its file descriptor) and
// leaves at most a temporary file, which the next writer removes.
class MOVREL_RUNTIME_API RegistryFile {
public:
    explicit RegistryFile(std::string path);
    // The file of RegistryFilePath(), that is of the environment at this moment.
    static RegistryFile ForCurrentUser();

    const std::string& Path() const { return m_path; }

    // What a caller requires of the file before believing what it says.
    enum class Trust {
        Any,
        // Owned by this user (or root) and not writable by group or others: the
        // file names code to load, so nobody else may be able to change it.
        OwnedByUser,
    };

    // The registry as it stands; a missing file is an empty registry. Nothing
    // (with the reason in *error) when the file cannot be read, is malformed or
    // fails the trust check.
    std::optional<RegistryDocument> Read(std::string* error, Trust trust = Trust::Any) const;

    // Applies `edit` to the current contents under the lock and writes the
    // result. `edit` returns false to abandon the change. A malformed file,
    // a file of a newer format or a failed write leave the file as it was and
    // give false with the reason in *error.
    using Edit = std::function<bool(RegistryDocument& document, std::string* error)>;
    bool Update(const Edit& edit, std::string* error) const;

private:
    std::string m_path;
};

}  // namespace movrel::platform
