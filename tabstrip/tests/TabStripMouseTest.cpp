// The strip under the mouse: real press, move and release events on the
// offscreen platform, and the repeat timer's events counted step by step.
#include "tabstrip/tests/TabStripTestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QTimerEvent>
#include <functional>

namespace movrel::tabtest {
namespace {

using ::testing::ElementsAre;

// 50-pixel tabs in a strip 180 wide: buttons at 149..180 x 0..17.
const QPoint kBack(156, 8);
// kBack and kForward lie on either side of the middle of the buttons, near x = 164. The point
// below shares kForward's x, so only its y of 19 takes it off the button.
const QPoint kForward(171, 8);
const QPoint kBelowTheButtons(171, 19);

class TabStripMouse : public StripTest {
protected:
    void BuildShown(const std::vector<int>& widths, int clientWidth = 180)
    {
        Build(widths, clientWidth);
        ShowAndWait();
        // Building and showing may already notify the parent; clearing the record here lets each
        // test list just the messages its own mouse events raise.
        parent.received.clear();
    }

    // One tick of the repeat timer, delivered as the event loop would.
    void DeliverRepeatTick(int qtTimerId)
    {
        // sendEvent returns after the strip has handled the tick, so the result can be checked on
        // the next line without waiting for real time to pass.
        QTimerEvent tick(qtTimerId);
        QCoreApplication::sendEvent(strip, &tick);
    }

    // In strip coordinates and for the present layout: after a scroll the same tab has another
    // centre, so it must be asked for again.
    QPoint Centre(int tab) const { return strip->GetTab(tab).m_rect.ToQRect().center(); }
};

TEST_F(TabStripMouse, ClickOnATabReportsTheClickThenSelects)
{
    BuildShown({50, 50, 50});
    QTest::mouseClick(strip, Qt::LeftButton, {}, Centre(1));
    EXPECT_THAT(parent.received,
                ElementsAre(Sent(WM_STAB_CLICK, 1), Sent(WM_STAB_SELCHANGING, 1), Sent(WM_STAB_SELCHANGE, 1)));
    EXPECT_EQ(strip->GetCurSel(), 1);
    // Tabs are never pressed.
    EXPECT_EQ(strip->Pressed(), STAB_NOTHING_PRESSED);
}

TEST_F(TabStripMouse, ClickWhereNothingIsOnlyReportsTheClick)
{
    BuildShown({50, 50, 50});
    // Tab 0 covers 2 to 52 and tab 1 starts at 54, so x = 53 falls into the gap between them.
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(53, 8));
    EXPECT_THAT(parent.received, ElementsAre(Sent(WM_STAB_CLICK, STAB_HIT_NOWHERE)));
    EXPECT_EQ(strip->GetCurSel(), 0);
}

TEST_F(TabStripMouse, VetoedClickKeepsTheSelection)
{
    BuildShown({50, 50, 50});
    // The parent refuses at SELCHANGING, so the list below ends there: no SELCHANGE follows and
    // tab 0 stays selected.
    parent.vetoSelChanging = true;
    QTest::mouseClick(strip, Qt::LeftButton, {}, Centre(2));
    EXPECT_THAT(parent.received, ElementsAre(Sent(WM_STAB_CLICK, 2), Sent(WM_STAB_SELCHANGING, 2)));
    EXPECT_EQ(strip->GetCurSel(), 0);
}

TEST_F(TabStripMouse, OtherButtonsDoNothing)
{
    BuildShown({50, 50, 50});
    QTest::mouseClick(strip, Qt::RightButton, {}, Centre(1));
    EXPECT_TRUE(parent.received.empty());
    EXPECT_EQ(strip->GetCurSel(), 0);
}

TEST_F(TabStripMouse, ClickOnTheSelectedShortenedTabScrollsItIntoView)
{
    BuildShown({50, 50, 50, 50, 50});
    strip->SetCurSel(2);
    // Starts the row at tab 0 again. Tab 2 then spans 106 to 156 and runs under the buttons at
    // 149, so x = 120 hits its visible part. Being selected already, it raises no SELCHANGING when
    // clicked, yet it is still scrolled into view.
    strip->RecalcLayout(0);
    ASSERT_FALSE(strip->IsTabVisible(2, true));
    parent.received.clear();
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(120, 8));
    EXPECT_THAT(parent.received, ElementsAre(Sent(WM_STAB_CLICK, 2)));
    EXPECT_TRUE(strip->IsTabVisible(2, true));
    EXPECT_EQ(strip->FirstTab(), 1);
}

TEST_F(TabStripMouse, HeldForwardButtonRepeatsWhileTheMouseStaysOnIt)
{
    // Eight tabs leave room for every step: scrolling could go on to tab 6, and this test gets no
    // further than 5, so no step is swallowed by the end of the row.
    BuildShown({50, 50, 50, 50, 50, 50, 50, 50});
    QTest::mousePress(strip, Qt::LeftButton, {}, kForward);
    // One step at the press.
    EXPECT_THAT(parent.received, ElementsAre(Sent(WM_STAB_CLICK, STAB_SCROLL_FORWARD)));
    EXPECT_EQ(strip->FirstTab(), 1);
    EXPECT_EQ(strip->Pressed(), STAB_SCROLL_FORWARD);
    EXPECT_FALSE(strip->IsPressedOff());
    ASSERT_TRUE(strip->IsRepeatTimerActive());
    // Kept so that a tick of the stopped timer can be delivered later, as if it had still been
    // waiting in the event queue.
    const int timer = strip->RepeatTimerQtId();

    // Then one step per tick.
    DeliverRepeatTick(timer);
    EXPECT_EQ(strip->FirstTab(), 2);
    DeliverRepeatTick(timer);
    EXPECT_EQ(strip->FirstTab(), 3);

    // Off the button: the repetition stops.
    QTest::mouseMove(strip, kBelowTheButtons);
    EXPECT_TRUE(strip->IsPressedOff());
    EXPECT_FALSE(strip->IsRepeatTimerActive());
    EXPECT_EQ(strip->FirstTab(), 3);
    DeliverRepeatTick(timer);
    EXPECT_EQ(strip->FirstTab(), 3);

    // Back on it: one step at once and the timer runs again.
    QTest::mouseMove(strip, kForward);
    EXPECT_FALSE(strip->IsPressedOff());
    EXPECT_EQ(strip->FirstTab(), 4);
    ASSERT_TRUE(strip->IsRepeatTimerActive());
    // The id is read anew because a restarted timer need not have the one it had before.
    DeliverRepeatTick(strip->RepeatTimerQtId());
    EXPECT_EQ(strip->FirstTab(), 5);

    // Moving about on the same half changes nothing.
    QTest::mouseMove(strip, kForward + QPoint(3, 2));
    EXPECT_EQ(strip->FirstTab(), 5);

    QTest::mouseRelease(strip, Qt::LeftButton, {}, kForward);
    EXPECT_EQ(strip->Pressed(), STAB_NOTHING_PRESSED);
    EXPECT_FALSE(strip->IsRepeatTimerActive());
    EXPECT_EQ(strip->FirstTab(), 5);
    // No selection changes came from scrolling.
    EXPECT_EQ(strip->GetCurSel(), 0);
    // The single message is the click from the first press. Ticks, leaving the button, coming back
    // and the release tell the parent nothing.
    EXPECT_EQ(parent.received.size(), 1u);
}

TEST_F(TabStripMouse, RepetitionStopsAtTheLastTab)
{
    BuildShown({50, 50, 50, 50});
    QTest::mousePress(strip, Qt::LeftButton, {}, kForward);
    const int timer = strip->RepeatTimerQtId();
    // The press has stepped to tab 1 and the first tick goes to 2, where tab 3 spans 54 to 104 and
    // is wholly visible. The four ticks left over must not move the row.
    for (int i = 0; i < 5; ++i)
        DeliverRepeatTick(timer);
    EXPECT_EQ(strip->FirstTab(), 2);
    EXPECT_TRUE(strip->IsTabVisible(3, true));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, kForward);
}

TEST_F(TabStripMouse, OtherTimersAreIgnored)
{
    BuildShown({50, 50, 50, 50, 50, 50});
    QTest::mousePress(strip, Qt::LeftButton, {}, kForward);
    // An id other than the repeat timer's. The row stays at 1, where the press alone put it.
    DeliverRepeatTick(strip->RepeatTimerQtId() + 1000);
    EXPECT_EQ(strip->FirstTab(), 1);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, kForward);
}

TEST_F(TabStripMouse, HeldBackButtonScrollsTowardsTheFirstTab)
{
    BuildShown({50, 50, 50, 50, 50, 50});
    // Begins away from both ends, so that the press can step from 4 to 3 and the tick from 3 to 2.
    strip->RecalcLayout(4);
    QTest::mousePress(strip, Qt::LeftButton, {}, kBack);
    EXPECT_EQ(strip->FirstTab(), 3);
    EXPECT_EQ(strip->Pressed(), STAB_SCROLL_BACK);
    DeliverRepeatTick(strip->RepeatTimerQtId());
    EXPECT_EQ(strip->FirstTab(), 2);
    // Onto the other half counts as off the pressed one.
    QTest::mouseMove(strip, kForward);
    EXPECT_TRUE(strip->IsPressedOff());
    EXPECT_FALSE(strip->IsRepeatTimerActive());
    // Letting go over the forward half does not count as pressing it: the row stays at 2, and the
    // back button is released all the same.
    QTest::mouseRelease(strip, Qt::LeftButton, {}, kForward);
    EXPECT_EQ(strip->FirstTab(), 2);
    EXPECT_EQ(strip->Pressed(), STAB_NOTHING_PRESSED);
}

TEST_F(TabStripMouse, BackButtonDoesNothingWhileTabZeroIsShown)
{
    // Five tabs need 262 pixels and the strip has 180, so the buttons are there; only the back
    // half has nowhere to go.
    BuildShown({50, 50, 50, 50, 50});
    QTest::mousePress(strip, Qt::LeftButton, {}, kBack);
    EXPECT_EQ(strip->FirstTab(), 0);
    EXPECT_EQ(strip->Pressed(), STAB_NOTHING_PRESSED);
    EXPECT_FALSE(strip->IsRepeatTimerActive());
    QTest::mouseRelease(strip, Qt::LeftButton, {}, kBack);
}

TEST_F(TabStripMouse, ForwardAtTheEndIsShownPressedWithoutAStep)
{
    // Scrolled to the end but not as far as the last tab: the buttons are
    // there because tab 0 is hidden.
    BuildShown({50, 50, 50, 50});
    // From tab 2 on, the two remaining tabs end at 104 and fit, so forward takes the press but the
    // row does not move.
    strip->RecalcLayout(2);
    ASSERT_TRUE(strip->NeedsScrollButtons());
    QTest::mousePress(strip, Qt::LeftButton, {}, kForward);
    EXPECT_EQ(strip->FirstTab(), 2);
    EXPECT_EQ(strip->Pressed(), STAB_SCROLL_FORWARD);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, kForward);
    EXPECT_EQ(strip->Pressed(), STAB_NOTHING_PRESSED);
}

TEST_F(TabStripMouse, ForwardOnTheLastTabDoesNothing)
{
    BuildShown({50, 50, 50, 50});
    // One tab further than in the test before: with the last tab in front, the press itself is
    // refused and nothing counts as pressed.
    strip->RecalcLayout(3);
    QTest::mousePress(strip, Qt::LeftButton, {}, kForward);
    EXPECT_EQ(strip->FirstTab(), 3);
    EXPECT_EQ(strip->Pressed(), STAB_NOTHING_PRESSED);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, kForward);
}

TEST_F(TabStripMouse, MovesWithoutAHeldButtonAreIgnored)
{
    BuildShown({50, 50, 50, 50, 50});
    // A complete click, press and release, so that the move afterwards comes from a strip that has
    // been used but holds no button.
    QTest::mouseClick(strip, Qt::LeftButton, {}, Centre(1));
    QTest::mouseMove(strip, kForward);
    EXPECT_FALSE(strip->IsPressedOff());
    EXPECT_FALSE(strip->IsRepeatTimerActive());
}

TEST_F(TabStripMouse, ParentMayAddATabWhileHandlingTheClick)
{
    // The parent turns a click on its last tab ("<New>") into a new tab in
    // its place; the press then selects what lies under the mouse afterwards.
    Build({}, 400);
    strip->AddTab(QStringLiteral("Country"));
    strip->AddTab(QStringLiteral("<New>"));
    ShowAndWait();
    parent.received.clear();
    parent.reaction = [](CSTabControl& s, std::uint32_t message, std::intptr_t wParam) {
        // With two tabs the last index is 1, so the click on it inserts "Region" at 1 and pushes
        // "<New>" to 2. This runs inside the press, before the strip selects anything.
        if (message == WM_STAB_CLICK && wParam == s.GetTabCount() - 1)
            s.InsertTab(static_cast<int>(wParam), QStringLiteral("Region"));
    };
    // Near the left edge instead of the centre, because the inserted tab has another width; this
    // point lies on whichever tab stands in place 1.
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->GetTab(1).m_rect.ToQRect().topLeft() + QPoint(3, 3));
    EXPECT_THAT(parent.received,
                ElementsAre(Sent(WM_STAB_CLICK, 1), Sent(WM_STAB_SELCHANGING, 1), Sent(WM_STAB_SELCHANGE, 1)));
    EXPECT_EQ(strip->GetTabCount(), 3);
    EXPECT_EQ(strip->GetTab(strip->GetCurSel()).m_strText, QStringLiteral("Region"));
}

TEST_F(TabStripMouse, ParentMayDestroyTheStripWhileHandlingTheClick)
{
    BuildShown({50, 50, 50});
    parent.reaction = [](CSTabControl& s, std::uint32_t message, std::intptr_t) {
        if (message == WM_STAB_CLICK)
            delete &s;
    };
    QTest::mousePress(strip, Qt::LeftButton, {}, Centre(1));
    // The strip is gone by now, so the checks go through the parent alone. The record ends with
    // the click: a destroyed strip must not go on to select.
    EXPECT_TRUE(parent.findChildren<CSTabControl*>().isEmpty());
    EXPECT_THAT(parent.received, ElementsAre(Sent(WM_STAB_CLICK, 1)));
}

// Ways a held scroll button can lose its release: the strip can no longer
// get it, or another window takes it.
struct LostRelease {
    const char* name;
    // Called while the forward button is held down, with one step already made.
    std::function<void(QWidget& parent, CSTabControl& strip)> happen;
    bool releaseElsewhere;  // the button goes up over another window
};

void PrintTo(const LostRelease& c, std::ostream* out)
{
    *out << c.name;
}

class HeldButtonEnds : public TabStripMouse, public ::testing::WithParamInterface<LostRelease> {};

TEST_P(HeldButtonEnds, StopsTheRepeatAndReleasesTheButton)
{
    BuildShown({50, 50, 50, 50, 50, 50, 50, 50});
    QTest::mousePress(strip, Qt::LeftButton, {}, kForward);
    ASSERT_EQ(strip->Pressed(), STAB_SCROLL_FORWARD);
    ASSERT_EQ(strip->FirstTab(), 1);
    // Read before the event happens, since the strip may stop its timer in response and the test
    // still needs the id to deliver a late tick.
    const int timer = strip->RepeatTimerQtId();
    GetParam().happen(parent, *strip);
    if (GetParam().releaseElsewhere) {
        // A popup takes mouse input ahead of a modal window, so it is looked for first; the
        // release goes to whichever of the two is open.
        QWidget* receiver =
            QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
        ASSERT_NE(receiver, nullptr);
        QTest::mouseRelease(receiver, Qt::LeftButton, {}, QPoint(5, 5));
        // The strip never saw the release.
        ASSERT_EQ(strip->Pressed(), STAB_SCROLL_FORWARD);
    }
    // In the popup and modal cases the strip still believes the button is held at this point. The
    // tick must end the repetition without a step, so the row stays at 1.
    DeliverRepeatTick(timer);
    EXPECT_EQ(strip->FirstTab(), 1);
    EXPECT_EQ(strip->Pressed(), STAB_NOTHING_PRESSED);
    EXPECT_FALSE(strip->IsRepeatTimerActive());
    // Closes the menu or dialog that a case opened, which also deletes it, so that it cannot take
    // the mouse in the next test. The parent belongs to the fixture and is left out.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != &parent && w->isVisible())
            w->close();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldButtonEnds,
    ::testing::Values(LostRelease{"StripHidden", [](QWidget&, CSTabControl& s) { s.hide(); }, false},
                      LostRelease{"WindowHidden", [](QWidget& p, CSTabControl&) { p.hide(); }, false},
                      LostRelease{"StripDisabled", [](QWidget&, CSTabControl& s) { s.setEnabled(false); }, false},
                      LostRelease{"ParentDisabled", [](QWidget& p, CSTabControl&) { p.setEnabled(false); }, false},
                      LostRelease{"PopupTakesTheMouse",
                                  [](QWidget& p, CSTabControl&) {
                                      auto* menu = new QMenu(&p);
                                      menu->setAttribute(Qt::WA_DeleteOnClose);
                                      menu->addAction(QStringLiteral("Copy"));
                                      menu->popup(p.mapToGlobal(QPoint(20, 40)));
                                      // A failed ASSERT leaves only this lambda, not the test that
                                      // called it, and it needs the lambda to return void.
                                      ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
                                  },
                                  true},
                      LostRelease{"ModalWindowTakesTheMouse",
                                  [](QWidget& p, CSTabControl&) {
                                      auto* dialog = new QDialog(&p);
                                      dialog->setAttribute(Qt::WA_DeleteOnClose);
                                      // Modality has to be set before show(). exec() would not do
                                      // here, as it returns only once the dialog is closed.
                                      dialog->setModal(true);
                                      dialog->resize(120, 80);
                                      dialog->show();
                                      ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
                                  },
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// The parent closes the dialog, and the strip with it, while it handles a
// notification that a click raised.
class DestroyedInNotification : public TabStripMouse, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(DestroyedInNotification, LeavesTheStripAlone)
{
    BuildShown({50, 50, 50});
    const std::uint32_t fatal = GetParam();
    // Deletes the strip while it is still inside its own notification, so the strip has to notice
    // that it is gone before it touches a member again.
    parent.reaction = [fatal](CSTabControl& s, std::uint32_t message, std::intptr_t) {
        if (message == fatal)
            delete &s;
    };
    // Only the press: the release would go to a strip that is gone.
    QTest::mousePress(strip, Qt::LeftButton, {}, Centre(2));
    EXPECT_TRUE(parent.findChildren<CSTabControl*>().isEmpty());
    // Guards the next line, since back() on an empty vector is undefined.
    ASSERT_FALSE(parent.received.empty());
    // The fatal message must be the last one: after a deletion at SELCHANGING no SELCHANGE may
    // follow. The 2 is the tab that was pressed.
    EXPECT_EQ(parent.received.back(), Sent(fatal, 2));
}

INSTANTIATE_TEST_SUITE_P(Messages, DestroyedInNotification, ::testing::Values(WM_STAB_SELCHANGING, WM_STAB_SELCHANGE),
                         [](const auto& info) {
                             // Any value other than SELCHANGING is named "SelChange", so a third
                             // message in the list needs a name of its own; GoogleTest rejects
                             // duplicates.
                             return info.param == WM_STAB_SELCHANGING ? "SelChanging" : "SelChange";
                         });

TEST_F(TabStripMouse, SetCurSelAnswersWhetherTheChangeWasMadeBeforeTheStripWent)
{
    for (const std::uint32_t fatal : {WM_STAB_SELCHANGING, WM_STAB_SELCHANGE}) {
        // Each round needs a new strip, because the reaction has deleted the one before.
        BuildShown({50, 50, 50});
        parent.reaction = [fatal](CSTabControl& s, std::uint32_t message, std::intptr_t) {
            if (message == fatal)
                delete &s;
        };
        // Deleted at SELCHANGING, the change was not yet made and the answer is false; deleted at
        // SELCHANGE, it was made and the answer is true. The result must not be read from the
        // strip after the notification.
        EXPECT_EQ(strip->SetCurSel(1), fatal == WM_STAB_SELCHANGE) << std::hex << fatal;
        // Removed before the next round builds its strip, so that the old reaction cannot delete
        // that one during setup.
        parent.reaction = nullptr;
    }
}

TEST_F(TabStripMouse, RepeatTimerRunsOnTheEventLoop)
{
    BuildShown({50, 50, 50, 50, 50, 50, 50, 50});
    QTest::mousePress(strip, Qt::LeftButton, {}, kForward);
    ASSERT_EQ(strip->FirstTab(), 1);
    // No timing is asserted: only that the timer, left to itself, steps on.
    QDeadlineTimer deadline(10000);
    // qWait runs the event loop in slices of 20 ms. The loop ends at the first step, or after ten
    // seconds if the timer never fires.
    while (strip->FirstTab() == 1 && !deadline.hasExpired())
        QTest::qWait(20);
    // At least 2 and not exactly 2, since several ticks may arrive within one wait.
    EXPECT_GE(strip->FirstTab(), 2);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, kForward);
    EXPECT_FALSE(strip->IsRepeatTimerActive());
}

}  // namespace
}  // namespace movrel::tabtest
