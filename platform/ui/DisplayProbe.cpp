/*
 * Finds the first platform in a list that can be used right now and collects the reasons why those
 * before it cannot. OfThisProcess gathers the variables, plugin directories and X11 handshake into
 * one DisplayEnvironment, and ProbeDisplay reads its settings from there. Each platform goes
 * through PlatformFailureOf: first its plugin file, then for X11 and Wayland a trial connection
 * that is closed again straight away. These checks return an empty optional for success and a
 * PlatformFailure otherwise.
 */
#include "platform/ui/DisplayProbe.h"

#include "platform/ui/X11Handshake.h"

#include <QLibraryInfo>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace movrel::ui {
namespace {

// A remote X server that does not answer within this time is taken as none.
constexpr int kTcpConnectMilliseconds = 2000;
constexpr int kX11TcpPortBase = 6000;
// How long an X server may take to accept this client once its socket has.
constexpr std::chrono::seconds kX11AnswerTime{5};

// getenv gives null for an unset variable, and a std::string must not be built from null. Unset
// and empty look the same from here on.
std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

QStringList Split(const std::string& text, char separator)
{
    return QString::fromStdString(text).split(QChar::fromLatin1(separator), Qt::SkipEmptyParts);
}

// Owns one descriptor and closes it on every return from the checks below. A negative one, from a
// failed socket call, is held but not closed. Copying is ruled out because two owners would close
// the same number twice.
class Socket {
public:
    explicit Socket(int descriptor) : descriptor_(descriptor) {}
    ~Socket()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Get() const { return descriptor_; }

private:
    int descriptor_;
};

// Whether a server accepts a connection at the local socket path; abstract:
// the name in Linux's abstract namespace, where X servers listen as well.
bool LocalSocketAccepts(const std::string& path, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    // A name that does not fit counts as not accepting; cut short, it could name another socket.
    // The zeroed address supplies the terminating zero of a file path.
    if (path.empty() || offset + path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // Every byte within the length belongs to an abstract name, so no terminating zero is counted
    // there, while a file path counts its own. For /tmp/.X11-unix/X0, 17 characters, that makes 2
    // + 1 + 17 for the abstract name and 2 + 17 + 1 for the path, 20 either way.
    const socklen_t length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    const Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return socket.Get() >= 0 && ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), length) == 0;
}

// The socket is non-blocking, so connect returns at once and the waiting is left to poll, which
// milliseconds bounds. A blocking connect could hold the caller for the system's own, much longer
// timeout.
bool ConnectsWithin(const addrinfo& address, int milliseconds)
{
    const Socket socket(
        ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol));
    if (socket.Get() < 0)
        return false;
    if (::connect(socket.Get(), address.ai_addr, address.ai_addrlen) == 0)
        return true;
    if (errno != EINPROGRESS)
        return false;
    pollfd waiting{socket.Get(), POLLOUT, 0};
    if (::poll(&waiting, 1, milliseconds) != 1)
        return false;
    // A socket also becomes writable when its connection attempt has failed, so SO_ERROR has to
    // tell the two apart: 0 means connected.
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool TcpPortAccepts(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owned(found, ::freeaddrinfo);
    // A host can have several addresses, such as IPv6 and IPv4, and one that accepts is enough.
    // Each gets the full time, so two silent ones take 2 * 2000 ms = 4 seconds.
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        if (ConnectsWithin(*address, kTcpConnectMilliseconds))
            return true;
    }
    return false;
}

struct X11Address {
    std::string host;  // empty: this machine, through its local socket
    int number = 0;
};

// DISPLAY as [host]:number[.screen], host also "unix" or "host/unix".
std::optional<X11Address> ParseX11Display(const std::string& display)
{
    // The last colon separates host and number, since an IPv6 host has colons of its own:
    // "[::1]:0" splits into "[::1]" and "0".
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return std::nullopt;
    // The dot is looked for after the colon, so dots in the host do not matter. In ":10.2" the
    // colon is at 0 and the dot at 3, leaving 3 - 0 - 1 = 2 characters, "10". Without a dot the
    // count is huge and substr takes the rest.
    const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
    // At most five characters, all digits, keep std::stoi from throwing: 99999 still fits an int.
    if (number.empty() || number.size() > 5 || number.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    X11Address address;
    address.number = std::stoi(number);
    address.host = display.substr(0, colon);
    const std::string unixSuffix = "/unix";
    if (address.host == "unix" ||
        (address.host.size() >= unixSuffix.size() &&
         address.host.compare(address.host.size() - unixSuffix.size(), std::string::npos, unixSuffix) == 0))
        address.host.clear();
    // getaddrinfo takes an IPv6 address without its brackets.
    if (address.host.size() > 2 && address.host.front() == '[' && address.host.back() == ']')
        address.host = address.host.substr(1, address.host.size() - 2);
    return address;
}

PlatformFailure Failure(const std::string& platform, PlatformFault fault, std::string display = {},
                        std::string where = {}, std::string why = {})
{
    return {platform, fault, std::move(display), std::move(where), std::move(why)};
}

// Nothing when DISPLAY's server accepts this client, else why not.
std::optional<PlatformFailure> X11Failure(const DisplayEnvironment& environment)
{
    const std::string& display = environment.x11Display;
    if (display.empty())
        return Failure("xcb", PlatformFault::kX11DisplayUnset);
    const std::optional<X11Address> address = ParseX11Display(display);
    if (!address)
        return Failure("xcb", PlatformFault::kX11DisplayMalformed, display);
    if (address->host.empty()) {
        const std::string path = environment.x11SocketDirectory + "/X" + std::to_string(address->number);
        // A server may listen on only one of the two, so both must fail before it counts as
        // absent.
        if (!LocalSocketAccepts(path, true) && !LocalSocketAccepts(path, false))
            return Failure("xcb", PlatformFault::kX11NoServer, display, path);
    } else {
        const int port = kX11TcpPortBase + address->number;
        if (!TcpPortAccepts(address->host, port))
            return Failure("xcb", PlatformFault::kX11NoServer, display,
                           address->host + " port " + std::to_string(port));
    }
    std::string refusal = environment.x11Handshake ? environment.x11Handshake(display) : std::string();
    if (refusal.empty())
        return std::nullopt;
    return Failure("xcb", PlatformFault::kX11Refused, display, {}, std::move(refusal));
}

// Nothing when the Wayland compositor's socket accepts a connection.
std::optional<PlatformFailure> WaylandFailure(const DisplayEnvironment& environment, const std::string& platform)
{
    // Without WAYLAND_DISPLAY, a client connects to wayland-0.
    const std::string name = environment.waylandDisplay.empty() ? "wayland-0" : environment.waylandDisplay;
    std::string path = name;
    // The wayland-0 default keeps name from being empty, so front() is valid.
    if (name.front() != '/') {
        if (environment.runtimeDirectory.empty())
            return Failure(platform, PlatformFault::kWaylandNoRuntimeDirectory, name);
        path = environment.runtimeDirectory + "/" + name;
    }
    if (LocalSocketAccepts(path, false))
        return std::nullopt;
    return Failure(platform, PlatformFault::kWaylandNoCompositor, name, path);
}

bool IsWayland(const std::string& platform)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that takes "wayland-egl" as well as "wayland".
    return platform.rfind("wayland", 0) == 0;
}

// The plugin is checked first, so a platform without one costs no connection attempt. The name
// must be in lower case, as PlatformName gives it, because it is compared as it stands.
std::optional<PlatformFailure> PlatformFailureOf(const DisplayEnvironment& environment, const std::string& platform)
{
    if (!PlatformPluginInstalled(environment, platform))
        return Failure(platform, PlatformFault::kPluginMissing);
    if (platform == "xcb")
        return X11Failure(environment);
    if (IsWayland(platform))
        return WaylandFailure(environment, platform);
    return std::nullopt;
}

// The platform of a QT_QPA_PLATFORM entry ("xcb:option" is xcb); Qt takes
// the names in any case.
std::string PlatformName(const QString& entry)
{
    return entry.section(QLatin1Char(':'), 0, 0).trimmed().toLower().toStdString();
}

// QT_QPA_PLATFORM's entries, as written, that name a platform.
std::vector<std::string> GivenEntries(const std::string& list)
{
    std::vector<std::string> entries;
    for (const QString& entry : Split(list, ';')) {
        // An entry such as ":option" or a lone space names no platform and is dropped here; Split
        // removes only parts of no length.
        if (!PlatformName(entry).empty())
            entries.push_back(entry.trimmed().toStdString());
    }
    return entries;
}

// Qt's own order when QT_QPA_PLATFORM is not set.
std::vector<std::string> DefaultPlatforms(const DisplayEnvironment& environment)
{
    if (!environment.waylandDisplay.empty() || environment.sessionType == "wayland")
        return {"wayland", "xcb"};
    return {"xcb"};
}

}  // namespace

DisplayEnvironment DisplayEnvironment::OfThisProcess()
{
    DisplayEnvironment environment;
    environment.platform = Variable("QT_QPA_PLATFORM");
    environment.x11Display = Variable("DISPLAY");
    environment.waylandDisplay = Variable("WAYLAND_DISPLAY");
    environment.runtimeDirectory = Variable("XDG_RUNTIME_DIR");
    environment.sessionType = Variable("XDG_SESSION_TYPE");
    // Qt takes QT_QPA_PLATFORM_PLUGIN_PATH as one directory, QT_PLUGIN_PATH
    // as a list of directories with a platforms folder each.
    const std::string platformPluginPath = Variable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!platformPluginPath.empty())
        environment.pluginDirectories.push_back(platformPluginPath);
    for (const QString& directory : Split(Variable("QT_PLUGIN_PATH"), ':'))
        environment.pluginDirectories.push_back(directory.toStdString() + "/platforms");
    environment.pluginDirectories.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms");
    environment.x11Handshake = [](const std::string& display) { return X11HandshakeProblem(display, kX11AnswerTime); };
    return environment;
}

bool ShowsNoWindow(const std::string& platforms)
{
    // The first entry always works when it is one of these.
    const std::vector<std::string> entries = GivenEntries(platforms);
    if (entries.empty())
        return false;
    const std::string first = PlatformName(QString::fromStdString(entries.front()));
    return first == "offscreen" || first == "minimal";
}

bool PlatformPluginInstalled(const DisplayEnvironment& environment, const std::string& platform)
{
    // Qt finds a plugin by the keys it declares; the files are named after
    // them, the Wayland integrations libqwayland-<integration>.so with the
    // generic one serving "wayland".
    const std::string file = platform == "wayland" ? "libqwayland-generic.so" : "libq" + platform + ".so";
    // With an error code, is_regular_file answers false for a missing or unreadable directory
    // instead of throwing, and the search goes on.
    std::error_code error;
    for (const std::string& directory : environment.pluginDirectories) {
        if (std::filesystem::is_regular_file(directory + "/" + file, error))
            return true;
    }
    return false;
}

DisplayProbe ProbeDisplay(const DisplayEnvironment& environment)
{
    DisplayProbe probe;
    probe.given = !environment.platform.empty();
    probe.nothingNamed = !probe.given && environment.x11Display.empty() && environment.waylandDisplay.empty() &&
                         environment.sessionType != "wayland";
    // A value without a name in it, such as ";", still counts as given: the defaults do not step
    // in, the loop does not run, and the probe comes back unusable with no failures.
    const std::vector<std::string> entries =
        probe.given ? GivenEntries(environment.platform) : DefaultPlatforms(environment);
    for (const std::string& entry : entries) {
        const std::string platform = PlatformName(QString::fromStdString(entry));
        std::optional<PlatformFailure> failure = PlatformFailureOf(environment, platform);
        // For "wayland;XCB:opt" where only X11 answers, failures holds the Wayland entry's reason,
        // entry is "XCB:opt" and platform is "xcb".
        if (!failure) {
            probe.entry = entry;
            probe.platform = platform;
            return probe;
        }
        probe.failures.push_back(std::move(*failure));
    }
    return probe;
}

}  // namespace movrel::ui
