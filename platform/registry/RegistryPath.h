// Where the per-user registry file lives.
#pragma once

#include "platform/com/RuntimeApi.h"

#include <string>

namespace movrel::platform {

// The environment variable that names the registry file; tests point it at a
// temporary file so that they never touch the user's own registrations.
inline constexpr char kRegistryPathVariable[] = "MOVREL_REGISTRY";

// The registry file of the current user: $MOVREL_REGISTRY when set and not
// empty, else movrel/registry.json under $XDG_DATA_HOME (when that is an
// absolute path) or under ~/.local/share. Empty when no home directory can be
// found. Read on every call, so that a changed environment takes effect.
MOVREL_RUNTIME_API std::string RegistryFilePath();

}  // namespace movrel::platform
