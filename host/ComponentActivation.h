// Creating the control the way hosts do: through activation by its ProgID.
// When the component is not registered yet (or its registration names a
// module file that is gone), the module is registered first, like a
// registration tool does it: loaded, and its DllRegisterServer called.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

#include <ostream>
#include <string>

namespace movrel::host {

inline constexpr char16_t kControlProgId[] = u"VelquinReports12.Quarrin.1";

// The libmovrel that belongs to this program: the build tree's beside a
// program in the build tree, else the one installed with the program.
std::string DefaultModuleFile();

// Loads the module file (a regular file nobody else may write, as activation
// requires), calls its DllRegisterServer and lets it go. Its result, or
// CO_E_DLLNOTFOUND, E_ACCESSDENIED, CO_E_ERRORINDLL with the reason.
HRESULT RegisterModuleFile(const std::string& moduleFile, std::string* reason);

// The control through interface iid. A registration made here is told on
// notes. ComponentError when registration or activation fails.
com::ComPtr<IUnknown> CreateControl(const IID& iid, const std::string& moduleFile, std::ostream& notes);

}  // namespace movrel::host
