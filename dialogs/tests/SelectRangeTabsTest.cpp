// The condition tabs of the selection dialog: one per range and "<New>",
// adding ranges through the Fields picker, deleting them, switching between
// them by mouse and keyboard, and closing with OK or Cancel.
#include "SelectionDialogTestSupport.h"

#include "tabstrip/CSTabCtrl.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace movrel::testing {
namespace {

// Drives a selection dialog opened on a fixture control and checks that the tab strip, the
// control's ranges and the dialog's current index agree after clicks and key presses. The fixture
// supplies three fields and no ranges, so a test adds its ranges first and then opens the dialog.
// Tab i stands for range i, and "<New>" sits behind the last range. A choice for the Fields picker
// is set up before the action that opens it. Edits stay in the dialog's controls until the tab is
// left, so tests switch tabs or press a button before reading a range.
class TabsTest : public ::testing::Test {
protected:
    // Must stay above the field pointers: members are initialised in declaration order, and their
    // initialisers call it.
    ControlFixture fixture;
    FieldDefinition* a = fixture.AddField(u"A", typecode::kString, 10, {u"x"});
    FieldDefinition* b = fixture.AddField(u"B", typecode::kNumber);
    FieldDefinition* c = fixture.AddField(u"C", typecode::kDate);

    // Makes a new dialog on the same control at each call, so a second one shows what the first
    // left in the ranges.
    std::unique_ptr<VSelectRangeDialog> Open() { return OpenDialog(fixture.Control()); }
    int RangeCount() const { return fixture.Control().RangeCount(); }
};

TEST_F(TabsTest, WithoutRangesOnlyNewIsShownAndClickingItAddsTheRange)
{
    auto dialog = Open();
    EXPECT_EQ(TabLabels(*dialog), std::vector<std::u16string>{u"<New>"});
    EXPECT_FALSE(OperatorList(*dialog).isVisible());
    EXPECT_FALSE(FirstValueBox(*dialog).isVisible());
    PickFieldInNextPicker(u"B");
    // Index 0 is "<New>" here because no range tab stands before it.
    ClickTab(*dialog, 0);
    // Stops the test if nothing was added, since the lines below read range 0.
    ASSERT_EQ(RangeCount(), 1);
    EXPECT_EQ(fixture.Range(0)->Field(), b);
    // A fresh range starts with any change, which is position 0 of the operator list checked
    // further down.
    EXPECT_EQ(fixture.Range(0)->Operation(), opcode::kAnyChange);
    EXPECT_TRUE(fixture.Range(0)->SelectWithinRange());
    EXPECT_TRUE(fixture.Range(0)->Inclusive());
    EXPECT_EQ(TabLabels(*dialog), (std::vector<std::u16string>{u"B", u"<New>"}));
    EXPECT_EQ(dialog->TabStrip().GetCurSel(), 0);
    EXPECT_TRUE(OperatorList(*dialog).isVisible());
    EXPECT_EQ(OperatorList(*dialog).currentIndex(), 0);
}

TEST_F(TabsTest, TheStripDrawsInTheDialogsFont)
{
    auto dialog = Open();
    EXPECT_EQ(dialog->TabStrip().objectName(), QStringLiteral("id8193"));
    EXPECT_EQ(dialog->TabStrip().GetTabFont(), dialog->font());
}

TEST_F(TabsTest, CancelInThePickerChangesNothing)
{
    fixture.AddRange(a, opcode::kAnyChange);
    auto dialog = Open();
    PickFieldInNextPicker(u"");
    // One range puts "<New>" at index 1. With no field picked, the selection has to fall back to
    // tab 0 instead of resting on "<New>".
    ClickTab(*dialog, 1);
    EXPECT_EQ(RangeCount(), 1);
    EXPECT_EQ(dialog->TabStrip().GetCurSel(), 0);
}

// Picking a field that has a range already selects its tab, from "<New>"
// and from "New..." alike.
class PickExistingTest : public TabsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PickExistingTest, SelectsTheFieldsTabInsteadOfAddingARange)
{
    fixture.AddRange(a, opcode::kAnyChange);
    fixture.AddRange(b, opcode::kAnyChange);
    auto dialog = Open();
    PickFieldInNextPicker(u"B");
    // Two ranges put "<New>" at index 2. Both ways start from the same state and share the
    // expectations below.
    if (GetParam())
        ClickTab(*dialog, 2);
    else
        ClickButton(Button(*dialog, ids::kNewRange));
    EXPECT_EQ(RangeCount(), 2);
    // B is the second range, so its tab is 1. The count staying at 2 shows that the pick selected
    // a tab and added nothing.
    EXPECT_EQ(dialog->TabStrip().GetCurSel(), 1);
    EXPECT_EQ(dialog->CurrentRangeIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(FromNewTabOrButton, PickExistingTest, ::testing::Bool());

TEST_F(TabsTest, NewButtonAppendsARangeAndMakesItCurrent)
{
    fixture.AddRange(a, opcode::kEqual, {u"x"});
    auto dialog = Open();
    TypeInto(FirstValueBox(*dialog), "yz");
    PickFieldInNextPicker(u"C");
    ClickButton(Button(*dialog, ids::kNewRange));
    ASSERT_EQ(RangeCount(), 2);
    // Adding a range leaves tab A, so the typed "yz" must replace "x" in range 0 before the
    // controls turn to C.
    EXPECT_EQ(fixture.Values(0), std::vector<std::u16string>{u"yz"});
    EXPECT_EQ(TabLabels(*dialog), (std::vector<std::u16string>{u"A", u"C", u"<New>"}));
    EXPECT_EQ(dialog->TabStrip().GetCurSel(), 1);
    EXPECT_EQ(dialog->CurrentRangeIndex(), 1);
}

TEST_F(TabsTest, LeavingATabStoresItsConditionAndComingBackShowsIt)
{
    fixture.AddRange(a, opcode::kEqual, {u"one"});
    fixture.AddRange(b, opcode::kEqual, {u"2"});
    auto dialog = Open();
    // Position 2 is "not equal". The choice and the typed text are still only in the controls
    // until the next tab click.
    PickFromDropDown(OperatorList(*dialog), 2);
    TypeInto(FirstValueBox(*dialog), "two");
    ClickTab(*dialog, 1);
    EXPECT_EQ(fixture.Range(0)->Operation(), opcode::kNotEqual);
    EXPECT_EQ(fixture.Values(0), std::vector<std::u16string>{u"two"});
    // The same controls serve both tabs, so they must now show B's value and not the "two" just
    // typed.
    EXPECT_EQ(FirstValueBox(*dialog).currentText(), QStringLiteral("2"));
    ClickTab(*dialog, 0);
    EXPECT_EQ(OperatorList(*dialog).currentIndex(), 2);
    EXPECT_EQ(FirstValueBox(*dialog).currentText(), QStringLiteral("two"));
}

// Deleting the current range tab: which range is destroyed, which is current after.
struct DeleteCase {
    int ranges;
    // Tab to click before deleting; a negative value means no tab is clicked.
    int current;
    // Expected labels including "<New>", so there is one more than the ranges left.
    std::vector<std::u16string> tabsAfter;
    int currentAfter;
};

class DeleteTest : public TabsTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, DestroysTheCurrentRangeAndKeepsTabsAndRangesInStep)
{
    FieldDefinition* fields[] = {a, b, c};
    for (int i = 0; i < GetParam().ranges; ++i)
        fixture.AddRange(fields[i], opcode::kAnyChange);
    auto dialog = Open();
    // The case without ranges skips the click and presses Delete on the bare "<New>" tab, which
    // must change nothing.
    if (GetParam().current >= 0)
        ClickTab(*dialog, GetParam().current);
    ClickButton(Button(*dialog, ids::kDeleteRange));
    EXPECT_EQ(TabLabels(*dialog), GetParam().tabsAfter);
    EXPECT_EQ(RangeCount() + 1, static_cast<int>(GetParam().tabsAfter.size()));
    // Compares names position by position, so a tab removed at a different index than its range
    // would show up. The size check above keeps the index within tabsAfter.
    for (int i = 0; i < RangeCount(); ++i)
        EXPECT_EQ(fixture.Range(i)->Field()->Name(), GetParam().tabsAfter[i]);
    EXPECT_EQ(dialog->TabStrip().GetCurSel(), GetParam().currentAfter);
    // With no range left there is no range index to compare, so only the strip's selection is
    // checked.
    if (RangeCount() > 0) {
        EXPECT_EQ(dialog->CurrentRangeIndex(), GetParam().currentAfter);
    }
}

// Deleting tab 1 of three leaves 1 current, now showing C. Deleting tab 2 steps back to 1, because
// index 2 has become "<New>". Deleting tab 0 keeps 0, which is then B, or "<New>" if it was the
// only range.
INSTANTIATE_TEST_SUITE_P(Positions, DeleteTest,
                         ::testing::Values(DeleteCase{3, 1, {u"A", u"C", u"<New>"}, 1},
                                           DeleteCase{3, 2, {u"A", u"B", u"<New>"}, 1},
                                           DeleteCase{3, 0, {u"B", u"C", u"<New>"}, 0}, DeleteCase{1, 0, {u"<New>"}, 0},
                                           DeleteCase{0, -1, {u"<New>"}, 0}));

TEST_F(TabsTest, CancelKeepsAddedRangesAndDropsOnlyTheCurrentTabsEdits)
{
    fixture.AddRange(a, opcode::kEqual, {u"x"});
    auto dialog = Open();
    PickFieldInNextPicker(u"B");
    ClickButton(Button(*dialog, ids::kNewRange));
    PickFromDropDown(OperatorList(*dialog), 1);
    TypeInto(FirstValueBox(*dialog), "5");
    ClickButton(Button(*dialog, ids::kCancel));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // The New button put B's range into the control at once, so Cancel does not take it back. The
    // operator and the "5" were only in the controls, so range 1 keeps any change and no values.
    ASSERT_EQ(RangeCount(), 2);
    EXPECT_EQ(fixture.Range(1)->Operation(), opcode::kAnyChange);
    EXPECT_TRUE(fixture.Values(1).empty());
}

TEST_F(TabsTest, CaptionIsTheTemplatesUnlessATitleIsGiven)
{
    // This dialog is a temporary that is destroyed at the end of the statement, before the second
    // one is made.
    EXPECT_EQ(Open()->windowTitle(), QStringLiteral("Quarrin "));
    VSelectRangeDialog searching(fixture.Control());
    // Assigned after construction and before show(), so the caption has to pick it up by the time
    // the dialog is shown.
    searching.m_strTitle = u"Dorvane";
    searching.show();
    EXPECT_EQ(searching.windowTitle(), QStringLiteral("Dorvane"));
}

TEST_F(TabsTest, RangesOfOneFieldShowTwoTabsAndThePickerFindsTheFirst)
{
    fixture.AddRange(a, opcode::kAnyChange);
    fixture.AddRange(b, opcode::kAnyChange);
    fixture.AddRange(a, opcode::kAnyChange);
    auto dialog = Open();
    EXPECT_EQ(TabLabels(*dialog), (std::vector<std::u16string>{u"A", u"B", u"A", u"<New>"}));
    // Starts from the second A tab, so ending on 0 proves a search from the front and not a
    // selection that merely stayed put.
    ClickTab(*dialog, 2);
    PickFieldInNextPicker(u"A");
    ClickButton(Button(*dialog, ids::kNewRange));
    EXPECT_EQ(dialog->TabStrip().GetCurSel(), 0);
    EXPECT_EQ(RangeCount(), 3);
}

// A range without a field keeps its place among the tabs, under a label of
// its own; its page is empty and it can only be deleted.
TEST_F(TabsTest, ARangeWithoutAFieldHasAPlaceholderTabAndCanOnlyBeDeleted)
{
    fixture.AddRange(a, opcode::kEqual, {u"x"});
    // The value "kept" is a marker: it would be lost if the empty page were ever stored into this
    // range.
    fixture.AddRange(nullptr, opcode::kEqual, {u"kept"});
    fixture.AddRange(b, opcode::kEqual, {u"3"});
    auto dialog = Open();
    EXPECT_EQ(TabLabels(*dialog), (std::vector<std::u16string>{u"A", u"(no field)", u"B", u"<New>"}));
    ClickTab(*dialog, 1);
    EXPECT_EQ(dialog->CurrentRangeIndex(), 1);
    EXPECT_FALSE(OperatorList(*dialog).isVisible());
    EXPECT_FALSE(FirstValueBox(*dialog).isVisible());
    ClickButton(Button(*dialog, ids::kBrowseDataButton));  // no field: nothing opens
    ClickTab(*dialog, 2);
    EXPECT_EQ(FirstValueBox(*dialog).currentText(), QStringLiteral("3"));
    ClickTab(*dialog, 1);
    // Range 1 has been left once and is current again when OK is pressed. Neither step may write
    // the hidden controls into it, and its neighbours must keep "x" and "3".
    ClickButton(Button(*dialog, ids::kOk));
    EXPECT_EQ(fixture.Values(0), std::vector<std::u16string>{u"x"});
    EXPECT_EQ(fixture.Values(1), std::vector<std::u16string>{u"kept"});
    EXPECT_EQ(fixture.Values(2), std::vector<std::u16string>{u"3"});

    auto again = Open();
    ClickTab(*again, 1);
    ClickButton(Button(*again, ids::kDeleteRange));
    ASSERT_EQ(RangeCount(), 2);
    EXPECT_EQ(fixture.Range(0)->Field(), a);
    EXPECT_EQ(fixture.Range(1)->Field(), b);
    EXPECT_EQ(TabLabels(*again), (std::vector<std::u16string>{u"A", u"B", u"<New>"}));
    // B moved from index 2 to 1 when the placeholder went, so the index stays 1 while the controls
    // must be filled anew with B's "3".
    EXPECT_EQ(again->CurrentRangeIndex(), 1);
    EXPECT_EQ(FirstValueBox(*again).currentText(), QStringLiteral("3"));
}

// Ctrl+Tab and Ctrl+PageDown go right, Ctrl+Shift+Tab and Ctrl+PageUp go
// left, round the ends; reaching "<New>" opens the Fields picker.
struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Index of the tab clicked before the key press; with two ranges, 0 and 1 are ranges and 2 is
    // "<New>".
    int from;
    int to;
};

class TabKeysTest : public TabsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TabKeysTest, MoveBetweenTheConditionTabs)
{
    fixture.AddRange(a, opcode::kAnyChange);
    fixture.AddRange(b, opcode::kAnyChange);
    auto dialog = Open();
    ClickTab(*dialog, GetParam().from);
    PickFieldInNextPicker(u"");
    // Sends the key to the focused control, as typing would, so the shortcut has to work from
    // inside the page. The dialog gets it when nothing has the focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get(), GetParam().key,
                    GetParam().modifiers);
    // Lets work queued by the key press run before the selection is read.
    QApplication::processEvents();
    EXPECT_EQ(dialog->TabStrip().GetCurSel(), GetParam().to);
}

// The last two cases reach "<New>": Ctrl+PageUp wraps from 0 to 2, and Ctrl+Tab steps from 1 to 2.
// No field is picked there, so the selection returns to where it started.
INSTANTIATE_TEST_SUITE_P(Keys, TabKeysTest,
                         ::testing::Values(KeyCase{Qt::Key_Tab, Qt::ControlModifier, 0, 1},
                                           KeyCase{Qt::Key_PageDown, Qt::ControlModifier, 0, 1},
                                           KeyCase{Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1, 0},
                                           KeyCase{Qt::Key_PageUp, Qt::ControlModifier, 1, 0},
                                           KeyCase{Qt::Key_PageUp, Qt::ControlModifier, 0, 0},
                                           KeyCase{Qt::Key_Tab, Qt::ControlModifier, 1, 1}));

TEST_F(TabsTest, CtrlTabOntoNewAddsTheFieldPickedThere)
{
    fixture.AddRange(a, opcode::kAnyChange);
    auto dialog = Open();
    PickFieldInNextPicker(u"C");
    // With one range, Ctrl+Tab moves from tab 0 to "<New>" at index 1. The picked C takes that
    // index and pushes "<New>" to 2.
    QTest::keyClick(dialog.get(), Qt::Key_Tab, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(TabLabels(*dialog), (std::vector<std::u16string>{u"A", u"C", u"<New>"}));
    EXPECT_EQ(dialog->TabStrip().GetCurSel(), 1);
    EXPECT_EQ(dialog->CurrentRangeIndex(), 1);
}

}  // namespace
}  // namespace movrel::testing
