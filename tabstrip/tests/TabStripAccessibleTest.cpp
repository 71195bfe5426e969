// The strip as a screen reader reads it through QAccessible: a page-tab list
// with its tabs and the two scroll buttons, and presses made through it.
#include "tabstrip/tests/TabStripTestSupport.h"

#include <QAccessible>
#include <QTest>

namespace movrel::tabtest {
namespace {

using ::testing::ElementsAre;

// Drives the strip through the interface tree a screen reader uses and compares the answers with
// the strip's own state. The children are the tabs in order, then the back and the forward button,
// so a button's index moves whenever a tab is added or removed. Presses go through doAction and
// must cause the same messages to the parent as a mouse click. The fixture selects tab 1 in a
// strip too narrow for these texts, and clears the recorded messages so that a test sees just its
// own. Tests refer to the texts by position, so their order matters.
const QStringList kTexts{QStringLiteral("Country"),    QStringLiteral("Region"),   QStringLiteral("City"),
                         QStringLiteral("Order date"), QStringLiteral("Amount"),   QStringLiteral("Customer"),
                         QStringLiteral("Product"),    QStringLiteral("Quantity"), QStringLiteral("Discount"),
                         QStringLiteral("Shipped"),    QStringLiteral("Carrier"),  QStringLiteral("<New>")};

class TabStripAccessible : public StripTest {
protected:
    // Builds an empty strip first so that the tabs added afterwards are measured from their texts,
    // not given fixed widths. Selecting tab 1 notifies the parent, hence the clearing after it.
    void SetUp() override
    {
        Build({}, 400);
        for (const QString& text : kTexts)
            strip->AddTab(text);
        strip->SetCurSel(1);
        ShowAndWait();
        parent.received.clear();
        list = QAccessible::queryAccessibleInterface(strip);
        ASSERT_NE(list, nullptr);
    }

    QAccessibleInterface* Child(int index) const { return list->child(index); }
    // The index is worked out at each call, so it stays right after InsertTab and DeleteTab: 12
    // tabs put the buttons at 12 and 13.
    QAccessibleInterface* BackButton() const { return Child(strip->GetTabCount()); }
    QAccessibleInterface* ForwardButton() const { return Child(strip->GetTabCount() + 1); }
    // Accessible rectangles are in screen coordinates while the strip's are its own; only the
    // corner needs mapping.
    QRect GlobalRect(const QRect& local) const { return QRect(strip->mapToGlobal(local.topLeft()), local.size()); }
    static void Press(QAccessibleInterface* child)
    {
        child->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    // Owned by QAccessible and destroyed with the strip, so it must not be used once a test has
    // deleted the strip.
    QAccessibleInterface* list = nullptr;
};

TEST_F(TabStripAccessible, IsAPageTabListOfTheTabsAndTheTwoScrollButtons)
{
    // The remaining checks would say little about a strip whose row fits, so the test stops here
    // if the font makes the texts that narrow.
    ASSERT_TRUE(strip->NeedsScrollButtons());
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    EXPECT_EQ(list->childCount(), 14);
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* child = Child(i);
        ASSERT_NE(child, nullptr) << i;
        EXPECT_TRUE(child->isValid());
        EXPECT_EQ(child->parent(), list) << i;
        EXPECT_EQ(list->indexOfChild(child), i);
        // A reader may hold on to a child, so asking again must not create a second interface for
        // the same tab.
        EXPECT_EQ(child, Child(i)) << "asked twice, the same child";
    }
}

TEST_F(TabStripAccessible, TabsTellTheirNameSelectionAndPlace)
{
    for (int i = 0; i < strip->GetTabCount(); ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* tab = Child(i);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), kTexts[i]);
        const QAccessible::State state = tab->state();
        EXPECT_TRUE(state.selectable);
        // The state flags are bit-fields of an integer type; the cast gives both sides of the
        // comparison the type bool.
        EXPECT_EQ(bool(state.selected), i == 1);
        // With false a tab that is partly cut off counts as shown, so it is not reported invisible
        // and its rectangle is the shortened one.
        const bool shown = strip->IsTabVisible(i, false);
        EXPECT_EQ(bool(state.invisible), !shown);
        EXPECT_EQ(tab->rect(), shown ? GlobalRect(strip->GetTab(i).m_rect.ToQRect()) : QRect());
        EXPECT_EQ(tab->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    }
    // Some tabs are scrolled away: that is why the buttons are there.
    EXPECT_TRUE(Child(11)->state().invisible);
}

TEST_F(TabStripAccessible, ScrollButtonsTellWhetherTheyCanScroll)
{
    QAccessibleInterface* back = BackButton();
    QAccessibleInterface* forward = ForwardButton();
    EXPECT_EQ(back->role(), QAccessible::Button);
    EXPECT_EQ(forward->role(), QAccessible::Button);
    EXPECT_EQ(back->text(QAccessible::Name), QStringLiteral("Scroll left"));
    EXPECT_EQ(forward->text(QAccessible::Name), QStringLiteral("Scroll right"));
    const QRect pair = strip->ScrollRect().ToQRect();
    // The union covers the whole button area, and the widths add up to it, so the two buttons
    // leave no gap and do not overlap.
    EXPECT_EQ(back->rect() | forward->rect(), GlobalRect(pair));
    EXPECT_EQ(back->rect().width() + forward->rect().width(), pair.width());
    // Tab 0 is shown: nothing to scroll back to.
    EXPECT_TRUE(back->state().disabled);
    EXPECT_FALSE(forward->state().disabled);

    Press(forward);
    EXPECT_EQ(strip->FirstTab(), 1);
    EXPECT_FALSE(back->state().disabled);
    // One step, no hold: nothing stays pressed or repeats.
    EXPECT_EQ(strip->Pressed(), STAB_NOTHING_PRESSED);
    EXPECT_FALSE(strip->IsRepeatTimerActive());
    EXPECT_FALSE(forward->state().pressed);
    // The press reports a click with the button's code and nothing about selection, since
    // scrolling leaves the selected tab alone.
    EXPECT_THAT(parent.received, ElementsAre(Sent(WM_STAB_CLICK, STAB_SCROLL_FORWARD)));

    // Ends only because the last tab fits into the strip; forward becomes disabled when that tab
    // is fully shown, not when it first appears.
    while (!strip->IsTabVisible(11, true))
        Press(forward);
    EXPECT_TRUE(forward->state().disabled);
    const int first = strip->FirstTab();
    // A press on the disabled button must not move the row any further.
    Press(forward);
    EXPECT_EQ(strip->FirstTab(), first);
    Press(back);
    EXPECT_EQ(strip->FirstTab(), first - 1);
}

TEST_F(TabStripAccessible, HeldButtonIsShownPressed)
{
    // The rectangle is global but QTest wants widget coordinates, so the strip's origin on the
    // screen is subtracted.
    QTest::mousePress(strip, Qt::LeftButton, {}, ForwardButton()->rect().center() - strip->mapToGlobal(QPoint()));
    EXPECT_TRUE(ForwardButton()->state().pressed);
    EXPECT_FALSE(BackButton()->state().pressed);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, ForwardButton()->rect().center() - strip->mapToGlobal(QPoint()));
    EXPECT_FALSE(ForwardButton()->state().pressed);
}

TEST_F(TabStripAccessible, ButtonsOfARowThatFitsAreInvisible)
{
    // Wide enough for the whole row. The buttons remain children with their usual indexes, but
    // become invisible with an empty rectangle, and pressing one neither scrolls nor notifies.
    strip->resize(4000, 20);
    ASSERT_FALSE(strip->NeedsScrollButtons());
    EXPECT_TRUE(BackButton()->state().invisible);
    EXPECT_TRUE(ForwardButton()->state().invisible);
    EXPECT_TRUE(ForwardButton()->state().disabled);
    EXPECT_EQ(ForwardButton()->rect(), QRect());
    Press(ForwardButton());
    EXPECT_EQ(strip->FirstTab(), 0);
    EXPECT_TRUE(parent.received.empty());
}

TEST_F(TabStripAccessible, PressingATabSelectsItAsAClickDoes)
{
    // The click is reported first, then the parent is asked, then told. All three messages carry
    // the tab's index.
    Press(Child(5));
    EXPECT_THAT(parent.received,
                ElementsAre(Sent(WM_STAB_CLICK, 5), Sent(WM_STAB_SELCHANGING, 5), Sent(WM_STAB_SELCHANGE, 5)));
    EXPECT_EQ(strip->GetCurSel(), 5);
    EXPECT_TRUE(Child(5)->state().selected);
    EXPECT_FALSE(Child(1)->state().selected);
    EXPECT_TRUE(strip->IsTabVisible(5, true));
}

TEST_F(TabStripAccessible, PressingAHiddenTabScrollsItIntoView)
{
    ASSERT_FALSE(strip->IsTabVisible(11, false));
    Press(Child(11));
    EXPECT_EQ(strip->GetCurSel(), 11);
    EXPECT_TRUE(strip->IsTabVisible(11, true));
    // The same child had an empty rectangle before the press; it now reads the current one from
    // the strip.
    EXPECT_EQ(Child(11)->rect(), GlobalRect(strip->GetTab(11).m_rect.ToQRect()));
}

TEST_F(TabStripAccessible, TheParentsVetoHolds)
{
    // The veto stops the selection but not the click message, which has already gone out by then.
    parent.vetoSelChanging = true;
    Press(Child(4));
    EXPECT_THAT(parent.received, ElementsAre(Sent(WM_STAB_CLICK, 4), Sent(WM_STAB_SELCHANGING, 4)));
    EXPECT_EQ(strip->GetCurSel(), 1);
    EXPECT_FALSE(Child(4)->state().selected);
}

TEST_F(TabStripAccessible, PressingTheSelectedTabReportsOnlyTheClick)
{
    // Selecting the current tab again is no change, so the parent is neither asked nor told.
    Press(Child(1));
    EXPECT_THAT(parent.received, ElementsAre(Sent(WM_STAB_CLICK, 1)));
}

TEST_F(TabStripAccessible, DisabledStripIgnoresPresses)
{
    // Disabling the strip has to show in its children as well, and even the click message is
    // withheld.
    strip->setEnabled(false);
    EXPECT_TRUE(Child(3)->state().disabled);
    Press(Child(3));
    EXPECT_TRUE(parent.received.empty());
    EXPECT_EQ(strip->GetCurSel(), 1);
}

TEST_F(TabStripAccessible, ChildAtFindsTabsAndButtons)
{
    const QRect tab2 = GlobalRect(strip->GetTab(2).m_rect.ToQRect());
    EXPECT_EQ(list->childAt(tab2.center().x(), tab2.center().y()), Child(2));
    const QRect forward = ForwardButton()->rect();
    EXPECT_EQ(list->childAt(forward.center().x(), forward.center().y()), ForwardButton());
    // The bottom pixel row lies below the tabs, which end 2 pixels above the strip's height, and
    // below the buttons, which are 17 high.
    const QPoint below = strip->mapToGlobal(QPoint(strip->width() - 5, strip->height() - 1));
    EXPECT_EQ(list->childAt(below.x(), below.y()), nullptr);
}

TEST_F(TabStripAccessible, FollowsTheTabList)
{
    strip->InsertTab(2, QStringLiteral("State"));
    // 13 tabs and 2 buttons. The insertion moves the last tab to 12 and the buttons to 13 and 14.
    ASSERT_EQ(list->childCount(), 15);
    EXPECT_EQ(Child(2)->text(QAccessible::Name), QStringLiteral("State"));
    EXPECT_EQ(Child(12)->text(QAccessible::Name), QStringLiteral("<New>"));
    EXPECT_EQ(Child(13)->role(), QAccessible::Button);
    EXPECT_EQ(Child(14)->text(QAccessible::Name), QStringLiteral("Scroll right"));
    // Both deletions take index 0, removing Country and then Region, so the tab inserted at 2
    // becomes the first.
    strip->DeleteTab(0);
    strip->DeleteTab(0);
    ASSERT_EQ(list->childCount(), 13);
    EXPECT_EQ(Child(0)->text(QAccessible::Name), QStringLiteral("State"));
    EXPECT_EQ(Child(12)->role(), QAccessible::Button);
}

TEST_F(TabStripAccessible, ChildrenGoWithTheStrip)
{
    // Ids are taken before the deletion because the interface pointers dangle afterwards, while an
    // id can still be looked up.
    const QAccessible::Id tab = QAccessible::uniqueId(Child(3));
    const QAccessible::Id button = QAccessible::uniqueId(ForwardButton());
    ASSERT_EQ(QAccessible::accessibleInterface(tab), Child(3));
    delete strip;
    // Later code in the fixture must not reach the deleted strip through this pointer.
    strip = nullptr;
    EXPECT_EQ(QAccessible::accessibleInterface(tab), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(button), nullptr);
}

TEST_F(TabStripAccessible, ParentMayDestroyTheStripWhileHandlingThePress)
{
    // The strip is destroyed while doAction is still running on one of its children, so nothing on
    // the way back may touch the strip or that child.
    parent.reaction = [](CSTabControl& s, std::uint32_t message, std::intptr_t) {
        if (message == WM_STAB_SELCHANGE)
            delete &s;
    };
    Press(Child(6));
    // Checked through the parent, because the strip and its interfaces no longer exist.
    EXPECT_TRUE(parent.findChildren<CSTabControl*>().isEmpty());
    EXPECT_EQ(parent.received.back(), Sent(WM_STAB_SELCHANGE, 6));
}

// Without a listener nothing is announced; the interfaces made before are
// given up and made afresh when asked for next.
TEST_F(TabStripAccessible, TabsChangedWhileNobodyListenedAreReadAfresh)
{
    const QAccessible::Id city = QAccessible::uniqueId(Child(2));
    strip->InsertTab(0, QStringLiteral("First"));
    EXPECT_EQ(Child(0)->text(QAccessible::Name), QStringLiteral("First"));
    EXPECT_EQ(Child(3)->text(QAccessible::Name), QStringLiteral("City"));
    // Looked up after new children have been made, so this also shows that none of them took over
    // the old id.
    EXPECT_EQ(QAccessible::accessibleInterface(city), nullptr);
}

}  // namespace
}  // namespace movrel::tabtest
