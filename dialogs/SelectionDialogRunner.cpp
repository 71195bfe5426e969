#include "dialogs/SelectionDialogRunner.h"

#include "automation/CVQuarrinCtrl.h"
#include "automation/DialogRunner.h"
#include "automation/DualFailure.h"
#include "dialogs/VSelectRangeDialog.h"
#include "platform/com/AutomationError.h"
#include "platform/ui/DisplayProbe.h"
#include "platform/ui/GuiApplicationStart.h"
#include "platform/ui/PrivateRuntimeDirectory.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>
#include <QString>
#include <QWidget>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace movrel {

namespace {

// Why a platform cannot be used, in the words of the selection dialog's
// error information.
std::u16string Problem(const ui::PlatformFailure& failure)
{
    const auto text = [](const std::string& utf8) { return QString::fromStdString(utf8).toStdU16String(); };
    const auto xDisplayDoesNotAnswer = [&](const std::string& why) {
        return u"the X display " + text(failure.display) + u" does not answer (" + text(why) + u")";
    };
    switch (failure.fault) {
    case ui::PlatformFault::kPluginMissing:
        return u"the Qt platform plugin \"" + text(failure.platform) + u"\" is not installed";
    case ui::PlatformFault::kX11DisplayUnset:
        return u"DISPLAY is not set";
    case ui::PlatformFault::kX11DisplayMalformed:
        return xDisplayDoesNotAnswer("it is not an X display name");
    case ui::PlatformFault::kX11NoServer:
        return xDisplayDoesNotAnswer("no X server answers at " + failure.where);
    case ui::PlatformFault::kX11Refused:
        return xDisplayDoesNotAnswer(failure.why);
    case ui::PlatformFault::kWaylandNoRuntimeDirectory:
    case ui::PlatformFault::kWaylandNoCompositor:
        return u"no Wayland compositor answers at WAYLAND_DISPLAY";
    }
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
    const ui::DisplayProbe probe = ui::ProbeDisplay(ui::DisplayEnvironment::OfThisProcess());
    if (probe.Usable())
        return {probe.entry, {}};
    std::u16string problems;
    for (const ui::PlatformFailure& failure : probe.failures)
        problems += (problems.empty() ? u"" : u"; ") + Problem(failure);
    if (problems.empty())
        problems = u"QT_QPA_PLATFORM names no platform";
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
