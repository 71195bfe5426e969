// What the module registers about itself: the names and parameters of its
// type library and of its two classes.
#pragma once

#include "platform/com/ComTypes.h"

namespace movrel::module {

inline constexpr char kControlProgId[] = "VelquinReports12.Quarrin.1";
// The property page's factory carries this name; property pages are
// registered without a ProgID.
inline constexpr char kPropertyPageProgId[] = "VQUARRIN.VQuarrinPropPage.1";

inline constexpr WORD kTypeLibraryMajorVersion = 12;
inline constexpr WORD kTypeLibraryMinorVersion = 0;
inline constexpr LCID kTypeLibraryLocale = 0x0409;
inline constexpr char16_t kTypeLibraryHelpString[] = u"Velquin Quarrin Library 12.0";
inline constexpr ULONG kLibraryFlagControl = 0x2;  // the library describes a control

// OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE |
// OLEMISC_RECOMPOSEONRESIZE
inline constexpr DWORD kControlMiscStatus = 0x20091;

}  // namespace movrel::module
