// Whether Qt can open a display, asked before a QApplication is made: when
// no platform plugin of Qt's list can connect, Qt ends the process with an
// abort, so the program and the component ask first and can say what is
// wrong, each in its own words.
//
// A platform is usable when its plugin is installed and, for the window
// systems, the display answers: X11 (xcb) when a connection to DISPLAY's
// server is accepted (the socket /tmp/.X11-unix/X<n>, its abstract twin, or
// TCP port 6000 + n of a remote host) and the server then accepts the client
// (authorisation); Wayland when the compositor's socket accepts one, found
// as libwayland's clients find it: WAYLAND_DISPLAY, wayland-0 when that is
// unset, below XDG_RUNTIME_DIR unless it is an absolute path. offscreen,
// minimal and any other platform need only their plugin.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace movrel::ui {

struct DisplayEnvironment {
    std::string platform;          // QT_QPA_PLATFORM: a list separated by ';'
    std::string x11Display;        // DISPLAY
    std::string waylandDisplay;    // WAYLAND_DISPLAY
    std::string runtimeDirectory;  // XDG_RUNTIME_DIR
    std::string sessionType;       // XDG_SESSION_TYPE
    std::string x11SocketDirectory = "/tmp/.X11-unix";
    // Where platform plugins (libq<name>.so) are looked for.
    std::vector<std::string> pluginDirectories;
    // Once DISPLAY's socket accepts: whether the X server also accepts this
    // client (empty) or why not. Unset: the socket answering is enough.
    std::function<std::string(const std::string& display)> x11Handshake;

    // This process's environment and the directories Qt takes platform
    // plugins from, with the real X11 handshake.
    static DisplayEnvironment OfThisProcess();
};

// Why one platform cannot be used.
enum class PlatformFault {
    kPluginMissing,              // no plugin file of that platform's name
    kX11DisplayUnset,            // DISPLAY is empty
    kX11DisplayMalformed,        // DISPLAY is no [host]:number[.screen]
    kX11NoServer,                // nothing accepts a connection at `where`
    kX11Refused,                 // the socket accepts, the server not this client: `why`
    kWaylandNoRuntimeDirectory,  // a socket name without XDG_RUNTIME_DIR to find it in
    kWaylandNoCompositor,        // nothing accepts a connection at `where`
};

struct PlatformFailure {
    std::string platform;  // lower case, without options
    PlatformFault fault = PlatformFault::kPluginMissing;
    std::string display;  // the DISPLAY value, or the Wayland socket's name
    std::string where;    // the socket path, or "<host> port <n>"
    std::string why;      // the X server's refusal
};

struct DisplayProbe {
    bool given = false;  // the platforms are QT_QPA_PLATFORM's
    // Neither QT_QPA_PLATFORM nor DISPLAY nor WAYLAND_DISPLAY is set, and
    // the session is no Wayland session.
    bool nothingNamed = false;
    std::string entry;                      // the platform that answers as written, options and all; empty: none
    std::string platform;                   // its name, lower case
    std::vector<PlatformFailure> failures;  // the platforms tried before it, or all, in order

    bool Usable() const { return !platform.empty(); }
};

// Tries QT_QPA_PLATFORM's entries when it is set, else the platforms Qt
// tries by default (Wayland first when WAYLAND_DISPLAY is set or in a
// Wayland session, then X11), and stops at the first that answers.
DisplayProbe ProbeDisplay(const DisplayEnvironment& environment);

// Whether Qt's platform list (QT_QPA_PLATFORM's value) starts with one that
// shows windows to nobody (offscreen, minimal): a window or dialog opened
// there could never be closed by anyone.
bool ShowsNoWindow(const std::string& platforms);

// Whether the plugin of platform is among the environment's plugins:
// libq<platform>.so, for Wayland the file of its integration as installed,
// libqwayland-generic.so for "wayland" and libqwayland-<x>.so for
// "wayland-<x>".
bool PlatformPluginInstalled(const DisplayEnvironment& environment, const std::string& platform);

}  // namespace movrel::ui
