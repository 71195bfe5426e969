// Creating the control the way hosts do: through activation by its ProgID.
// When the registry names no module for the control, or another module file
// than this program's own (another build's, a moved or removed one), this
// program's module is registered first, like a registration tool does it:
// loaded, and its DllRegisterServer called.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

#include <optional>
#include <ostream>
#include <string>

namespace movrel::host {

inline constexpr char16_t kControlProgId[] = u"VelquinReports12.Quarrin.1";
inline constexpr char kControlProgIdUtf8[] = "VelquinReports12.Quarrin.1";

// The libmovrel that belongs to this program: the build tree's beside a
// program in the build tree, else the one installed with the program.
std::string DefaultModuleFile();

// Loads the module file (a regular file nobody else may write, as activation
// requires), calls its DllRegisterServer (DllUnregisterServer) and lets it
// go. Its result, or CO_E_DLLNOTFOUND, E_ACCESSDENIED, CO_E_ERRORINDLL with
// the reason.
HRESULT RegisterModuleFile(const std::string& moduleFile, std::string* reason);
HRESULT UnregisterModuleFile(const std::string& moduleFile, std::string* reason);

// Whether both paths name one existing file.
bool SameModuleFile(const std::string& one, const std::string& other);

// InputError when MOVREL_REGISTRY is set to a path that is not absolute:
// such a registry would change with the working directory.
void CheckRegistryVariable();

// The module file the registry names for the control ("" when none is
// registered); nothing when the registry cannot be read or is not trusted.
std::optional<std::string> RegisteredModuleFile();

// The module file whose code an object runs (resolved), or "" when unknown.
std::string ModuleFileOf(IUnknown* object);

// The control through interface iid, from this program's module file. A
// registration made here is told on notes in one line. ComponentError when registration or activation fails.
com::ComPtr<IUnknown> CreateControl(const IID& iid, const std::string& moduleFile, std::ostream& notes);

}  // namespace movrel::host
