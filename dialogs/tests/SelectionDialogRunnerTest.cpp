// Show in a host without a QApplication: it makes one for the call when a
// display can be opened, and fails with kDisplayUnavailable and error
// information when none can, instead of letting Qt end the process.
#include "automation/CVQuarrinCtrl.h"
#include "automation/DialogRunner.h"
#include "dialogs/SelectionDialogRunner.h"
#include "dialogs/VSelectRangeDialog.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/OwnedBstr.h"
#include "platform/ui/X11Handshake.h"
#include "testing/DroppingXServer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

namespace movrel {
namespace {

// Sets environment variables for the life of the object (nullptr unsets).
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(std::map<std::string, const char*> values)
    {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
            Set(name, value);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : m_saved)
            Set(name, value ? value->c_str() : nullptr);
    }

private:
    static void Set(const std::string& name, const char* value)
    {
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    std::map<std::string, std::optional<std::string>> m_saved;
};

// The description of the error information the last failed call left.
std::u16string LastErrorDescription()
{
    IErrorInfo* info = nullptr;
    EXPECT_EQ(GetErrorInfo(0, &info), S_OK);
    if (!info)
        return {};
    BSTR description = nullptr;
    info->GetDescription(&description);
    info->Release();
    return std::u16string(com::OwnedBstr::Adopt(description).View());
}

struct NoDisplayCase {
    const char* name;
    const char* platform;
    const char* display;
    const char* wayland;
    const char* problem;  // part of the description
};

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplayTest, ShowFailsWithAClearErrorAndTheHostLivesOn)
{
    const NoDisplayCase& c = GetParam();
    ScopedEnvironment environment({{"QT_QPA_PLATFORM", c.platform},
                                   {"DISPLAY", c.display},
                                   {"WAYLAND_DISPLAY", c.wayland},
                                   {"XDG_SESSION_TYPE", nullptr}});
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    ScopedDialogRunner runner(&RunSelectionDialog);
    CVQuarrinCtrl* control = CVQuarrinCtrl::Create();
    LONG accepted = -1;
    EXPECT_EQ(control->Show(&accepted), kDisplayUnavailable);
    const std::u16string text = LastErrorDescription();
    EXPECT_NE(text.find(u"no display is available"), std::u16string::npos)
        << QString::fromStdU16String(text).toStdString();
    EXPECT_NE(text.find(QString::fromUtf8(c.problem).toStdU16String()), std::u16string::npos)
        << QString::fromStdU16String(text).toStdString();
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    control->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Environments, NoDisplayTest,
    ::testing::Values(NoDisplayCase{"NothingSet", nullptr, nullptr, nullptr, "DISPLAY is not set"},
                      NoDisplayCase{"StaleDisplay", nullptr, ":5791", nullptr, "the X display :5791 does not answer"},
                      NoDisplayCase{"StaleDisplayAskedFor", "xcb", ":5791", nullptr, ":5791 does not answer"},
                      NoDisplayCase{"UnknownPlatform", "nosuchplatform", ":0", nullptr,
                                    "plugin \"nosuchplatform\" is not installed"}),
    [](const auto& info) { return std::string(info.param.name); });

// The display check passes, then the server drops the connection Qt opens:
// Show fails as without a display, and the host lives on.
TEST(OwnApplication, AServerThatDropsQtsConnectionFailsShow)
{
    const testing::DroppingXServer server;
    if (server.Display().empty())
        GTEST_SKIP() << server.Problem();
    ScopedEnvironment environment({{"QT_QPA_PLATFORM", nullptr},
                                   {"DISPLAY", server.Display().c_str()},
                                   {"WAYLAND_DISPLAY", nullptr},
                                   {"XDG_SESSION_TYPE", nullptr}});
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    ScopedDialogRunner runner(&RunSelectionDialog);
    CVQuarrinCtrl* control = CVQuarrinCtrl::Create();
    LONG accepted = -1;
    EXPECT_EQ(control->Show(&accepted), kDisplayUnavailable);
    const QString text = QString::fromStdU16String(LastErrorDescription());
    EXPECT_TRUE(text.contains(QStringLiteral("no display is available"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("DISPLAY=") + QString::fromStdString(server.Display()) +
                              QStringLiteral(": the X server did not take the connection")))
        << text.toStdString();
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    control->Release();
}

// When the host runs no QApplication, one is made for the call (here on the
// offscreen platform) and gone afterwards.
TEST(OwnApplication, ShowMakesOneForTheCallAndAnswersTrueForOk)
{
    ScopedEnvironment environment({{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_SESSION_TYPE", nullptr}});
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    static bool sawDialog = false;
    static bool madeApplication = false;
    ScopedDialogRunner runner(&RunSelectionDialog);
    qAddPreRoutine([] {
        madeApplication = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<VSelectRangeDialog*>(QApplication::activeModalWidget());
            sawDialog = dialog != nullptr;
            if (dialog)
                dialog->accept();
        });
    });
    CVQuarrinCtrl* control = CVQuarrinCtrl::Create();
    LONG accepted = -1;
    EXPECT_EQ(control->Show(&accepted), S_OK);
    EXPECT_EQ(accepted, 1);
    EXPECT_TRUE(madeApplication);
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    control->Release();
}

TEST(ChooseGuiPlatform, TakesTheRequestedPlatformWhenItsPluginIsThere)
{
    ScopedEnvironment environment({{"QT_QPA_PLATFORM", "nosuch;offscreen"}, {"XDG_SESSION_TYPE", nullptr}});
    const PlatformChoice choice = ChooseGuiPlatform();
    ASSERT_TRUE(choice.platform);
    EXPECT_EQ(*choice.platform, "offscreen");
    EXPECT_TRUE(choice.problem.empty());
}

// With the platform left to the machine, a live X display is taken (run
// under xvfb-run to see it); without one the reason names DISPLAY.
TEST(ChooseGuiPlatform, TakesAnAnsweringXDisplay)
{
    ScopedEnvironment environment(
        {{"QT_QPA_PLATFORM", nullptr}, {"XDG_SESSION_TYPE", nullptr}, {"WAYLAND_DISPLAY", nullptr}});
    const char* display = std::getenv("DISPLAY");
    const bool xAnswers = display != nullptr && ui::X11HandshakeProblem(display, std::chrono::seconds(5)).empty();
    const PlatformChoice choice = ChooseGuiPlatform();
    if (xAnswers) {
        ASSERT_TRUE(choice.platform);
        EXPECT_EQ(*choice.platform, "xcb");
    } else {
        EXPECT_FALSE(choice.platform);
        EXPECT_NE(choice.problem.find(u"DISPLAY"), std::u16string::npos);
    }
}

}  // namespace
}  // namespace movrel
