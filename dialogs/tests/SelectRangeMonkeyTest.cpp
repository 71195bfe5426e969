// Thousands of random clicks, keys, picks and typed texts on the selection
// dialog, with the Fields picker and Browse Data answered or cancelled at
// random. After every event the tabs and the range list agree one to one,
// and every range holds the values its operation stores. The seed is in
// every failure message; MOVREL_MONKEY_SEED and MOVREL_MONKEY_EVENTS replay
// or lengthen a run.
#include "SelectionDialogTestSupport.h"

#include "dialogs/ListDialogItem.h"
#include "dialogs/VCBrowseDataDialog.h"
#include "dialogs/VCFieldListDialog.h"
#include "model/RangeInfo.h"
#include "tabstrip/CSTabCtrl.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <random>

namespace movrel::testing {
namespace {

// Reads an unsigned number from the environment. An unset variable gives an empty text, which
// toUInt rejects just as it rejects "abc" or "-1", so in each of these cases the fallback is
// returned. A "0" parses and is taken as given.
std::uint32_t EnvironmentNumber(const char* name, std::uint32_t fallback)
{
    bool ok = false;
    const std::uint32_t value = qEnvironmentVariable(name).toUInt(&ok);
    return ok ? value : fallback;
}

// How many values a range with this operation holds once the dialog stored
// it; -1 for the list operations (any number, no two equal ignoring case).
int StoredValueCount(OperationCode operation)
{
    if (operation >= 1 && operation <= 6)
        return 1;
    if (operation == 7 || operation == 8)
        return 2;
    if (operation == 17)
        return 1;
    if (operation == 9 || operation == 10 || (operation >= 13 && operation <= 16))
        return -1;
    // Codes that none of the tests above match, such as 0, 11, 12 or 18, must leave the range with
    // no values at all.
    return 0;
}

// Drives the dialog one random step at a time. Event performs a step, the timer answers modal
// windows that open while the step is still running, and CheckInvariants then compares the dialog
// with the model. Steps and answers draw from the same generator. Fixture and dialog are held by
// reference, so both must outlive the monkey.
class Monkey {
public:
    Monkey(ControlFixture& fixture, VSelectRangeDialog& dialog, std::uint32_t seed)
        : m_fixture(fixture), m_dialog(dialog), m_random(seed)
    {
        // Answers whatever modal window the dialog opens, from inside its loop.
        m_answerer.setInterval(0);
        // A modal window keeps Event from returning until it is closed, so the answer has to come
        // from the window's own event loop. A timer with interval 0 fires there on each pass. The
        // lambda may capture this because the timer is a member and dies with the monkey.
        QObject::connect(&m_answerer, &QTimer::timeout, [this] { AnswerModal(); });
        m_answerer.start();
    }

    void Event()
    {
        // Twelve equally likely outcomes: operators and value boxes have two cases each, and 9, 10
        // and 11 fall to the key presses in default. A step whose control is hidden does nothing,
        // but the invariants are still checked after it.
        switch (Pick(12)) {
        case 0:
            // The tab count includes the <New> tab, so this click can also ask for a new range.
            ClickTab(m_dialog, Pick(m_dialog.TabStrip().GetTabCount()));
            break;
        case 1: {
            static const int buttons[] = {ids::kAddValue, ids::kDeleteValue, ids::kNewRange, ids::kDeleteRange,
                                          ids::kBrowseDataButton};
            QPushButton& button = Button(m_dialog, buttons[Pick(5)]);
            if (button.isVisible())
                ClickButton(button);
            break;
        }
        case 2:
        case 3:
            if (OperatorList(m_dialog).isVisible() && OperatorList(m_dialog).count() > 0)
                PickFromDropDown(OperatorList(m_dialog), Pick(OperatorList(m_dialog).count()));
            break;
        case 4:
        case 5: {
            ui::ComboBox& box = Pick(3) == 0 ? SecondValueBox(m_dialog) : FirstValueBox(m_dialog);
            if (!box.isVisible())
                break;
            // The drop-down is opened before its entries are counted, because opening is what can
            // fill it.
            box.showPopup();
            if (box.count() > 0)
                PickFromDropDown(box, Pick(box.count()));
            else
                box.hidePopup();
            break;
        }
        case 6: {
            static const char* texts[] = {"usa", "Mex", "", "12", "1/31/2004", "a\"b", "x"};
            ui::ComboBox& box = Pick(2) == 0 ? SecondValueBox(m_dialog) : FirstValueBox(m_dialog);
            // Half the time the text is typed once, otherwise 1 to 80 times. "1/31/2004" repeated
            // 80 times makes 720 characters, far beyond the 254 that CheckValues accepts in a
            // stored value.
            if (box.isVisible())
                TypeInto(box, QString::fromLatin1(texts[Pick(7)]).repeated(1 + Pick(2) * Pick(80)));
            break;
        }
        case 7: {
            auto& formula = Control<QPlainTextEdit>(m_dialog, ids::kFormulaBox);
            if (formula.isVisible())
                TypeInto(formula, QStringLiteral("{Qty} > 3"));
            break;
        }
        case 8:
            if (ValueList(m_dialog).isVisible() && ValueList(m_dialog).Count() > 0)
                ClickValueListEntry(ValueList(m_dialog), Pick(ValueList(m_dialog).Count()));
            break;
        default: {
            static const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
                {Qt::Key_Tab, Qt::ControlModifier},
                {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
                {Qt::Key_PageDown, Qt::ControlModifier},
                {Qt::Key_PageUp, Qt::ControlModifier},
                {Qt::Key_Tab, Qt::NoModifier},
                {Qt::Key_Backtab, Qt::ShiftModifier},
                {Qt::Key_Down, Qt::NoModifier},
                {Qt::Key_Up, Qt::NoModifier},
                {Qt::Key_Space, Qt::NoModifier},
                {Qt::Key_A, Qt::AltModifier},
                {Qt::Key_D, Qt::AltModifier},
                {Qt::Key_Delete, Qt::NoModifier},
                {Qt::Key_B, Qt::NoModifier},
            };
            const auto& key = keys[Pick(static_cast<int>(std::size(keys)))];
            // There is no focus widget while no window of the application is active. The dialog is
            // activated first, and if that gives no focus at once, the key goes to the dialog
            // itself.
            if (QApplication::focusWidget() == nullptr)
                m_dialog.activateWindow();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &m_dialog, key.first,
                            key.second);
            // Lets queued work triggered by the key finish, so that the invariants see its result.
            QApplication::processEvents();
            break;
        }
        }
    }

    int Answered() const { return m_answered; }

    // An ASSERT leaves only the function it stands in: a failure in CheckValues ends that call,
    // not this loop. The caller therefore has to ask HasFatalFailure after each call.
    void CheckInvariants(const std::u16string& noFieldLabel)
    {
        const RangeInfo& ranges = m_fixture.Control().Ranges();
        const CSTabCtrl& strip = m_dialog.TabStrip();
        // One tab per range plus the <New> tab at the end, hence the 1.
        ASSERT_EQ(strip.GetTabCount(), ranges.GetSize() + 1);
        ASSERT_EQ(m_dialog.TabItems().GetSize(), ranges.GetSize());
        const std::vector<std::u16string> labels = TabLabels(m_dialog);
        for (std::int32_t i = 0; i < ranges.GetSize(); ++i) {
            const FieldRange* range = ranges.GetAt(i);
            const auto* item = static_cast<const FieldListDialogItem*>(m_dialog.TabItems().GetAt(i));
            ASSERT_EQ(item->m_pField, range->Field()) << "tab " << i;
            ASSERT_EQ(labels[i], range->Field() ? range->Field()->Name() : noFieldLabel) << "tab " << i;
            CheckValues(*range, i);
        }
        ASSERT_EQ(labels.back(), u"<New>");
        // Without ranges only <New> is left and there is no current range to compare the selection
        // with.
        if (ranges.GetSize() > 0) {
            ASSERT_EQ(strip.GetCurSel(), m_dialog.CurrentRangeIndex());
        }
        // Each window a step opened must be closed again by the time the step is over.
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    }

private:
    // Gives 0 to count - 1, so Pick(5) gives 0 to 4. A count of 0 or less is raised to 1 and gives
    // 0, as the distribution needs a valid interval. The mapping from generator to number is left
    // to the standard library, so a seed is sure to replay only with the same one.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, std::max(count, 1) - 1)(m_random); }

    void CheckValues(const FieldRange& range, int index)
    {
        const int expected = StoredValueCount(range.Operation());
        if (range.Field() == nullptr || range.Operation() == opcode::kInPeriod)
            return;  // never stored: as the fixture made it
        if (expected >= 0) {
            ASSERT_EQ(range.ValueCount(), expected) << "range " << index << " operation " << range.Operation();
            for (std::int32_t v = 0; v < range.ValueCount(); ++v)
                ASSERT_LE(range.ValueTextAt(v).size(), 254u) << "range " << index;
            return;
        }
        // List operations may hold any number of values, but "USA" and "usa" count as the same
        // one.
        QStringList seen;
        for (std::int32_t v = 0; v < range.ValueCount(); ++v) {
            const QString text = QString::fromStdU16String(std::u16string(range.ValueTextAt(v)));
            ASSERT_FALSE(seen.contains(text, Qt::CaseInsensitive))
                << "range " << index << " twice: " << text.toStdString();
            seen << text;
        }
    }

    // The answer runs as an event of its own: a timer's handler cannot see
    // its own timer again, and Browse in the picker opens a window that
    // needs answering in turn.
    void AnswerModal()
    {
        // Runs on each timer tick and mostly finds nothing to do. The pending flag keeps further
        // ticks from queuing a second answer to a window whose first has not started.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || m_answerPending)
            return;
        m_answerPending = true;
        // The modal window is the context object, so the answer is dropped if the window is
        // destroyed before it runs.
        QTimer::singleShot(0, modal, [this, modal] {
            // Cleared before answering, not after: Answer may block in a window opened by Browse,
            // and the next tick must be free to schedule an answer for that one.
            m_answerPending = false;
            Answer(modal);
        });
    }

    void Answer(QWidget* modal)
    {
        ++m_answered;
        if (auto* picker = qobject_cast<VCFieldListDialog*>(modal)) {
            auto& list = Control<ui::ListBox>(*picker, ids::kFieldListBox);
            // One in four cancels, one in four opens Browse Data, and the other two pick a field
            // and press OK.
            switch (Pick(4)) {
            case 0:
                ClickButton(Button(*picker, ids::kCancel));
                return;
            case 1:
                ClickButton(Button(*picker, ids::kBrowseButton));  // answered by the next round
                return;
            default:
                if (list.Count() > 0)
                    ClickValueListEntry(list, Pick(list.Count()));
                ClickButton(Button(*picker, ids::kOk));
                // If OK did not close the picker, it is rejected, so the step that opened it can
                // return.
                if (picker->isVisible())
                    picker->reject();
                return;
            }
        }
        if (auto* browse = qobject_cast<VCBrowseDataDialog*>(modal)) {
            if (Pick(2) == 0)
                ClickButton(Button(*browse, ids::kOk));
            else
                QTest::keyClick(browse, Qt::Key_Escape);
        }
    }

    ControlFixture& m_fixture;
    VSelectRangeDialog& m_dialog;
    std::mt19937 m_random;
    QTimer m_answerer;
    // True from the moment an answer is queued until it starts.
    bool m_answerPending = false;

    int m_answered = 0;
};

class MonkeyTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(MonkeyTest, TabsAndRangesStayInStepAndValuesMatchTheirOperations)
{
    // The variable overrides the parameter, so when it is set all instances of this test run the
    // same seed.
    const std::uint32_t seed = EnvironmentNumber("MOVREL_MONKEY_SEED", GetParam());
    const std::uint32_t events = EnvironmentNumber("MOVREL_MONKEY_EVENTS", 2000);
    SCOPED_TRACE("seed " + std::to_string(seed) + " (MOVREL_MONKEY_SEED replays it)");
    ControlFixture fixture;
    // "USA" and "usa" are both offered, so picking from the drop-down alone can put the
    // no-duplicates rule to the test.
    FieldDefinition* country = fixture.AddField(u"Country", typecode::kString, 20, {u"USA", u"CAN", u"usa", u"MEX"});
    FieldDefinition* qty = fixture.AddField(u"Qty", typecode::kNumber);
    FieldDefinition* day = fixture.AddField(u"Day", typecode::kDate);
    fixture.AddField(u"City", typecode::kString, 30, {u"Oslo", u"Lima", u""});
    // The starting ranges cover a list, a pair of values, a range without a field, a period and an
    // expression, so the first steps already meet different sets of controls.
    fixture.AddRange(country, opcode::kOneOf, {u"CAN", u"USA"});
    fixture.AddRange(qty, opcode::kInRange, {u"1", u"9"});
    fixture.AddRange(nullptr, opcode::kEqual, {u"orphan"});
    fixture.AddRange(day, opcode::kInPeriod);
    fixture.AddRange(qty, opcode::kExpression, {u"{Qty} > 2"});

    auto dialog = OpenDialog(fixture.Control());
    dialog->activateWindow();
    Monkey monkey(fixture, *dialog, seed);
    const std::u16string noField = u"(no field)";
    for (std::uint32_t i = 0; i < events; ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        monkey.Event();
        monkey.CheckInvariants(noField);
        // Stops at the first step that breaks a rule, instead of reporting the same damage again
        // for each later one.
        if (::testing::Test::HasFatalFailure())
            return;
        const RangeInfo& ranges = fixture.Control().Ranges();
        // The range without a field is never edited; new ranges always have one.
        for (std::int32_t r = 0; r < ranges.GetSize(); ++r) {
            if (ranges.GetAt(r)->Field() == nullptr) {
                ASSERT_EQ(fixture.Values(r), std::vector<std::u16string>{u"orphan"});
            }
        }
    }
    // OK stores the tab that is still open, so the rules are checked once more on the final
    // ranges.
    ClickButton(Button(*dialog, ids::kOk));
    monkey.CheckInvariants(noField);
    EXPECT_GT(monkey.Answered(), 0) << "the picker and Browse Data were never opened";
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, ::testing::Values(1u, 20261224u, 977u));

}  // namespace
}  // namespace movrel::testing
