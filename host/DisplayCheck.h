// Whether Qt can open a display, decided before the program makes its
// QApplication: when no platform plugin of Qt's list can connect, Qt ends the
// process with an abort, so the host asks first and can say what is wrong.
//
// A platform is usable when its plugin is installed and, for the window
// systems, the display answers: X11 (xcb) when a connection to DISPLAY's
// server is accepted (the socket /tmp/.X11-unix/X<n>, its abstract twin, or
// TCP port 6000 + n of a remote host) and the server then accepts the client
// (authorisation), Wayland when WAYLAND_DISPLAY's socket
// accepts one. offscreen, minimal and any other platform need only their
// plugin.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace movrel::host {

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

    // This process's environment and Qt's plugin directories, with the real
    // X11 handshake.
    static DisplayEnvironment OfThisProcess();
};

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

// Whether Qt's platform list (QT_QPA_PLATFORM's value) starts with one that
// shows windows to nobody (offscreen, minimal): a window or dialog opened
// there could never be closed by anyone.
bool ShowsNoWindow(const std::string& platforms);

// Whether the plugin of platform is among the environment's plugins.
bool PlatformPluginInstalled(const DisplayEnvironment& environment, const std::string& platform);

}  // namespace movrel::host
