/*
 * Asks the probe which window system answers and turns its result into a DisplayChoice: a platform
 * to use, or one line of text saying why there is none. ChooseDisplay goes through the cases in
 * order, and the failures are put into words and joined only when no platform is usable.
 */
#include "host/DisplayCheck.h"

#include <vector>

namespace movrel::host {
namespace {

std::string Problem(const ui::PlatformFailure& failure)
{
    switch (failure.fault) {
    case ui::PlatformFault::kPluginMissing:
        return "the Qt platform plugin \"" + failure.platform + "\" is not installed";
    case ui::PlatformFault::kX11DisplayUnset:
        return "DISPLAY is not set";
    case ui::PlatformFault::kX11DisplayMalformed:
        return "DISPLAY=" + failure.display + " is not an X display name";
    case ui::PlatformFault::kX11NoServer:
        return "DISPLAY=" + failure.display + ": no X server answers at " + failure.where;
    case ui::PlatformFault::kX11Refused:
        return "DISPLAY=" + failure.display + ": " + failure.why;
    case ui::PlatformFault::kWaylandNoRuntimeDirectory:
        return "WAYLAND_DISPLAY=" + failure.display + ": XDG_RUNTIME_DIR is not set";
    case ui::PlatformFault::kWaylandNoCompositor:
        return "WAYLAND_DISPLAY=" + failure.display + ": no Wayland compositor answers at " + failure.where;
    }
    // Reached only for a fault without a case above, which then adds an empty text to the message.
    return {};
}

std::string Joined(const std::vector<ui::PlatformFailure>& failures)
{
    std::string joined;
    for (const ui::PlatformFailure& failure : failures)
        joined += (joined.empty() ? "" : "; ") + Problem(failure);
    return joined;
}

}  // namespace

DisplayChoice ChooseDisplay(const DisplayEnvironment& environment)
{
    const ui::DisplayProbe probe = ui::ProbeDisplay(environment);
    if (probe.nothingNamed)
        return {false, {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"};
    // An empty platform tells the caller to leave QT_QPA_PLATFORM as it is; that is the answer
    // when probe.given is set.
    if (probe.Usable())
        return {true, probe.given ? std::string() : probe.platform, {}};
    // With no failure to join, Joined would give an empty problem, so this case needs its own
    // words.
    if (probe.failures.empty())
        return {false, {}, "QT_QPA_PLATFORM=" + environment.platform + " names no platform"};
    return {false, {}, Joined(probe.failures)};
}

}  // namespace movrel::host
