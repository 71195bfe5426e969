// How the control's Show runs the selection dialog in this module: the
// runner is registered when the module starts. It makes a QApplication for
// the call when the host has none, and refuses with kDisplayUnavailable when
// no window system can be reached, rather than letting Qt end the host.
#pragma once

#include "platform/com/HResult.h"

#include <optional>
#include <string>

namespace movrel {

class CVQuarrinCtrl;

// Show found no display it could open (no DISPLAY or WAYLAND_DISPLAY, one
// that does not answer, or no Qt platform plugin for it). A code with the
// customer bit set, so that no platform code and no automation error
// (0x80040200 + its 16-bit code) can be mistaken for it.
inline constexpr HRESULT kDisplayUnavailable = com::HResultFromBits(0xA0040001u);

// Makes RunSelectionDialog the runner of Show.
void RegisterSelectionDialogRunner();

// Runs the selection dialog modally for control, with caption replacing the
// template's when given. True exactly when the user pressed OK. Raises
// com::AutomationError(kDisplayUnavailable) when no display can be opened.
bool RunSelectionDialog(CVQuarrinCtrl& control, const std::optional<std::u16string>& caption);

// The Qt platform a new QApplication would be given, or why none can work:
// exactly one of the two is set.
struct PlatformChoice {
    std::optional<std::string> platform;
    std::u16string problem;
};
PlatformChoice ChooseGuiPlatform();

}  // namespace movrel
