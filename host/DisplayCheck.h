// Whether Qt can open a display, decided before the program makes its
// QApplication (see platform/ui/DisplayProbe.h for the rules), in the
// words the program prints.
#pragma once

#include "platform/ui/DisplayProbe.h"

#include <string>

namespace movrel::host {

using ui::DisplayEnvironment;
using ui::PlatformPluginInstalled;
using ui::ShowsNoWindow;

struct DisplayChoice {
    bool usable = false;
    // The platform to put into QT_QPA_PLATFORM before the QApplication is
    // made, so that Qt tries the one found to answer; empty: leave it.
    std::string platform;
    // Why no platform is usable, in one line (empty when usable).
    std::string problem;
};

// Takes QT_QPA_PLATFORM's list when it is set (usable when one entry is),
// else the platforms Qt would try by default (Wayland first in a Wayland
// session, then X11) and picks the first that answers.
DisplayChoice ChooseDisplay(const DisplayEnvironment& environment);

}  // namespace movrel::host
