// The condition page of the selection dialog: the operator lists and their
// mapping, which controls each operation shows, typing, picking and listing
// values, and what is stored into the range.
#include "SelectionDialogTestSupport.h"

#include "dialogs/VCBrowseDataDialog.h"
#include "tabstrip/CSTabCtrl.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace movrel::testing {
namespace {

using namespace std::string_literals;

// Shared ground for the tests of the page: a string field and a number field, whose operator lists
// differ in length. Tests add their ranges first and then call Open(), since the dialog shows what
// the ranges hold when it opens.
class ConditionTest : public ::testing::Test {
protected:
    ControlFixture fixture;
    // usa repeats USA in another case and the last value is empty; the drop-down is expected to
    // leave both out.
    FieldDefinition* country = fixture.AddField(u"Country", typecode::kString, 20, {u"USA", u"CAN", u"usa", u""});
    FieldDefinition* amount = fixture.AddField(u"Amount", typecode::kNumber);

    std::unique_ptr<VSelectRangeDialog> Open() { return OpenDialog(fixture.Control()); }
};

struct OperatorListCase {
    FieldTypeCode type;
    int entries;
};

class OperatorListTest : public ConditionTest, public ::testing::WithParamInterface<OperatorListCase> {};

TEST_P(OperatorListTest, OffersTheOperationsOfTheFieldsType)
{
    FieldDefinition* field = fixture.AddField(u"F", GetParam().type);
    fixture.AddRange(field, opcode::kEqual, {u"1"});
    auto dialog = Open();
    EXPECT_EQ(OperatorList(*dialog).count(), GetParam().entries);
    EXPECT_EQ(OperatorList(*dialog).itemText(1), QStringLiteral("is equal to"));
}

// The four entries that strings have beyond the other types' 11 are positions 11 to 14 of the
// mapping below: starts-with, like and their negations.
INSTANTIATE_TEST_SUITE_P(Types, OperatorListTest,
                         ::testing::Values(OperatorListCase{typecode::kString, 15},
                                           OperatorListCase{typecode::kNumber, 11},
                                           OperatorListCase{typecode::kCurrency, 11},
                                           OperatorListCase{typecode::kBoolean, 11},
                                           OperatorListCase{typecode::kDate, 11}, OperatorListCase{typecode::kTime, 11},
                                           OperatorListCase{typecode::kDateTime, 11}));

// Each list position stands for one operation, loaded and stored alike.
struct MappingCase {
    // Position in the operator list, counted from 0, and not the operation's own code.
    int index;
    OperationCode operation;
};

class MappingTest : public ConditionTest, public ::testing::WithParamInterface<MappingCase> {};

// Starts from any-change, so the case for position 0 picks the entry already selected; OK must
// store that operation as well.
TEST_P(MappingTest, PickingAnEntryStoresItsOperation)
{
    fixture.AddRange(country, opcode::kAnyChange);
    auto dialog = Open();
    PickFromDropDown(OperatorList(*dialog), GetParam().index);
    ClickButton(Button(*dialog, ids::kOk));
    EXPECT_EQ(fixture.Range(0)->Operation(), GetParam().operation);
}

// Checks the reverse direction, so that the entry shown for an operation is the one that stores
// it.
TEST_P(MappingTest, LoadingTheOperationSelectsItsEntry)
{
    fixture.AddRange(country, GetParam().operation, {u"x"});
    auto dialog = Open();
    EXPECT_EQ(OperatorList(*dialog).currentIndex(), GetParam().index);
}

// The not-forms are comparisons too: position 6, not greater than, is less than or equal, and
// position 8, not less than, is greater than or equal.
INSTANTIATE_TEST_SUITE_P(Positions, MappingTest,
                         ::testing::Values(MappingCase{0, opcode::kAnyChange}, MappingCase{1, opcode::kEqual},
                                           MappingCase{2, opcode::kNotEqual}, MappingCase{3, opcode::kOneOf},
                                           MappingCase{4, opcode::kNotOneOf}, MappingCase{5, opcode::kLessThan},
                                           MappingCase{6, opcode::kNotGreaterThan},
                                           MappingCase{7, opcode::kGreaterThan}, MappingCase{8, opcode::kNotLessThan},
                                           MappingCase{9, opcode::kInRange}, MappingCase{10, opcode::kNotInRange},
                                           MappingCase{11, opcode::kStartWith}, MappingCase{12, opcode::kNotStartWith},
                                           MappingCase{13, opcode::kLike}, MappingCase{14, opcode::kNotLike}));

// Which condition controls each operation shows.
struct LayoutCase {
    OperationCode operation;
    // Expected visibility; secondBox also stands for the label between the boxes, and valueList
    // for the Add and Delete buttons.
    bool firstBox, secondBox, valueList, period, formula, wildcard;
};

class LayoutTest : public ConditionTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, ShowsTheControlsTheOperationNeeds)
{
    const LayoutCase& c = GetParam();
    fixture.AddRange(country, c.operation);
    auto dialog = Open();
    EXPECT_TRUE(OperatorList(*dialog).isVisible());
    EXPECT_EQ(FirstValueBox(*dialog).isVisible(), c.firstBox);
    EXPECT_EQ(SecondValueBox(*dialog).isVisible(), c.secondBox);
    EXPECT_EQ(Control<QLabel>(*dialog, ids::kAndLabel).isVisible(), c.secondBox);
    EXPECT_EQ(ValueList(*dialog).isVisible(), c.valueList);
    EXPECT_EQ(Button(*dialog, ids::kAddValue).isVisible(), c.valueList);
    EXPECT_EQ(Button(*dialog, ids::kDeleteValue).isVisible(), c.valueList);
    EXPECT_EQ(Control<ui::ComboBox>(*dialog, ids::kPeriodList).isVisible(), c.period);
    EXPECT_EQ(Control<QPlainTextEdit>(*dialog, ids::kFormulaBox).isVisible(), c.formula);
    EXPECT_EQ(Control<QLabel>(*dialog, ids::kWildcardHint).isVisible(), c.wildcard);
    // The note stays hidden in all these cases, the expression one included.
    EXPECT_FALSE(Control<QLabel>(*dialog, ids::kExpressionNote).isVisible());
    // With an empty box there is nothing to add, and with no entry there is nothing to delete.
    if (c.valueList) {
        EXPECT_FALSE(Button(*dialog, ids::kAddValue).isEnabled());
        EXPECT_FALSE(Button(*dialog, ids::kDeleteValue).isEnabled());
    }
}

// Reading the like row: first box, value list and wildcard hint are shown, and the second box,
// period list and formula box are hidden.
INSTANTIATE_TEST_SUITE_P(Operations, LayoutTest,
                         ::testing::Values(LayoutCase{opcode::kAnyChange, false, false, false, false, false, false},
                                           LayoutCase{opcode::kEqual, true, false, false, false, false, false},
                                           LayoutCase{opcode::kInRange, true, true, false, false, false, false},
                                           LayoutCase{opcode::kOneOf, true, false, true, false, false, false},
                                           LayoutCase{opcode::kStartWith, true, false, true, false, false, false},
                                           LayoutCase{opcode::kLike, true, false, true, false, false, true},
                                           LayoutCase{opcode::kNotLike, true, false, true, false, false, true},
                                           // No list offers a period operation: only the operator list.
                                           LayoutCase{opcode::kInPeriod, false, false, false, false, false, false},
                                           LayoutCase{opcode::kExpression, false, false, false, false, true, false}));

// What the controls store, by operation, once the user picked the operation
// (at this list index) for a range that was "is not equal to" a value.
struct StoreCase {
    // Becomes part of the test's name, where googletest allows letters, digits and underscores.
    const char* name;
    OperationCode operation;
    int index;
    // An empty text means that the test types nothing into that box.
    QString first, second;
    std::vector<std::u16string> stored;
};

class StoreTest : public ConditionTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoreTest, OkStoresWhatTheControlsHold)
{
    const StoreCase& c = GetParam();
    // The old value must not come through the pick of another operation: EqualEmpty types nothing
    // and expects one empty text, not old.
    fixture.AddRange(country, opcode::kNotEqual, {u"old"});
    auto dialog = Open();
    PickFromDropDown(OperatorList(*dialog), c.index);
    if (!c.first.isEmpty())
        TypeInto(FirstValueBox(*dialog), c.first);
    if (!c.second.isEmpty())
        TypeInto(SecondValueBox(*dialog), c.second);
    ClickButton(Button(*dialog, ids::kOk));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(fixture.Range(0)->Operation(), c.operation);
    EXPECT_EQ(fixture.Values(0), c.stored);
}

// The number of stored values follows the operation: in-range stores two even when the second box
// is empty, equal stores one even when its box is empty, and any-change stores none. A text of 300
// units is cut to 254.
INSTANTIATE_TEST_SUITE_P(
    Operations, StoreTest,
    ::testing::Values(
        StoreCase{"BetweenWithOneBox", opcode::kInRange, 9, "A", "", {u"A", u""}},
        StoreCase{"Between", opcode::kNotInRange, 10, "A", "M", {u"A", u"M"}},
        StoreCase{"EqualEmpty", opcode::kEqual, 1, "", "", {u""}},
        StoreCase{"AnyValue", opcode::kAnyChange, 0, "", "", {}},
        StoreCase{"LongTextIsCut", opcode::kEqual, 1, QString(300, QLatin1Char('x')), "", {std::u16string(254, u'x')}}),
    [](const auto& info) { return std::string(info.param.name); });

// A pasted text whose 254th unit starts a character of two units.
TEST_F(ConditionTest, CutKeepsACharacterOfTwoUnitsWhole)
{
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two units
    // After 253 x's the character takes units 254 and 255, so cutting at 254 would split it and it
    // is dropped whole, leaving 253 units. After 252 it takes units 253 and 254 and just fits.
    const struct {
        int before;
        std::u16string stored;
    } cases[] = {{253, std::u16string(253, u'x')}, {252, std::u16string(252, u'x') + u"\U0001F600"}};
    // Both rounds use this one range, so the second dialog opens with the text that the first one
    // stored.
    fixture.AddRange(country, opcode::kEqual);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        auto dialog = Open();
        // Pasted over what the box shows, as a user pastes over a selection.
        FirstValueBox(*dialog).lineEdit()->selectAll();
        // insert() replaces the selected text. The trailing yy keeps the text above 254 units in
        // both rounds: 257 and 256.
        FirstValueBox(*dialog).lineEdit()->insert(QString(c.before, QLatin1Char('x')) + face + QStringLiteral("yy"));
        ClickButton(Button(*dialog, ids::kOk));
        EXPECT_EQ(fixture.Values(0), std::vector<std::u16string>{c.stored});
    }
}

TEST_F(ConditionTest, ExpressionLoadsWithNoOperatorAndStoresItsFormulaUnchanged)
{
    fixture.AddRange(country, opcode::kExpression, {u"{Country} startswith \"U\""});
    auto dialog = Open();
    // No entry stands for an expression, so nothing is selected; OK must still keep operation and
    // formula.
    EXPECT_EQ(OperatorList(*dialog).currentIndex(), -1);
    EXPECT_EQ(Control<QPlainTextEdit>(*dialog, ids::kFormulaBox).toPlainText(),
              QStringLiteral("{Country} startswith \"U\""));
    ClickButton(Button(*dialog, ids::kOk));
    EXPECT_EQ(fixture.Range(0)->Operation(), opcode::kExpression);
    EXPECT_EQ(fixture.Values(0), std::vector<std::u16string>{u"{Country} startswith \"U\""});
}

TEST_F(ConditionTest, ValueListStoresItsEntriesSortedAndCaseDuplicatesOnce)
{
    fixture.AddRange(country, opcode::kOneOf, {u"b", u"A", u"a", u"c"});
    auto dialog = Open();
    // A and a count as one entry, so four values give three.
    EXPECT_EQ(ValueList(*dialog).Count(), 3);
    TypeInto(FirstValueBox(*dialog), "d");  // an edit: the list is stored
    ClickButton(Button(*dialog, ids::kAddValue));
    ClickButton(Button(*dialog, ids::kOk));
    EXPECT_EQ(fixture.Values(0), (std::vector<std::u16string>{u"A", u"b", u"c", u"d"}));
}

TEST_F(ConditionTest, ChoosingOneOfAfterEqualEmptiesTheBoxAndTypingEnablesAdd)
{
    fixture.AddRange(country, opcode::kEqual, {u"USA"});
    auto dialog = Open();
    EXPECT_EQ(FirstValueBox(*dialog).currentText(), QStringLiteral("USA"));
    // Position 3 is one-of. The value of the equal condition is dropped and not turned into a list
    // entry.
    PickFromDropDown(OperatorList(*dialog), 3);
    EXPECT_EQ(FirstValueBox(*dialog).currentText(), QString());
    EXPECT_EQ(ValueList(*dialog).Count(), 0);
    EXPECT_FALSE(Button(*dialog, ids::kAddValue).isEnabled());
    TypeInto(FirstValueBox(*dialog), "MEX");
    EXPECT_TRUE(Button(*dialog, ids::kAddValue).isEnabled());
}

TEST_F(ConditionTest, AddTakesTheTypedNameOnceWhateverItsCase)
{
    fixture.AddRange(country, opcode::kOneOf);
    auto dialog = Open();
    TypeInto(FirstValueBox(*dialog), "Mexico");
    ClickButton(Button(*dialog, ids::kAddValue));
    // Differs from the first entry in case alone, so it is refused and the first spelling stays.
    TypeInto(FirstValueBox(*dialog), "MEXICO");
    ClickButton(Button(*dialog, ids::kAddValue));
    EXPECT_EQ(ValueList(*dialog).Count(), 1);
    EXPECT_EQ(ValueList(*dialog).TextAt(0), QStringLiteral("Mexico"));
}

TEST_F(ConditionTest, PickingFromTheDropDownAddsToTheListAndLeavesTheBoxEmpty)
{
    fixture.AddRange(country, opcode::kOneOf);
    auto dialog = Open();
    // A pick goes into the list at once, without Add, and the emptied box is ready for the next
    // one.
    PickFromDropDown(FirstValueBox(*dialog), "CAN");
    EXPECT_EQ(ValueList(*dialog).Count(), 1);
    EXPECT_EQ(FirstValueBox(*dialog).currentText(), QString());
}

TEST_F(ConditionTest, TheDropDownShowsTheBrowseTextsOnceAndDiscardsTypedText)
{
    fixture.AddRange(country, opcode::kEqual);
    auto dialog = Open();
    TypeInto(FirstValueBox(*dialog), "typed");
    // Opening the drop-down is what discards the typed text, before anything is picked.
    FirstValueBox(*dialog).showPopup();
    EXPECT_EQ(FirstValueBox(*dialog).currentText(), QString());
    // Four browse values leave two: usa repeats USA and the empty text is skipped. The others keep
    // the field's order and are not sorted.
    ASSERT_EQ(FirstValueBox(*dialog).count(), 2);
    EXPECT_EQ(FirstValueBox(*dialog).itemText(0), QStringLiteral("USA"));
    EXPECT_EQ(FirstValueBox(*dialog).itemText(1), QStringLiteral("CAN"));
    FirstValueBox(*dialog).hidePopup();
}

TEST_F(ConditionTest, SelectingAnEntryFillsTheBoxAndDeleteRemovesIt)
{
    fixture.AddRange(country, opcode::kOneOf, {u"CAN", u"USA"});
    auto dialog = Open();
    ClickValueListEntry(ValueList(*dialog), 1);
    EXPECT_EQ(FirstValueBox(*dialog).currentText(), QStringLiteral("USA"));
    // The box repeats an entry that is already listed, so Add stays off.
    EXPECT_FALSE(Button(*dialog, ids::kAddValue).isEnabled());
    EXPECT_TRUE(Button(*dialog, ids::kDeleteValue).isEnabled());
    ClickButton(Button(*dialog, ids::kDeleteValue));
    EXPECT_EQ(ValueList(*dialog).Count(), 1);
    EXPECT_EQ(FirstValueBox(*dialog).currentText(), QString());
    EXPECT_TRUE(Button(*dialog, ids::kDeleteValue).isEnabled());
    // Nothing is selected after the delete, so pressing it again only
    // empties the box.
    EXPECT_EQ(ValueList(*dialog).CurSel(), -1);
    ClickButton(Button(*dialog, ids::kDeleteValue));
    EXPECT_EQ(ValueList(*dialog).Count(), 1);
}

// A text typed into the first value box is no pick, also when it equals an
// entry of the box's list: Enter presses OK, Tab moves on and leaves it in the
// box; OK then takes it as one more entry, as Add would.
class TypedListedTextTest : public ConditionTest, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(TypedListedTextTest, IsNotTakenIntoTheValueList)
{
    fixture.AddRange(country, opcode::kOneOf);
    auto dialog = Open();
    // This pick leaves USA in the value list and the browse texts in the box's own list; both are
    // needed below.
    PickFromDropDown(FirstValueBox(*dialog), "USA");
    // The closed drop-down hands the activation back to the dialog.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    TypeInto(FirstValueBox(*dialog), "CAN");
    // Confirms the premise of the test: the typed text equals entry 1 of the drop-down list, after
    // USA at 0.
    ASSERT_EQ(FirstValueBox(*dialog).findText(QStringLiteral("CAN")), 1);
    PressKey(GetParam());
    // Enter has already closed the dialog through OK; after Tab it is still open, so the state is
    // checked before OK is clicked.
    if (GetParam() == Qt::Key_Tab) {
        EXPECT_EQ(ValueList(*dialog).Count(), 1);
        EXPECT_EQ(FirstValueBox(*dialog).currentText(), QStringLiteral("CAN"));
        ClickButton(Button(*dialog, ids::kOk));
    }
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Both keys lead to the same result: OK adds the pending CAN to the listed USA, and the values
    // are stored sorted.
    EXPECT_EQ(fixture.Values(0), (std::vector<std::u16string>{u"CAN", u"USA"}));
}

INSTANTIATE_TEST_SUITE_P(EnterOrTab, TypedListedTextTest, ::testing::Values(Qt::Key_Return, Qt::Key_Tab),
                         [](const auto& info) { return info.param == Qt::Key_Tab ? "Tab" : "Enter"; });

TEST_F(ConditionTest, SwitchingBetweenListOperationsKeepsTheList)
{
    fixture.AddRange(country, opcode::kOneOf, {u"A", u"B", u"C"});
    auto dialog = Open();
    // Position 4, not one-of, is edited in the same list as one-of, so the entries carry over.
    PickFromDropDown(OperatorList(*dialog), 4);
    EXPECT_EQ(ValueList(*dialog).Count(), 3);
    ClickButton(Button(*dialog, ids::kOk));
    EXPECT_EQ(fixture.Range(0)->Operation(), opcode::kNotOneOf);
    EXPECT_EQ(fixture.Values(0), (std::vector<std::u16string>{u"A", u"B", u"C"}));
}

TEST_F(ConditionTest, PassingThroughAnotherKindOfOperationEmptiesTheList)
{
    fixture.AddRange(country, opcode::kOneOf, {u"A", u"B", u"C"});
    auto dialog = Open();
    PickFromDropDown(OperatorList(*dialog), 1);  // is equal to
    PickFromDropDown(OperatorList(*dialog), 3);  // is one of
    // Going back to one-of does not restore the entries; they were lost when equal was picked.
    EXPECT_EQ(ValueList(*dialog).Count(), 0);
    ClickButton(Button(*dialog, ids::kOk));
    // OK stores the emptied list over the original three values.
    EXPECT_TRUE(fixture.Values(0).empty());
}

// Closing the operator list with a pick moves the focus to the control the
// chosen operation is edited in.
struct FocusCase {
    int index;
    int focused;  // control id; 0: the operator list keeps it
};

class FocusTest : public ConditionTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusTest, PickingAnOperatorFocusesItsValueControl)
{
    fixture.AddRange(country, opcode::kEqual);
    auto dialog = Open();
    // Puts the focus on the operator list first, so that where it ends up is due to the pick.
    OperatorList(*dialog).setFocus(Qt::TabFocusReason);
    PickFromDropDown(OperatorList(*dialog), GetParam().index);
    QWidget* expected = GetParam().focused == 0 ? &OperatorList(*dialog) : ui::ControlById(*dialog, GetParam().focused);
    // The failure message below reads the focused widget's name, so null has to stop the test
    // here.
    ASSERT_NE(dialog->focusWidget(), nullptr);
    EXPECT_EQ(dialog->focusWidget(), expected) << dialog->focusWidget()->objectName().toStdString();
}

// Any-change at 0 has no value control and leaves the focus where it was; in-range, one-of and
// like start in the first value box.
INSTANTIATE_TEST_SUITE_P(Operations, FocusTest,
                         ::testing::Values(FocusCase{0, 0}, FocusCase{9, ids::kFirstValueBox},
                                           FocusCase{3, ids::kFirstValueBox}, FocusCase{13, ids::kFirstValueBox}));

TEST_F(ConditionTest, EveryControlHasAnAccessibleName)
{
    fixture.AddRange(country, opcode::kEqual);
    auto dialog = Open();
    // Direct children alone, so inner parts of a control, such as a combo box's edit, are not
    // looked at.
    for (QWidget* widget : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!widget->objectName().startsWith(QLatin1String("id")))
            continue;
        // What a screen reader reads: the accessible name, else the control's own text.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << widget->objectName().toStdString();
    }
    EXPECT_EQ(dialog->TabStrip().accessibleName(), QStringLiteral("Conditions"));
    EXPECT_EQ(FirstValueBox(*dialog).accessibleName(), QStringLiteral("Value"));
}

TEST_F(ConditionTest, MnemonicsPressTheirButtons)
{
    fixture.AddRange(country, opcode::kOneOf, {u"CAN"});
    auto dialog = Open();
    TypeInto(FirstValueBox(*dialog), "MEX");
    // Alt+A presses Add. Qt carries out a button's shortcut as an animated click, so the result is
    // awaited through the event loop and not read at once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(ProcessEventsUntil([&] { return ValueList(*dialog).Count() == 2; }));
    // The list is sorted, so entry 0 is CAN, and Alt+D, which presses Delete, leaves MEX.
    ClickValueListEntry(ValueList(*dialog), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(ProcessEventsUntil([&] { return ValueList(*dialog).Count() == 1; }));
    EXPECT_EQ(ValueList(*dialog).TextAt(0), QStringLiteral("MEX"));
    bool browsed = false;
    AnswerNextModal<VCBrowseDataDialog>([&](VCBrowseDataDialog& browse) {
        browsed = true;
        PressKey(Qt::Key_Escape);
        // Closes the dialog even if Escape did not, since the test would otherwise hang in its
        // modal loop.
        if (browse.isVisible())
            browse.reject();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
    EXPECT_TRUE(ProcessEventsUntil([&] { return browsed; }));
}

// An operation its field's list does not offer stays as it is, values and
// all, until the user picks an operator.
class UnlistedOperationTest : public ConditionTest, public ::testing::WithParamInterface<OperationCode> {};

TEST_P(UnlistedOperationTest, StaysUnchangedUntilAnOperatorIsPicked)
{
    fixture.AddRange(amount, GetParam(), {u"7", u"8"});
    auto dialog = Open();
    // -1 tells that no entry matches; OK must then leave operation and values as they were.
    EXPECT_EQ(OperatorList(*dialog).currentIndex(), -1);
    ClickButton(Button(*dialog, ids::kOk));
    EXPECT_EQ(fixture.Range(0)->Operation(), GetParam());
    EXPECT_EQ(fixture.Values(0), (std::vector<std::u16string>{u"7", u"8"}));

    // Reopened on the same range, which still has the unlisted operation. The pick of equal now
    // replaces it, and the two old values give way to the one typed.
    auto again = Open();
    PickFromDropDown(OperatorList(*again), 1);
    TypeInto(FirstValueBox(*again), "5");
    ClickButton(Button(*again, ids::kOk));
    EXPECT_EQ(fixture.Range(0)->Operation(), opcode::kEqual);
    EXPECT_EQ(fixture.Values(0), std::vector<std::u16string>{u"5"});
}

// Starts-with and like are operations that strings offer, but amount is a number field, whose 11
// entries do not include them. The plain numbers must likewise come back unchanged.
INSTANTIATE_TEST_SUITE_P(Codes, UnlistedOperationTest,
                         ::testing::Values(opcode::kInPeriod, opcode::kNotInPeriod, opcode::kStartWith, opcode::kLike,
                                           18, -1, 1000));

}  // namespace
}  // namespace movrel::testing
