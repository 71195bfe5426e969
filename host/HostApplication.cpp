#include "host/HostApplication.h"

#include "host/HostErrors.h"
#include "platform/ui/GuiApplicationStart.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace movrel::host {
namespace {

// Sets a variable for the life of the object, then puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// An X server resets when its last client leaves, the display check's
// connection among them, and refuses clients while it does: Qt's connection
// is tried again a moment later before the display is taken as lost.
constexpr int kConnectAttempts = 3;
constexpr std::chrono::milliseconds kBetweenAttempts{300};

}  // namespace

std::unique_ptr<QApplication> OpenHostApplication(int& argc, char** argv, const char* what)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Without a choice Qt takes its default, which the display check found
    // to answer; the check names it in QT_QPA_PLATFORM when it had a choice.
    if (!platform || !*platform)
        return std::make_unique<QApplication>(argc, argv);
    const std::string platforms = platform;
    std::string problem;
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(kBetweenAttempts);
        ui::GuiApplicationStart start(platforms);
        std::unique_ptr<QApplication> application;
        {
            // Programs that this one starts see the platform as it was chosen.
            const ScopedVariable request("QT_QPA_PLATFORM", start.Request());
            application = std::make_unique<QApplication>(argc, argv);
        }
        start.Started();
        problem = start.Problem();
        if (problem.empty())
            return application;
    }
    throw NoDisplayError(std::string("no display for the ") + what + ": " + problem);
}

}  // namespace movrel::host
