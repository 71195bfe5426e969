// Making the control the way every host does: through activation by its
// ProgID. A component that is not registered yet (or whose registration
// names a module that is gone) is registered from the libmovrel beside this
// library, as a registration tool does: loaded, DllRegisterServer called.
#pragma once

#include "automation/MovrelInterfaces.h"
#include "platform/com/ComPtr.h"

#include <string>

namespace movrel::hostapi {

inline constexpr char16_t kControlProgId[] = u"VelquinReports12.Quarrin.1";

// The libmovrel installed (or built) beside this library.
std::string ModuleBesideLibrary();

// Error when registration or activation fails.
com::ComPtr<IDualVQuarrin> ActivateControl();

}  // namespace movrel::hostapi
