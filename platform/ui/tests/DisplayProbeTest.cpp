// The display probe over the environments a program meets, against servers
// of the test's own (listening and stale sockets) and a plugin directory
// holding the plugin files as Qt installs them.
#include "platform/ui/DisplayProbe.h"
#include "testing/ListeningSocket.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace movrel::ui {
namespace {

// The words the expected strings below use for each fault. The switch has no default, so a
// compiler that warns of unhandled enumerators will point here when one is added.
const char* FaultName(PlatformFault fault)
{
    switch (fault) {
    case PlatformFault::kPluginMissing:
        return "no plugin";
    case PlatformFault::kX11DisplayUnset:
        return "no DISPLAY";
    case PlatformFault::kX11DisplayMalformed:
        return "malformed";
    case PlatformFault::kX11NoServer:
        return "no server";
    case PlatformFault::kX11Refused:
        return "refused";
    case PlatformFault::kWaylandNoRuntimeDirectory:
        return "no runtime directory";
    case PlatformFault::kWaylandNoCompositor:
        return "no compositor";
    }
    return "?";
}

// "entry | platform: fault display where why; ..." with the test's
// directory written as "@".
std::string Described(const DisplayProbe& probe, const std::string& root)
{
    // The entry is empty when no platform was usable, so such a text starts with the bar, or with
    // the nothing-named remark before it.
    std::string text = probe.entry + (probe.nothingNamed ? " (nothing named)" : "") + " |";
    for (const PlatformFailure& failure : probe.failures) {
        text += " " + failure.platform + ": " + FaultName(failure.fault);
        // Empty fields are left out, so an expected string also proves which fields the probe
        // filled: an unset DISPLAY gives just "xcb: no DISPLAY;", a dead server the display and
        // its socket path too.
        for (const std::string* part : {&failure.display, &failure.where, &failure.why}) {
            if (!part->empty())
                text += " " + *part;
        }
        text += ";";
    }
    // The search starts over after each replacement and ends because "@" cannot contain the root.
    // The root must not be empty, as an empty text is found everywhere and the loop would not end.
    for (std::size_t at = text.find(root); at != std::string::npos; at = text.find(root))
        text.replace(at, root.size(), "@");
    return text;
}

// One environment and the text Described must give for it. A leading "@" in waylandDisplay stands
// for the test's directory, whose name is known only at run time.
struct Case {
    std::string platform;  // QT_QPA_PLATFORM
    std::string display;
    std::string waylandDisplay;
    // False gives the probe an empty directory name, not the name of a directory that is absent.
    bool runtimeDirectory;  // XDG_RUNTIME_DIR set
    std::string sessionType;
    std::string expected;
};

TEST(DisplayProbe, TriesThePlatformsAsQtWouldAndSaysWhyEachFails)
{
    QTemporaryDir directory;
    const std::string root = directory.path().toStdString();
    // The directories have to exist before the sockets below can be created in them.
    ASSERT_TRUE(QDir(directory.path()).mkpath("x11") && QDir(directory.path()).mkpath("run") &&
                QDir(directory.path()).mkpath("plugins"));
    // The listening sockets are declared outside the loop because every case probes them; one
    // going out of scope early would turn its display into a dead one.
    testing::ListeningSocket liveX;
    ASSERT_TRUE(liveX.ListenLocal(root + "/x11/X5", false));
    // This server listens like X5 does. Its refusal comes only from the handshake function below,
    // which keeps "refused" apart from "no server".
    testing::ListeningSocket refusingX;
    ASSERT_TRUE(refusingX.ListenLocal(root + "/x11/X8", false));
    {
        testing::ListeningSocket gone;  // its socket file stays behind
        // Once the block ends nobody listens on X6, so the cases with display :6 meet a path that
        // exists but does not answer, and must report no server.
        ASSERT_TRUE(gone.ListenLocal(root + "/x11/X6", false));
    }
    testing::ListeningSocket defaultWayland;
    ASSERT_TRUE(defaultWayland.ListenLocal(root + "/run/wayland-0", false));
    // A second compositor under another name shows whether WAYLAND_DISPLAY is followed: the cases
    // naming wayland-3 fail although wayland-0 and wayland-7 both listen.
    testing::ListeningSocket namedWayland;
    ASSERT_TRUE(namedWayland.ListenLocal(root + "/run/wayland-7", false));
    // Debian's Wayland integrations; no EGL one, so wayland-egl is missing.
    for (const char* plugin : {"libqxcb.so", "libqoffscreen.so", "libqwayland-generic.so"})
        ASSERT_TRUE(
            QFile(directory.filePath(QStringLiteral("plugins/") + QLatin1String(plugin))).open(QIODevice::WriteOnly));

    // Left of the bar stands the entry chosen, right of it the platforms that failed before it, in
    // the order tried. With "wayland-egl;xcb" and display :5 the first entry has no plugin file
    // and the second connects, hence "xcb | wayland-egl: no plugin;". A lone ";" names no
    // platform, yet it is not the same as naming nothing: no default is tried and no failure is
    // listed.
    const Case cases[] = {
        // Nothing named: X11 alone, as Qt tries by default.
        {"", "", "", true, "", " (nothing named) | xcb: no DISPLAY;"},
        {"", ":5", "", true, "", "xcb |"},
        {"", ":6", "", true, "", " | xcb: no server :6 @/x11/X6;"},
        {"", "screen-one", "", true, "", " | xcb: malformed screen-one;"},
        {"", ":8", "", true, "", " | xcb: refused :8 the X server refused the connection;"},
        // WAYLAND_DISPLAY set: Wayland first, then X11.
        {"", ":5", "wayland-7", true, "", "wayland |"},
        {"", "", "@/run/wayland-7", false, "", "wayland |"},
        {"", ":5", "wayland-3", true, "", "xcb | wayland: no compositor wayland-3 @/run/wayland-3;"},
        {"", ":6", "wayland-7", false, "", " | wayland: no runtime directory wayland-7; xcb: no server :6 @/x11/X6;"},
        // A Wayland session without WAYLAND_DISPLAY: libwayland's wayland-0.
        {"", "", "", true, "wayland", "wayland |"},
        {"", ":5", "", false, "wayland", "xcb | wayland: no runtime directory wayland-0;"},
        // QT_QPA_PLATFORM: its entries alone, in its order, as written.
        {"offscreen", "", "", false, "", "offscreen |"},
        {"Offscreen:fontengine=freetype", "", "", false, "", "Offscreen:fontengine=freetype |"},
        {"xcb", ":6", "wayland-7", true, "", " | xcb: no server :6 @/x11/X6;"},
        {"xcb", "", "", true, "", " | xcb: no DISPLAY;"},
        {"wayland", "", "", true, "", "wayland |"},
        {"wayland", "", "", false, "", " | wayland: no runtime directory wayland-0;"},
        {"wayland-egl;xcb", ":5", "wayland-7", true, "", "xcb | wayland-egl: no plugin;"},
        {"minimal;wayland", "", "wayland-7", true, "", "wayland | minimal: no plugin;"},
        {";", ":5", "", true, "", " |"},
    };
    for (const Case& c : cases) {
        DisplayEnvironment environment;
        environment.platform = c.platform;
        environment.x11Display = c.display;
        // "@/run/wayland-7" becomes an absolute socket path. Its case has no runtime directory and
        // still succeeds, so an absolute path must not depend on one.
        environment.waylandDisplay =
            c.waylandDisplay.rfind('@', 0) == 0 ? root + c.waylandDisplay.substr(1) : c.waylandDisplay;
        environment.runtimeDirectory = c.runtimeDirectory ? root + "/run" : "";
        environment.sessionType = c.sessionType;
        environment.x11SocketDirectory = root + "/x11";
        // The first directory does not exist; the search has to pass over it and go on to the
        // second.
        environment.pluginDirectories = {root + "/missing", root + "/plugins"};
        // An empty answer means the server accepted; any other text is the reason, which the probe
        // hands on as the failure's why. Only :8 is refused, so :5 passes and :6 has to fail at
        // its socket.
        environment.x11Handshake = [](const std::string& display) {
            return display == ":8" ? std::string("the X server refused the connection") : std::string();
        };
        const DisplayProbe probe = ProbeDisplay(environment);
        EXPECT_EQ(Described(probe, root), c.expected)
            << "QT_QPA_PLATFORM=" << c.platform << " DISPLAY=" << c.display << " WAYLAND_DISPLAY=" << c.waylandDisplay;
        // These two hold for each row: a probe is usable exactly when it chose an entry, and
        // counts as given whenever QT_QPA_PLATFORM is not empty, even for ";".
        EXPECT_EQ(probe.Usable(), !probe.entry.empty());
        EXPECT_EQ(probe.given, !c.platform.empty());
    }
}

TEST(DisplayProbe, WaylandPluginsAreFoundByTheirIntegrationsFileName)
{
    QTemporaryDir plugins;
    // Two of these are near misses: a debug file beside the xcb plugin's name, and a file that
    // merely starts like a Wayland plugin. Neither may count as an installed platform.
    for (const char* plugin : {"libqwayland-egl.so", "libqxcb.so.debug", "libqwaylandfoo.so"})
        ASSERT_TRUE(QFile(plugins.filePath(QLatin1String(plugin))).open(QIODevice::WriteOnly));
    DisplayEnvironment environment;
    environment.pluginDirectories = {plugins.path().toStdString()};
    EXPECT_TRUE(PlatformPluginInstalled(environment, "wayland-egl"));
    EXPECT_FALSE(PlatformPluginInstalled(environment, "wayland"));  // its file is libqwayland-generic.so
    EXPECT_FALSE(PlatformPluginInstalled(environment, "xcb"));
    // The same environment object now gets the other answer, so the directory has to be looked at
    // on each call and an earlier result not kept.
    ASSERT_TRUE(QFile(plugins.filePath(QStringLiteral("libqwayland-generic.so"))).open(QIODevice::WriteOnly));
    EXPECT_TRUE(PlatformPluginInstalled(environment, "wayland"));
}

TEST(DisplayProbe, OffscreenAndMinimalShowNoWindow)
{
    EXPECT_TRUE(ShowsNoWindow("offscreen"));
    // The leading space, the capital and the arguments after the colon do not matter, and the
    // first entry decides. With "xcb;offscreen" the first entry does show windows, so the answer
    // is false.
    EXPECT_TRUE(ShowsNoWindow(" Minimal:enable_fonts;xcb"));
    EXPECT_FALSE(ShowsNoWindow("xcb;offscreen"));
    EXPECT_FALSE(ShowsNoWindow(""));
    EXPECT_FALSE(ShowsNoWindow(";"));
}

TEST(DisplayProbe, ThisProcessLooksInQtsPluginDirectory)
{
    const DisplayEnvironment environment = DisplayEnvironment::OfThisProcess();
    ASSERT_FALSE(environment.pluginDirectories.empty());
    // The tests run on the offscreen platform, so its plugin is there.
    EXPECT_TRUE(PlatformPluginInstalled(environment, "offscreen"));
    // A made-up name must fail, or the check above would also pass for a lookup that says yes to
    // everything.
    EXPECT_FALSE(PlatformPluginInstalled(environment, "no-such-platform"));
}

}  // namespace
}  // namespace movrel::ui
