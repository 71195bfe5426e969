// The display check against servers of the test's own: listening and stale
// local sockets, an abstract socket, a TCP port, and a plugin directory with
// only the plugins a case names.
#include "host/DisplayCheck.h"
#include "testing/ListeningSocket.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <string>
#include <vector>

namespace movrel::host {
namespace {

using Listener = testing::ListeningSocket;

// Points ChooseDisplay at real sockets in a temporary directory and checks which platform it picks
// or how it words the problem. Servers opens the sockets for a test: those kept as members go on
// listening, while those local to its constructor are closed on return and leave a dead address
// behind. The table's cases name displays with markers that Expand turns into this run's paths and
// numbers, and each case gets a plugin directory of its own. The later tests replace the X11
// handshake or leave out the runtime directory. The directory is declared before the listeners, so
// it is destroyed after them.
struct Servers {
    Servers()
    {
        const std::string root = directory.path().toStdString();
        EXPECT_TRUE(QDir(directory.path()).mkpath("x11") && QDir(directory.path()).mkpath("run") &&
                    QDir(directory.path()).mkpath("plugins"));
        x11Directory = root + "/x11";
        runtimeDirectory = root + "/run";
        pluginDirectory = root + "/plugins";
        EXPECT_TRUE(liveX.ListenLocal(x11Directory + "/X5", false));
        // X6 was a server's: its socket file stays, nobody listens.
        Listener gone;
        EXPECT_TRUE(gone.ListenLocal(x11Directory + "/X6", false));
        // X7 only in the abstract namespace, named after the directory.
        EXPECT_TRUE(abstractX.ListenLocal(x11Directory + "/X7", true));
        EXPECT_TRUE(wayland.ListenLocal(runtimeDirectory + "/wayland-test", false));
        Listener staleWayland;
        EXPECT_TRUE(staleWayland.ListenLocal(runtimeDirectory + "/wayland-stale", false));
        tcpDisplay = tcpX.ListenX11Tcp();
        EXPECT_GE(tcpDisplay, 0);
        Listener closedTcp;
        // Opened while tcpX still listens, so the two display numbers differ. The listener ends
        // with the constructor, and the number kept here then leads to a port where nobody
        // answers.
        closedTcpDisplay = closedTcp.ListenX11Tcp();
    }

    QTemporaryDir directory;
    std::string x11Directory;
    std::string runtimeDirectory;
    std::string pluginDirectory;
    Listener liveX;
    Listener abstractX;
    Listener wayland;
    Listener tcpX;
    int tcpDisplay = -1;
    int closedTcpDisplay = -1;  // its listener closed again
};

// One row of the table, filled by position, so the order of the fields matters. The name also
// becomes the name of the case's plugin directory: it must be unique and hold no slash.
struct Case {
    const char* name;
    std::string platform;
    std::string display;
    std::string waylandDisplay;  // "@run/" is replaced by the runtime directory
    std::vector<std::string> plugins;
    bool usable;
    // Set in the table where no platform was given and a server answers. It is empty for a
    // refusal, and also where the case gives a platform itself, because the given value is then
    // left as it is.
    std::string chosen;   // what QT_QPA_PLATFORM becomes
    std::string problem;  // a part of it; "@x11/" stands for the socket directory
};

std::string Expand(std::string text, const Servers& servers)
{
    // The first pair spells out its type because the element type of the list is deduced from it;
    // the bare braces after it could not provide one.
    for (const auto& [marker, value] : {std::pair<std::string, std::string>{"@x11", servers.x11Directory},
                                        {"@run", servers.runtimeDirectory},
                                        {"@tcp", std::to_string(servers.tcpDisplay)},
                                        {"@closed", std::to_string(servers.closedTcpDisplay)}}) {
        // The search starts again at the front after each replacement, so a marker may occur
        // several times. A value that contained its own marker would keep this loop running for
        // ever.
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker))
            text.replace(at, marker.size(), value);
    }
    return text;
}

TEST(DisplayCheck, FindsThePlatformThatAnswers)
{
    Servers servers;
    const std::vector<std::string> all = {"libqxcb.so", "libqoffscreen.so", "libqminimal.so", "libqwayland-generic.so"};
    // Leaves out the Wayland plugin, so a compositor that answers still cannot be used and the
    // choice has to move on to X or fail.
    const std::vector<std::string> noWayland = {"libqxcb.so", "libqoffscreen.so"};
    // Display :5 leads to the socket X5 in the test's directory, :6 to the dead X6, :7 to the
    // abstract name and :99 to nothing. Where Wayland fails but X answers, the expected problem is
    // empty: a failed first try is not reported once another platform is usable.
    const Case cases[] = {
        {"offscreen needs no display", "offscreen", "", "", all, true, "", ""},
        {"minimal with its options", "minimal:enable_fonts", "", "", all, true, "", ""},
        {"offscreen without its plugin",
         "offscreen",
         "",
         "",
         {"libqxcb.so"},
         false,
         "",
         "the Qt platform plugin \"offscreen\" is not installed"},
        {"nothing set", "", "", "", all, false, "", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"local X server", "", ":5", "", all, true, "xcb", ""},
        {"local X server, screen and unix host", "", "unix:5.0", "", all, true, "xcb", ""},
        {"X server in the abstract namespace", "", ":7", "", all, true, "xcb", ""},
        {"stale X socket", "", ":6", "", all, false, "", "DISPLAY=:6: no X server answers at @x11/X6"},
        {"no X socket at all", "", ":99", "", all, false, "", "no X server answers at @x11/X99"},
        {"not a display name", "", "screen-one", "", all, false, "", "DISPLAY=screen-one is not an X display name"},
        {"remote X server over TCP", "", "127.0.0.1:@tcp", "", all, true, "xcb", ""},
        {"remote X server that does not answer", "", "127.0.0.1:@closed", "", all, false, "",
         "no X server answers at 127.0.0.1 port"},
        {"Wayland compositor", "", "", "wayland-test", all, true, "wayland", ""},
        {"Wayland by absolute path", "", "", "@run/wayland-test", all, true, "wayland", ""},
        {"stale Wayland socket, X answers", "", ":5", "wayland-stale", all, true, "xcb", ""},
        {"Wayland without its plugin, stale X", "", ":6", "wayland-test", noWayland, false, "",
         "the Qt platform plugin \"wayland\" is not installed; DISPLAY=:6: no X server answers"},
        {"Wayland without its plugin, X answers", "", ":5", "wayland-test", noWayland, true, "xcb", ""},
        {"given list, its second answers", "wayland;xcb", ":5", "", all, true, "", ""},
        {"given xcb without DISPLAY", "xcb", "", "", all, false, "", "DISPLAY is not set"},
        {"given list naming nothing", ";", "", "", all, false, "", "QT_QPA_PLATFORM=; names no platform"},
    };
    for (const Case& c : cases) {
        DisplayEnvironment environment;
        environment.platform = c.platform;
        environment.x11Display = Expand(c.display, servers);
        environment.waylandDisplay = Expand(c.waylandDisplay, servers);
        environment.runtimeDirectory = servers.runtimeDirectory;
        environment.x11SocketDirectory = servers.x11Directory;
        // A directory for each case keeps the plugins of one row from being found by the next.
        const std::string plugins = servers.pluginDirectory + "/" + c.name;
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(plugins)));
        // Empty files are enough to count as installed plugins here, since the expectations rest
        // on the file names and nothing in the files could be loaded.
        for (const std::string& plugin : c.plugins)
            QFile(QString::fromStdString(plugins + "/" + plugin)).open(QIODevice::WriteOnly);
        // The first directory does not exist. The plugin has to be found in the second one all the
        // same, so a search that stopped at an unreadable directory would fail the cases.
        environment.pluginDirectories = {servers.pluginDirectory + "/missing", plugins};

        const DisplayChoice choice = ChooseDisplay(environment);
        EXPECT_EQ(choice.usable, c.usable) << c.name << ": " << choice.problem;
        EXPECT_EQ(choice.platform, c.chosen) << c.name;
        // An empty expectation demands an empty problem, not just any text. Otherwise a part of
        // the message is enough, with the same markers expanded as in the input.
        if (c.problem.empty())
            EXPECT_EQ(choice.problem, "") << c.name;
        else
            EXPECT_NE(choice.problem.find(Expand(c.problem, servers)), std::string::npos)
                << c.name << ": " << choice.problem;
    }
}

// A socket that accepts is not yet a server that takes this client: one
// that refuses it (no authorisation) must not reach Qt, which would abort.
TEST(DisplayCheck, AnXServerThatRefusesTheClientIsNoDisplay)
{
    Servers servers;
    const std::string plugins = servers.pluginDirectory + "/refusing";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(plugins)));
    QFile(QString::fromStdString(plugins + "/libqxcb.so")).open(QIODevice::WriteOnly);
    DisplayEnvironment environment;
    environment.x11Display = ":5";
    environment.x11SocketDirectory = servers.x11Directory;
    environment.pluginDirectories = {plugins};
    // Collects the displays the handshake is called with. The lambdas hold it by reference, so it
    // has to outlive the calls to ChooseDisplay below.
    std::vector<std::string> asked;
    // The returned text is the reason for a refusal, and an empty string means that the client was
    // accepted.
    environment.x11Handshake = [&](const std::string& display) {
        asked.push_back(display);
        return std::string("the X server refused the connection");
    };
    const DisplayChoice refused = ChooseDisplay(environment);
    EXPECT_FALSE(refused.usable);
    // Position 0 means that the message begins with the display, followed by the handshake's own
    // words.
    EXPECT_EQ(refused.problem.find("DISPLAY=:5: the X server refused the connection"), 0u) << refused.problem;
    // The handshake runs once and gets the display name as the user wrote it, not the path of the
    // socket.
    EXPECT_EQ(asked, std::vector<std::string>{":5"});

    // Accepts without recording the call, so asked still holds one entry when the last part counts
    // it.
    environment.x11Handshake = [](const std::string&) { return std::string(); };
    EXPECT_TRUE(ChooseDisplay(environment).usable);
    // A socket nobody listens on is refused before any handshake.
    environment.x11Display = ":6";
    environment.x11Handshake = [&](const std::string& display) {
        asked.push_back(display);
        return std::string();
    };
    EXPECT_FALSE(ChooseDisplay(environment).usable);
    // Still the single entry from the first call: had the dead X6 socket led to a handshake, there
    // would be two.
    EXPECT_EQ(asked.size(), 1u);
}

TEST(DisplayCheck, WaylandByNameNeedsTheRuntimeDirectory)
{
    QTemporaryDir plugins;
    QFile(plugins.filePath("libqwayland-egl.so")).open(QIODevice::WriteOnly);
    // The runtime directory stays empty, which is how an unset XDG_RUNTIME_DIR reaches the check.
    // A bare Wayland name cannot be made into a socket path without it.
    DisplayEnvironment environment;
    environment.platform = "wayland-egl";
    environment.pluginDirectories = {plugins.path().toStdString()};
    // The elements are copied into std::string because the loop body needs empty() and string
    // concatenation.
    for (const std::string name : {"", "wayland-1"}) {
        environment.waylandDisplay = name;
        const DisplayChoice choice = ChooseDisplay(environment);
        EXPECT_FALSE(choice.usable);
        // A client without WAYLAND_DISPLAY tries wayland-0.
        const std::string expected = (name.empty() ? "wayland-0" : name) + ": XDG_RUNTIME_DIR is not set";
        // For "wayland-1" the text looked for is "wayland-1: XDG_RUNTIME_DIR is not set"; for the
        // empty name it starts with "wayland-0".
        EXPECT_NE(choice.problem.find(expected), std::string::npos) << choice.problem;
    }
}

}  // namespace
}  // namespace movrel::host
