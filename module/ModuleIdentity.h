// What the module registers about its two classes (the type library's
// attributes come from its description, platform/typelib/MovrelTypeLibrary.h).
#pragma once

#include "platform/com/ComTypes.h"

namespace movrel::module {

inline constexpr char kControlProgId[] = "VelquinReports12.Quarrin.1";
// The property page's factory carries this name; property pages are
// registered without a ProgID.
inline constexpr char kPropertyPageProgId[] = "VQUARRIN.VQuarrinPropPage.1";

// OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE |
// OLEMISC_RECOMPOSEONRESIZE
inline constexpr DWORD kControlMiscStatus = 0x20091;

}  // namespace movrel::module
