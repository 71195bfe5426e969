/*
 * Guards the moment in which Qt connects to a window system. The constructor extends the platform
 * list and swaps in a message handler and a SIGPIPE action; the caller makes its QApplication from
 * Request(), calls Started() to put both back, and then asks Problem(). Qt's handler is a plain
 * function, so the handler it replaced and the warning it keeps are globals, which allows only one
 * watching object at a time.
 */
#include "platform/ui/GuiApplicationStart.h"

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <csignal>
#include <cstdlib>
#include <mutex>

namespace movrel::ui {
namespace {

std::mutex g_lock;
QtMessageHandler g_previous = nullptr;
std::string g_connectWarning;  // Qt's, under g_lock

// Qt's connection failure, and its note that the plugin then did not load:
// whoever asks Problem() says both again in one line.
bool IsConnectWarning(const QString& message)
{
    return message.contains(QLatin1String("could not connect to display"), Qt::CaseInsensitive) ||
           message.contains(QLatin1String("Failed to create wl_display"), Qt::CaseInsensitive);
}

bool IsPluginNote(const QString& message)
{
    return message.startsWith(QLatin1String("Could not load the Qt platform plugin"));
}

void KeepConnectWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (IsPluginNote(message))
        return;
    if (IsConnectWarning(message)) {
        const std::lock_guard<std::mutex> guard(g_lock);
        // A later warning replaces an earlier one, so Problem() quotes the last.
        g_connectWarning = message.toStdString();
        return;
    }
    if (g_previous)
        g_previous(type, context, message);
    else
        qt_message_output(type, context, message);  // never reached: Qt's default is always a handler
}

std::string FirstPlatformName(const std::string& platforms)
{
    return QString::fromStdString(platforms)
        .section(QLatin1Char(';'), 0, 0)
        .section(QLatin1Char(':'), 0, 0)
        .trimmed()
        .toLower()
        .toStdString();
}

bool IsWindowSystem(const std::string& name)
{
    return name == "xcb" || name.rfind("wayland", 0) == 0;
}

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

// m_wanted is declared before m_request and so is initialised first, while platforms still holds
// its text; the other order would read a moved-from string.
GuiApplicationStart::GuiApplicationStart(std::string platforms)
    : m_wanted(FirstPlatformName(platforms)), m_request(std::move(platforms))
{
    if (!IsWindowSystem(m_wanted))
        return;
    m_request += ";offscreen";
    m_watching = true;
    const std::lock_guard<std::mutex> guard(g_lock);
    g_connectWarning.clear();
    g_previous = qInstallMessageHandler(&KeepConnectWarning);
    // A server that closes the connection before Qt has written to it
    // would otherwise end the process with SIGPIPE.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &m_previousPipeAction);
}

GuiApplicationStart::~GuiApplicationStart()
{
    Started();
}

void GuiApplicationStart::Started()
{
    if (!m_watching)
        return;
    // Clearing the flag makes a second call do nothing, so the destructor can call this again
    // after the caller has. It also restores both when making the QApplication throws. The kept
    // warning stays for Problem().
    m_watching = false;
    ::sigaction(SIGPIPE, &m_previousPipeAction, nullptr);
    const std::lock_guard<std::mutex> guard(g_lock);
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
}

std::string GuiApplicationStart::Problem() const
{
    // Asked for "xcb", Qt reports "offscreen" when it had to fall back, and that difference is the
    // sign of a lost display.
    if (!IsWindowSystem(m_wanted) || QGuiApplication::platformName().toStdString() == m_wanted)
        return {};
    std::string warning;
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        warning = g_connectWarning;
    }
    const std::string where = m_wanted == "xcb" ? "DISPLAY=" + Variable("DISPLAY") + ": the X server"
                                                : "WAYLAND_DISPLAY=" + Variable("WAYLAND_DISPLAY") + ": the compositor";
    return where + " did not take the connection Qt opened after the display check" +
           (warning.empty() ? std::string() : " (Qt: " + warning + ")");
}

}  // namespace movrel::ui
