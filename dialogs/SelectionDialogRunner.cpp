#include "dialogs/SelectionDialogRunner.h"

#include "automation/CVQuarrinCtrl.h"
#include "automation/DialogRunner.h"
#include "automation/DualFailure.h"
#include "dialogs/VSelectRangeDialog.h"
#include "platform/com/AutomationError.h"
#include "platform/ui/GuiApplicationStart.h"
#include "platform/ui/PrivateRuntimeDirectory.h"
#include "platform/ui/X11Handshake.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QWindow>
#include <QString>
#include <QWidget>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace movrel {

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// How long an X server may take to accept the connection tried before Qt's.
constexpr std::chrono::seconds kX11AnswerTime{5};

bool WaylandCompositorAnswers()
{
    std::string socketName = Environment("WAYLAND_DISPLAY");
    if (socketName.empty())
        return false;
    if (socketName.front() != '/') {
        const std::string runtimeDir = Environment("XDG_RUNTIME_DIR");
        if (runtimeDir.empty())
            return false;
        socketName = runtimeDir + "/" + socketName;
    }
    sockaddr_un address{};
    if (socketName.size() >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketName.c_str(), socketName.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return answers;
}

// Whether a platform plugin of this name is installed where Qt looks.
bool PlatformPluginInstalled(const QString& name)
{
    QStringList directories;
    const QString pluginPath = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!pluginPath.isEmpty())
        directories << pluginPath;
    for (const QString& path : qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        directories << path + QStringLiteral("/platforms");
    directories << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    const QString pattern =
        name == QLatin1String("wayland") ? QStringLiteral("libqwayland*.so") : QStringLiteral("libq%1.so").arg(name);
    for (const QString& directory : directories) {
        if (!QDir(directory).entryList({pattern}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

// Why a platform (an entry of QT_QPA_PLATFORM such as "xcb" or
// "offscreen:fontengine=freetype") cannot be used; empty when it can.
std::u16string PlatformProblem(const std::string& entry)
{
    const QString name = QString::fromStdString(entry.substr(0, entry.find(':')));
    const QString plugin = name.startsWith(QLatin1String("wayland")) ? QStringLiteral("wayland") : name;
    if (!PlatformPluginInstalled(plugin))
        return u"the Qt platform plugin \"" + name.toStdU16String() + u"\" is not installed";
    if (name == QLatin1String("xcb")) {
        // Qt ends the process when its platform plugin cannot connect, so the
        // connection is tried here first, the way the plugin will make it.
        const std::string display = Environment("DISPLAY");
        if (display.empty())
            return u"DISPLAY is not set";
        const std::string problem = ui::X11HandshakeProblem(display, kX11AnswerTime);
        if (!problem.empty())
            return u"the X display " + QString::fromStdString(display).toStdU16String() + u" does not answer (" +
                   QString::fromStdString(problem).toStdU16String() + u")";
    }
    if (plugin == QLatin1String("wayland") && !WaylandCompositorAnswers())
        return u"no Wayland compositor answers at WAYLAND_DISPLAY";
    return {};
}

// Keeps the arguments a QApplication made here is given for as long as it
// lives. A window system that drops the connection after the check is a
// failure of Show, not the end of the host's process. Without a runtime
// directory Qt would make one of its own in the temporary directory and
// leave it there; ours goes with the application.
class OwnApplication {
public:
    explicit OwnApplication(const std::string& platform)
        : m_start(platform), m_arguments{"libmovrel", "-platform", m_start.Request()}, m_argv{m_arguments[0].data(),
                                                                                              m_arguments[1].data(),
                                                                                              m_arguments[2].data(),
                                                                                              nullptr},
          m_application(m_argc, m_argv.data())
    {
        m_start.Started();
    }

    // Empty when the application runs on the platform asked for.
    std::string Problem() const { return m_start.Problem(); }

private:
    ui::PrivateRuntimeDirectory m_runtime;
    ui::GuiApplicationStart m_start;
    std::vector<std::string> m_arguments;
    std::vector<char*> m_argv;
    int m_argc = 3;
    QApplication m_application;
};

// A host without widgets (a Qt Quick one) may still have a window with the
// focus; the dialog stands above that one.
void SetTransientParentToFocusWindow(QWidget& dialog)
{
    QWindow* focusWindow = QGuiApplication::focusWindow();
    if (focusWindow == nullptr)
        return;
    dialog.winId();  // makes the dialog's window
    if (QWindow* window = dialog.windowHandle())
        window->setTransientParent(focusWindow);
}

// An X server resets when its last client leaves, the display check's
// connection among them, and refuses clients while it does: Qt's connection
// is tried again a moment later before Show gives up.
std::unique_ptr<OwnApplication> OpenOwnApplication(const std::string& platform)
{
    constexpr int kAttempts = 3;
    constexpr std::chrono::milliseconds kBetweenAttempts{300};
    std::string problem;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(kBetweenAttempts);
        auto application = std::make_unique<OwnApplication>(platform);
        problem = application->Problem();
        if (problem.empty())
            return application;
    }
    throw com::AutomationError(kDisplayUnavailable,
                               u"The selection dialog cannot open: no display is available (" +
                                   QString::fromStdString(problem).toStdU16String() + u").",
                               kModuleApplicationName);
}

}  // namespace

PlatformChoice ChooseGuiPlatform()
{
    std::vector<std::string> candidates;
    const QString requested = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!requested.isEmpty()) {
        for (const QString& entry : requested.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            candidates.push_back(entry.toStdString());
    } else if (Environment("XDG_SESSION_TYPE") == "wayland") {
        candidates = {"wayland", "xcb"};
    } else {
        candidates = {"xcb", "wayland"};
    }
    std::u16string problems;
    for (const std::string& candidate : candidates) {
        const std::u16string problem = PlatformProblem(candidate);
        if (problem.empty())
            return {candidate, {}};
        problems += (problems.empty() ? u"" : u"; ") + problem;
    }
    return {std::nullopt, u"The selection dialog cannot open: no display is available (" + problems + u")."};
}

bool RunSelectionDialog(CVQuarrinCtrl& control, const std::optional<std::u16string>& caption)
{
    std::unique_ptr<OwnApplication> ownApplication;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        if (QCoreApplication::instance() != nullptr)
            throw com::AutomationError(kDisplayUnavailable,
                                       u"The selection dialog cannot open: the host's application object has no "
                                       u"widgets (it is not a QApplication).",
                                       kModuleApplicationName);
        const PlatformChoice choice = ChooseGuiPlatform();
        if (!choice.platform)
            throw com::AutomationError(kDisplayUnavailable, choice.problem, kModuleApplicationName);
        ownApplication = OpenOwnApplication(*choice.platform);
    }
    // The parent is the host's window when the site names one of this
    // process, else the host's active window: window managers keep the dialog
    // above it and centred on it. Should the host destroy that window while
    // the dialog runs, the dialog goes with it; the guard sees that.
    const WId siteWindow = static_cast<WId>(control.SiteWindow());
    QWidget* const named = siteWindow != 0 ? QWidget::find(siteWindow) : nullptr;
    QWidget* const hostWindow = named != nullptr ? named->window() : QApplication::activeWindow();
    QPointer<VSelectRangeDialog> dialog = new VSelectRangeDialog(control, hostWindow);
    if (caption)
        dialog->m_strTitle = *caption;
    bool accepted = false;
    if (dialog->IsCreated()) {
        if (hostWindow == nullptr)
            SetTransientParentToFocusWindow(*dialog);
        accepted = dialog->exec() == QDialog::Accepted;
    }
    delete dialog.data();
    return accepted;
}

void RegisterSelectionDialogRunner()
{
    RegisterDialogRunner(&RunSelectionDialog);
}

}  // namespace movrel
