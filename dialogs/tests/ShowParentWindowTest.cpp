// Show runs the selection dialog as a window of the host's active window,
// so that window managers keep it above that window and centred on it.
#include "SelectionDialogTestSupport.h"

#include "automation/DialogRunner.h"
#include "dialogs/SelectionDialogRunner.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace movrel::testing {
namespace {

class ShowParentWindowTest : public ::testing::Test {
protected:
    ShowParentWindowTest() : runner(&RunSelectionDialog)
    {
        fixture.AddRange(fixture.AddField(u"Country", typecode::kString, 20), opcode::kEqual, {u"USA"});
    }

    // What the running dialog's window was made a window of.
    struct Seen {
        QWidget* parent = nullptr;
        QWindow* transientParent = nullptr;
        QPoint centre;
    };

    // Runs the dialog once and cancels it. The facts are copied out while it is still open, and
    // the reference to seen stays valid because RunSelectionDialog returns only after the dialog
    // has ended.
    Seen ShowAndCancel()
    {
        Seen seen;
        AnswerNextModal<VSelectRangeDialog>([&seen](VSelectRangeDialog& dialog) {
            seen.parent = dialog.parentWidget();
            // The window handle exists here because the callback runs only once the dialog is
            // visible.
            seen.transientParent = dialog.windowHandle()->transientParent();
            seen.centre = dialog.frameGeometry().center();
            ClickButton(Button(dialog, ids::kCancel));
        });
        EXPECT_FALSE(RunSelectionDialog(fixture.Control(), std::nullopt));
        return seen;
    }

    // Constructed before the fixture and destroyed after it, so the runner is in place for the
    // control's whole life.
    ScopedDialogRunner runner;
    ControlFixture fixture;
};

TEST_F(ShowParentWindowTest, DialogIsTransientForTheHostsActiveWindowAndCentredOnIt)
{
    QMainWindow host;
    host.setGeometry(20, 30, 760, 540);  // within the offscreen screen of 800 x 600
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    const Seen seen = ShowAndCancel();
    EXPECT_EQ(seen.parent, &host);
    EXPECT_EQ(seen.transientParent, host.windowHandle());
    // The horizontal and vertical offsets are added up, so being 2 pixels off in both directions
    // still passes, while 3 and 2 fails.
    EXPECT_LE((seen.centre - host.frameGeometry().center()).manhattanLength(), 4);
}

TEST_F(ShowParentWindowTest, HostWithoutWidgetsGivesItsFocusWindow)
{
    // A plain QWindow is not a widget, so activeWindow() stays null and the dialog can be tied to
    // the host only through its transient parent.
    QWindow host;
    host.setGeometry(100, 100, 400, 300);
    host.show();
    host.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    const Seen seen = ShowAndCancel();
    EXPECT_EQ(seen.parent, nullptr);
    EXPECT_EQ(seen.transientParent, &host);
}

TEST_F(ShowParentWindowTest, HostWindowDestroyedWhileTheDialogRunsEndsItAsCancel)
{
    // The host is on the heap because the callback deletes it while the dialog runs; the QPointer
    // then turns null by itself.
    QPointer<QMainWindow> host = new QMainWindow;
    host->show();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.data()));
    AnswerNextModal<VSelectRangeDialog>([&host](VSelectRangeDialog&) { delete host.data(); });
    EXPECT_FALSE(RunSelectionDialog(fixture.Control(), std::nullopt));
    EXPECT_TRUE(host.isNull());
    // Ending this way must leave the range as the constructor filled it.
    EXPECT_EQ(fixture.Values(0), (std::vector<std::u16string>{u"USA"}));
}

}  // namespace
}  // namespace movrel::testing
