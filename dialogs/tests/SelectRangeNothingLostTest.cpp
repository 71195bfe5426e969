// What the user typed, picked or was given stays through the gestures that
// pass over it: a wheel notch over a box without the focus, a key press
// through another list operation, Enter right after typing, Add and typing on,
// visiting a tab, a range whose operation the list does not offer; and the
// value list in the order of the values it holds.
#include "SelectionDialogTestSupport.h"

#include "platform/locale/UserLocale.h"
#include "testing/ScopedDefaultLocale.h"
#include "testing/WheelGesture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace movrel::testing {
namespace {

// Gives each test a string field with browse values and a number field without any. The fixture is
// declared first because the field initialisers call it. Tests add their ranges before Open, so
// the dialog starts with them as given by the host.
class NothingLostTest : public ::testing::Test {
protected:
    ControlFixture fixture;
    FieldDefinition* country = fixture.AddField(u"Country", typecode::kString, 20, {u"USA", u"CAN", u"MEX"});
    FieldDefinition* amount = fixture.AddField(u"Amount", typecode::kNumber);

    std::unique_ptr<VSelectRangeDialog> Open() { return OpenDialog(fixture.Control()); }
};

// Entries in the order shown, so comparing the result checks the sorting as well as the content.
QStringList ListTexts(const ui::ListBox& list)
{
    QStringList texts;
    for (int i = 0; i < list.Count(); ++i)
        texts.append(list.TextAt(i));
    return texts;
}

// ---- the wheel ---------------------------------------------------------------------------

struct WheelCase {
    const char* name;
    int box;  // the control id of the box under the wheel
};

// Combines the shared fixture with a test parameter. The other parameterised classes below are
// built the same way.
class WheelTest : public NothingLostTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelTest, OverABoxWithoutTheFocusChangesNothing)
{
    fixture.AddRange(country, opcode::kOneOf, {u"USA"});
    auto dialog = Open();
    // Once opened, the value box's drop-down holds the browse values, which
    // a notch would turn through.
    PickFromDropDown(FirstValueBox(*dialog), "CAN");
    // Under a list operation, picking a value moves it to the value list and empties the box. The
    // emptying may come with a later event, hence the wait.
    ASSERT_TRUE(ProcessEventsUntil([&] { return FirstValueBox(*dialog).currentText().isEmpty(); }));
    // The closed drop-down hands the activation back to the dialog.
    dialog->activateWindow();
    // A widget reports hasFocus only in the active window, so the focus check at the end depends
    // on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // The focus goes to a third control, so neither box under test has it when the wheel turns.
    ValueList(*dialog).setFocus(Qt::TabFocusReason);
    // Counts the wheel events that reach the dialog. It is declared after the dialog and so
    // destroyed first, which also takes the filter off.
    WheelEventCounter dialogWheels;
    dialog->installEventFilter(&dialogWheels);

    QWidget& box = Control<QWidget>(*dialog, GetParam().box);
    // Three notches one way and one back leave a net of two, so a box that did react would not end
    // up where it began.
    for (const int notches : {-1, -1, 1, -1})
        TurnWheel(box, notches);

    EXPECT_EQ(OperatorList(*dialog).currentIndex(), 3);
    EXPECT_EQ(dialog->CurrentOperation(), opcode::kOneOf);
    EXPECT_EQ(ListTexts(ValueList(*dialog)), (QStringList{"CAN", "USA"}));
    EXPECT_EQ(FirstValueBox(*dialog).currentText(), QString());
    EXPECT_TRUE(ValueList(*dialog).hasFocus()) << "a notch gives no focus";
    // One event for each of the four notches: the box neither uses nor swallows them.
    EXPECT_EQ(dialogWheels.count, 4) << "the notches go on to the dialog";
}

// The lambda turns the case name into the test name suffix. GoogleTest wants these unique and
// without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Boxes, WheelTest,
                         ::testing::Values(WheelCase{"OperatorList", ids::kOperatorList},
                                           WheelCase{"FirstValueBox", ids::kFirstValueBox}),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the test above: with the focus on the list, one notch does move it to the
// next operation. The focus decides, not the wheel as such.
TEST_F(NothingLostTest, TheWheelTurnsTheOperatorListThatHasTheFocus)
{
    fixture.AddRange(country, opcode::kEqual, {u"USA"});
    auto dialog = Open();
    OperatorList(*dialog).setFocus(Qt::TabFocusReason);
    TurnWheel(OperatorList(*dialog), -1);
    EXPECT_EQ(OperatorList(*dialog).currentIndex(), 2);
    EXPECT_EQ(dialog->CurrentOperation(), opcode::kNotEqual);
}

// ---- Down and Up on the operator list -----------------------------------------------------

struct KeysCase {
    // The keys must lead back to the start operation, as the test expects to end there. The list
    // expected on screen is also what OK must store.
    const char* name;
    OperationCode start;
    std::vector<Qt::Key> keys;
    QStringList listAfter;
};

class OperatorKeysTest : public NothingLostTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(OperatorKeysTest, KeepTheValueListOnlyBetweenListOperations)
{
    const KeysCase& c = GetParam();
    // Given out of order on purpose. The list shows A, B, C, and since the operation was changed
    // on the way, OK stores that order rather than the host's B, A, C.
    fixture.AddRange(country, c.start, {u"B", u"A", u"C"});
    auto dialog = Open();
    // PressKey names no target, so the list needs the focus before the keys are sent.
    OperatorList(*dialog).setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : c.keys)
        PressKey(key);
    EXPECT_EQ(dialog->CurrentOperation(), c.start);
    EXPECT_EQ(ListTexts(ValueList(*dialog)), c.listAfter);
    ClickButton(Button(*dialog, ids::kOk));
    EXPECT_EQ(fixture.Range(0)->Operation(), c.start);
    std::vector<std::u16string> stored;
    for (const QString& text : c.listAfter)
        stored.push_back(text.toStdU16String());
    // Where the list was emptied, this expects a range without values: the old ones must not
    // return from the model.
    EXPECT_EQ(fixture.Values(0), stored);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, OperatorKeysTest,
    ::testing::Values(
        // is one of -> is not one of -> is one of
        KeysCase{"ThroughTheNegation", opcode::kOneOf, {Qt::Key_Down, Qt::Key_Up}, {"A", "B", "C"}},
        // does not start with -> is like -> is not like -> is like -> does not start with
        KeysCase{"ThroughTheLikeOperations",
                 opcode::kNotStartWith,
                 {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up},
                 {"A", "B", "C"}},
        // is not one of -> is less than -> is not one of: emptied, as before
        KeysCase{"ThroughASingleValueOperation", opcode::kNotOneOf, {Qt::Key_Down, Qt::Key_Up}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Enter after typing ----------------------------------------------------------------------

struct EnterCase {
    // The text typed last before Enter, and the values the range must then hold, in stored order.
    const char* name;
    QString typed;
    std::vector<std::u16string> stored;
};

class EnterAfterTypingTest : public NothingLostTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterAfterTypingTest, TakesTheTypedTextAsOneMoreEntry)
{
    const EnterCase& c = GetParam();
    fixture.AddRange(country, opcode::kOneOf, {u"USA"});
    auto dialog = Open();
    TypeInto(FirstValueBox(*dialog), "BRA");  // an edit, whatever is typed next
    TypeInto(FirstValueBox(*dialog), c.typed);
    // An empty text sends no character of its own, so Backspace does the clearing. The box is then
    // edited but empty, and Enter must add neither "BRA" nor an empty value.
    if (c.typed.isEmpty())
        PressKey(Qt::Key_Backspace);
    PressKey(Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // A new text is stored in its sorted place, "BRA" before "USA". For "usa" the entry already
    // there wins and keeps its capitals.
    EXPECT_EQ(fixture.Values(0), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Texts, EnterAfterTypingTest,
                         ::testing::Values(EnterCase{"New", "BRA", {u"BRA", u"USA"}},
                                           EnterCase{"CaseDuplicate", "usa", {u"USA"}},
                                           EnterCase{"Empty", "", {u"USA"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// With an operation that takes one value, the typed text replaces "USA" instead of joining it.
TEST_F(NothingLostTest, EnterAfterTypingUnderASingleValueStoresTheTextOnly)
{
    fixture.AddRange(country, opcode::kEqual, {u"USA"});
    auto dialog = Open();
    TypeInto(FirstValueBox(*dialog), "BRA");
    PressKey(Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(fixture.Values(0), std::vector<std::u16string>{u"BRA"});
}

// ---- Add, then type ------------------------------------------------------------------------

class AddThenTypeTest : public NothingLostTest, public ::testing::WithParamInterface<bool> {};

// Add by a click or by its mnemonic (Alt+A); the next keys replace the text.
TEST_P(AddThenTypeTest, TheNextValueReplacesTheAddedText)
{
    const bool byMnemonic = GetParam();
    // Starts without values, so the list counts after the two additions are exactly 1 and 2.
    fixture.AddRange(country, opcode::kOneOf);
    auto dialog = Open();
    ui::ListBox& list = ValueList(*dialog);
    // Waits for the entry to appear, as it may be added by a later event. The ASSERT leaves only
    // the lambda, so a failed wait is reported while the test goes on.
    const auto add = [&](int expectedCount) {
        if (byMnemonic)
            PressKey(Qt::Key_A, Qt::AltModifier);
        else
            ClickButton(Button(*dialog, ids::kAddValue));
        ASSERT_TRUE(ProcessEventsUntil([&] { return list.Count() == expectedCount; }));
    };
    TypeInto(FirstValueBox(*dialog), "USA");
    add(1);
    EXPECT_EQ(FirstValueBox(*dialog).currentText(), QStringLiteral("USA"));
    // The added text stays in the box fully selected, which is what lets the next key replace it.
    EXPECT_EQ(FirstValueBox(*dialog).lineEdit()->selectedText(), QStringLiteral("USA"));
    // Sent straight to the focus widget without selecting or clearing anything. If Add left the
    // focus on the button or dropped the selection, the box would not read "CAN" afterwards.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("CAN"));
    EXPECT_EQ(FirstValueBox(*dialog).currentText(), QStringLiteral("CAN"));
    add(2);
    EXPECT_EQ(ListTexts(list), (QStringList{"CAN", "USA"}));
}

INSTANTIATE_TEST_SUITE_P(ClickOrMnemonic, AddThenTypeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Mnemonic" : "Click"; });

// ---- visiting a tab -------------------------------------------------------------------------

// A formula of 557 characters: longer than a box hands to a range.
std::u16string LongExpression()
{
    // The start has 13 characters and each addition 16, so 34 additions give 13 + 544 = 557
    // exactly.
    QString text = QStringLiteral("{Amount} = 10");
    while (text.size() < 557)
        text += QStringLiteral(" OR {Amount} = 1");
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(text.size(), 557);
    return text.toStdU16String();
}

// Each range holds something the controls would alter if a mere visit wrote them back: a formula
// beyond 254 characters, an unsorted list with "A" and "a", and a 300-character value with a
// second one under a single-value operation.
TEST_F(NothingLostTest, AVisitedTabKeepsWhatTheHostGaveWhole)
{
    const std::u16string expression = LongExpression();
    const std::u16string longName(300, u'n');
    fixture.AddRange(amount, opcode::kExpression, {expression});
    fixture.AddRange(country, opcode::kOneOf, {u"b", u"A", u"a"});
    fixture.AddRange(country, opcode::kEqual, {longName, u"second"});
    auto dialog = Open();
    // Shows each tab twice, reached from different neighbours, and ends on the formula, whose box
    // is checked next.
    for (const int tab : {1, 2, 0, 2, 1, 0})
        ClickTab(*dialog, tab);
    EXPECT_EQ(Control<QPlainTextEdit>(*dialog, ids::kFormulaBox).toPlainText().size(), 557);
    ClickTab(*dialog, 2);
    // OK is pressed with the single-value tab open, so closing the dialog must not write an
    // unedited tab back either.
    ClickButton(Button(*dialog, ids::kOk));
    EXPECT_EQ(fixture.Range(0)->Operation(), opcode::kExpression);
    EXPECT_EQ(fixture.Values(0), std::vector<std::u16string>{expression});
    EXPECT_EQ(fixture.Values(1), (std::vector<std::u16string>{u"b", u"A", u"a"}));
    EXPECT_EQ(fixture.Values(2), (std::vector<std::u16string>{longName, u"second"}));
}

TEST_F(NothingLostTest, AnEditOnTheVisitStoresTheControls)
{
    fixture.AddRange(amount, opcode::kExpression, {LongExpression()});
    fixture.AddRange(country, opcode::kEqual, {u"USA"});
    auto dialog = Open();
    auto& formula = Control<QPlainTextEdit>(*dialog, ids::kFormulaBox);
    formula.setFocus(Qt::MouseFocusReason);
    QTest::keyClick(&formula, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&formula, Qt::Key_Delete);  // "{Amount} = 10" becomes "Amount} = 10"
    // Leaving the tab is what stores the edited formula, so no OK is needed before the check.
    ClickTab(*dialog, 1);
    ASSERT_EQ(fixture.Values(0).size(), 1u);
    // Position 0 of the original is the deleted brace. The 254 characters from position 1 are
    // therefore the first 254 of the edited text, which is 556 long.
    EXPECT_EQ(fixture.Values(0)[0], LongExpression().substr(1, 254)) << "an edited text is cut as before";
}

// ---- operations the list does not offer --------------------------------------------------------

struct UnofferedCase {
    const char* name;
    bool onAmount;  // the number field, else the string field
    OperationCode operation;
};

class UnofferedOperationTest : public NothingLostTest, public ::testing::WithParamInterface<UnofferedCase> {
protected:
    // Two values are given whatever the operation takes, so the loss of either one would show.
    FieldRange* AddUnoffered()
    {
        const UnofferedCase& c = GetParam();
        return fixture.AddRange(c.onAmount ? amount : country, c.operation, {u"7", u"8"});
    }

    void ExpectOnlyTheOperatorList(const VSelectRangeDialog& dialog)
    {
        // isVisible is true only when the parents are shown too. This check therefore also proves
        // that the dialog is on screen and that the controls below are hidden in their own right.
        EXPECT_TRUE(OperatorList(dialog).isVisible());
        EXPECT_EQ(OperatorList(dialog).currentIndex(), -1);
        EXPECT_EQ(OperatorList(dialog).currentText(), QString());
        for (const int id :
             {ids::kFirstValueBox, ids::kSecondValueBox, ids::kAndLabel, ids::kValueList, ids::kAddValue,
              ids::kDeleteValue, ids::kPeriodList, ids::kWildcardHint, ids::kFormulaBox, ids::kExpressionNote})
            EXPECT_FALSE(Control<QWidget>(dialog, id).isVisible()) << "control " << id;
    }
};

// No other tab was shown before, so this covers the state in which the dialog opens.
TEST_P(UnofferedOperationTest, AsTheFirstTabShowsOnlyTheOperatorList)
{
    AddUnoffered();
    auto dialog = Open();
    ExpectOnlyTheOperatorList(*dialog);
}

// The two tabs before it show a value list and a pair of boxes. Coming from each in turn, the
// unoffered tab must hide what its predecessor showed.
TEST_P(UnofferedOperationTest, AfterAListTabShowsNoneOfItsValues)
{
    fixture.AddRange(country, opcode::kOneOf, {u"USA", u"CAN"});
    fixture.AddRange(country, opcode::kInRange, {u"A", u"M"});
    AddUnoffered();
    auto dialog = Open();
    ClickTab(*dialog, 2);
    ExpectOnlyTheOperatorList(*dialog);
    ClickTab(*dialog, 1);
    ClickTab(*dialog, 2);
    ExpectOnlyTheOperatorList(*dialog);
    // Pressed while no operator is selected: the empty selection must not be stored over the
    // operation, and both values must stay.
    ClickButton(Button(*dialog, ids::kOk));
    EXPECT_EQ(fixture.Range(2)->Operation(), GetParam().operation);
    EXPECT_EQ(fixture.Values(2), (std::vector<std::u16string>{u"7", u"8"}));
}

INSTANTIATE_TEST_SUITE_P(Operations, UnofferedOperationTest,
                         ::testing::Values(UnofferedCase{"PeriodOnNumber", true, opcode::kInPeriod},
                                           UnofferedCase{"PeriodOnString", false, opcode::kNotInPeriod},
                                           UnofferedCase{"LikeOnNumber", true, opcode::kLike},
                                           UnofferedCase{"StartsWithOnNumber", true, opcode::kStartWith},
                                           UnofferedCase{"CodeOutsideTheRange", false, 18}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the value list in the order of its values -------------------------------------------

struct OrderCase {
    const char* name;
    FieldTypeCode type;
    std::vector<std::u16string> values;
    QStringList shown;
};

class ValueListOrderTest : public NothingLostTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(ValueListOrderTest, FollowsTheValuesOfTheFieldsType)
{
    // Both locales are set before the dialog opens and last until the test ends, so neither the
    // reading of numbers and dates nor the collation depends on the machine.
    platform::ScopedUserLocale locale("en_US");
    ScopedDefaultLocale collation("en_US");
    const OrderCase& c = GetParam();
    FieldDefinition* field = fixture.AddField(u"F", c.type, 8);
    FieldRange* range = fixture.AddRange(field, opcode::kOneOf);
    // Added in the order of the case, which differs from the expected one in most cases, so the
    // order on screen has to come from the dialog.
    for (const std::u16string& value : c.values)
        range->AddValue(value);
    auto dialog = Open();
    EXPECT_EQ(ListTexts(ValueList(*dialog)), c.shown);
}

// Sorted as text, "10" and "100" would come before "5" and "9"; by value the order is 5, 9, 10,
// 100. Likewise "1,000" counts as a thousand, "($2.00)" as a negative amount, and 9:00 AM comes
// before 1:00 PM. Only the string field keeps "10" ahead of "9".
INSTANTIATE_TEST_SUITE_P(
    Types, ValueListOrderTest,
    ::testing::Values(
        OrderCase{"Number", typecode::kNumber, {u"100", u"9", u"10", u"5"}, {"5", "9", "10", "100"}},
        OrderCase{"Integer", typecode::kInt32s, {u"-3", u"20", u"1,000", u"-40"}, {"-40", "-3", "20", "1,000"}},
        OrderCase{"Currency", typecode::kCurrency, {u"$100.00", u"$9.50", u"($2.00)"}, {"($2.00)", "$9.50", "$100.00"}},
        OrderCase{"Date",
                  typecode::kDate,
                  {u"1/1/2005", u"1/10/2004", u"2004, 12, 31"},
                  {"1/10/2004", "2004, 12, 31", "1/1/2005"}},
        OrderCase{"DateTime",
                  typecode::kDateTime,
                  {u"1/2/2004 1:00:00 PM", u"1/2/2004 9:00:00 AM", u"1/10/2003"},
                  {"1/10/2003", "1/2/2004 9:00:00 AM", "1/2/2004 1:00:00 PM"}},
        // What reads as no value comes after the values, by collation.
        OrderCase{"NumberAndText", typecode::kNumber, {u"n/a", u"10", u"Any", u"9"}, {"9", "10", "Any", "n/a"}},
        OrderCase{"TextByCollation", typecode::kString, {u"10", u"9", u"b", u"A"}, {"10", "9", "A", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An added value is sorted in by number as well: 10 lands between 5 and 100, where text order
// would put it first. OK then stores the values in the order of the list.
TEST_F(NothingLostTest, AddedValuesTakeTheirPlaceByValue)
{
    platform::ScopedUserLocale locale("en_US");
    fixture.AddRange(amount, opcode::kOneOf, {u"5", u"100"});
    auto dialog = Open();
    TypeInto(FirstValueBox(*dialog), "10");
    ClickButton(Button(*dialog, ids::kAddValue));
    EXPECT_EQ(ListTexts(ValueList(*dialog)), (QStringList{"5", "10", "100"}));
    ClickButton(Button(*dialog, ids::kOk));
    EXPECT_EQ(fixture.Values(0), (std::vector<std::u16string>{u"5", u"10", u"100"}));
}

}  // namespace
}  // namespace movrel::testing
