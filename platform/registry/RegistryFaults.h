// Test seams of the registry: injected failures and a hook inside the writer.
// Production code never sets either; they exist so that the callers' failure
// paths and the writer's crash safety can be tested.
#pragma once

#include "platform/com/RuntimeApi.h"

namespace movrel::platform {

// Steps that a test can make fail, as if the registry could not be written.
enum class RegistryOperation {
    RegisterTypeLibrary,
    UnregisterTypeLibrary,
    RegisterClass,  // controls, property pages and plain classes
    UnregisterClass,
    RegisterCategories,
    UnregisterCategories,
    WriteFile,  // every write of the registry file
};

// While it lives, the operation fails, after `successesFirst` runs of it that
// succeed as usual. Faults nest; each one counts its own runs.
class MOVREL_RUNTIME_API ScopedRegistryFault {
public:
    explicit ScopedRegistryFault(RegistryOperation operation, int successesFirst = 0);
    ~ScopedRegistryFault();
    ScopedRegistryFault(const ScopedRegistryFault&) = delete;
    ScopedRegistryFault& operator=(const ScopedRegistryFault&) = delete;

private:
    int m_id;
};

// True when an active fault makes this run of `operation` fail; counts the run.
MOVREL_RUNTIME_API bool RegistryFaultTriggered(RegistryOperation operation);

// Points inside the writer, in the order it passes them.
enum class RegistryWriteStage {
    TemporaryFilePartlyWritten,  // half of the new contents is in the temporary file
    TemporaryFileComplete,       // all of it, synced to disk, not yet renamed
    Replaced,                    // the temporary file has replaced the registry file
};
using RegistryWriteHook = void (*)(RegistryWriteStage stage);

// Installs a hook called at each stage (nullptr removes it). Meant for crash
// tests: a child process stops itself at a stage to leave a write unfinished.
MOVREL_RUNTIME_API void SetRegistryWriteHook(RegistryWriteHook hook);
MOVREL_RUNTIME_API RegistryWriteHook CurrentRegistryWriteHook();

}  // namespace movrel::platform
