// What the selection dialog tells a listening screen reader while the user
// works: the tab that lost and the tab that gained the selection, the tabs
// that came and went, the entries Add and Delete put into and take out of
// the value list, and where the focus went when the Fields picker opened.
// Runs under testing/with-accessibility-bus.sh: Qt reports only while its
// AT-SPI bridge is connected.
#include "SelectionDialogTestSupport.h"

#include "dialogs/VCFieldListDialog.h"
#include "tabstrip/CSTabCtrl.h"
#include "testing/AccessibleEventSpy.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace movrel::testing {
namespace {

using ::testing::ElementsAre;
using TabHeard = std::pair<QString, bool>;

class SelectRangeAnnouncements : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WaitUntilAccessibilityListens());
        fixture.AddRange(country, opcode::kOneOf, {u"CAN", u"USA"});
        fixture.AddRange(quantity, opcode::kEqual, {u"5"});
        fixture.AddRange(amount, opcode::kEqual, {u"9"});
        dialog = OpenDialog(fixture.Control());
        spy.Clear();
    }

    // The tabs heard selected (true) or deselected (false), in order.
    std::vector<TabHeard> TabSelections() const
    {
        std::vector<TabHeard> heard;
        for (const HeardEvent& event : spy.Events()) {
            if (event.role == QAccessible::PageTab &&
                (event.type == QAccessible::Selection || event.type == QAccessible::SelectionRemove))
                heard.emplace_back(event.name, event.selected);
        }
        return heard;
    }
    // The names of the objects of this role heard coming or going.
    QStringList Announced(QAccessible::Event type, QAccessible::Role role, const QString& parentName) const
    {
        QStringList names;
        for (const HeardEvent& event : spy.OfType(type)) {
            if (event.role == role) {
                EXPECT_EQ(event.parentName, parentName);
                names.append(event.name);
            }
        }
        return names;
    }

    ControlFixture fixture;
    FieldDefinition* country = fixture.AddField(u"Country", typecode::kString, 20, {u"USA", u"CAN", u"MEX"});
    FieldDefinition* quantity = fixture.AddField(u"Quantity", typecode::kInt32s);
    FieldDefinition* amount = fixture.AddField(u"Amount", typecode::kNumber);
    FieldDefinition* shipped = fixture.AddField(u"Shipped", typecode::kDate);
    std::unique_ptr<VSelectRangeDialog> dialog;
    AccessibleEventSpy spy;
};

TEST_F(SelectRangeAnnouncements, CtrlTabDeselectsTheOldTabAndSelectsTheNewOne)
{
    PressKey(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(dialog->TabStrip().GetCurSel(), 1);
    EXPECT_THAT(TabSelections(), ElementsAre(TabHeard{"Country", false}, TabHeard{"Quantity", true}));
    spy.Clear();
    PressKey(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_THAT(TabSelections(), ElementsAre(TabHeard{"Quantity", false}, TabHeard{"Country", true}));
}

TEST_F(SelectRangeAnnouncements, AClickOnATabIsAnnouncedAsCtrlTabIs)
{
    ClickTab(*dialog, 2);
    EXPECT_THAT(TabSelections(), ElementsAre(TabHeard{"Country", false}, TabHeard{"Amount", true}));
}

TEST_F(SelectRangeAnnouncements, DeletingAConditionAnnouncesItsTabGoingAndTheTabSelectedNow)
{
    ClickTab(*dialog, 1);
    spy.Clear();
    ClickButton(Button(*dialog, ids::kDeleteRange));
    ASSERT_EQ(TabLabels(*dialog), (std::vector<std::u16string>{u"Country", u"Amount", u"<New>"}));
    const QString strip = QStringLiteral("Conditions");
    EXPECT_TRUE(Announced(QAccessible::ObjectDestroyed, QAccessible::PageTab, strip).contains("Quantity"));
    // What is there now was announced as it came; the last selection heard
    // is the tab that is current.
    const QStringList came = Announced(QAccessible::ObjectCreated, QAccessible::PageTab, strip);
    EXPECT_FALSE(came.contains("Quantity"));
    ASSERT_FALSE(TabSelections().empty());
    EXPECT_EQ(TabSelections().back(), (TabHeard{"Amount", true}));
}

TEST_F(SelectRangeAnnouncements, AddingAConditionAnnouncesItsTabAndSelectsIt)
{
    PickFieldInNextPicker(u"Shipped");
    ClickButton(Button(*dialog, ids::kNewRange));
    ASSERT_TRUE(ProcessEventsUntil([this] { return TabLabels(*dialog).size() == 5; }));
    EXPECT_TRUE(
        Announced(QAccessible::ObjectCreated, QAccessible::PageTab, QStringLiteral("Conditions")).contains("Shipped"));
    ASSERT_FALSE(TabSelections().empty());
    EXPECT_EQ(TabSelections().back(), (TabHeard{"Shipped", true}));
}

TEST_F(SelectRangeAnnouncements, AddAndDeleteOnTheValueListAnnounceTheChangedList)
{
    TypeInto(FirstValueBox(*dialog), QStringLiteral("BRA"));
    ClickButton(Button(*dialog, ids::kAddValue));
    EXPECT_EQ(Announced(QAccessible::ObjectCreated, QAccessible::ListItem, QStringLiteral("Values")),
              QStringList{"BRA"});
    spy.Clear();
    PickFromDropDown(FirstValueBox(*dialog), QStringLiteral("MEX"));
    EXPECT_EQ(Announced(QAccessible::ObjectCreated, QAccessible::ListItem, QStringLiteral("Values")),
              QStringList{"MEX"});
    spy.Clear();
    ClickValueListEntry(ValueList(*dialog), 1);
    const QString second = ValueList(*dialog).TextAt(1);
    ClickButton(Button(*dialog, ids::kDeleteValue));
    EXPECT_EQ(Announced(QAccessible::ObjectDestroyed, QAccessible::ListItem, QStringLiteral("Values")),
              QStringList{second});
    EXPECT_EQ(ValueList(*dialog).FindStringExact(second), -1);
}

TEST_F(SelectRangeAnnouncements, AnEntryAlreadyListedIsNotAnnouncedAgain)
{
    TypeInto(FirstValueBox(*dialog), QStringLiteral("usa"));
    ClickButton(Button(*dialog, ids::kAddValue));
    EXPECT_TRUE(Announced(QAccessible::ObjectCreated, QAccessible::ListItem, QStringLiteral("Values")).isEmpty());
}

TEST_F(SelectRangeAnnouncements, TheFieldsPickerTakesTheFocusToItsListOnly)
{
    std::vector<HeardEvent> focusHeard;
    AnswerNextModal<VCFieldListDialog>([this, &focusHeard](VCFieldListDialog& picker) {
        // The list announces its entry once its focus change is done.
        ProcessEventsUntil([this] {
            const auto heard = spy.OfType(QAccessible::Focus);
            return !heard.empty() && heard.back().role == QAccessible::ListItem;
        });
        focusHeard = spy.OfType(QAccessible::Focus);
        ClickButton(Button(picker, ids::kCancel));
    });
    ClickButton(Button(*dialog, ids::kNewRange));
    ASSERT_TRUE(ProcessEventsUntil([&focusHeard] { return !focusHeard.empty(); }));
    // Only what the click itself focused went before the picker's list.
    for (const HeardEvent& event : focusHeard) {
        if (event.name != QStringLiteral("New...")) {
            EXPECT_NE(event.role, QAccessible::Button) << event.name.toStdString();
        }
    }
    EXPECT_EQ(focusHeard.back().role, QAccessible::ListItem);
    EXPECT_EQ(focusHeard.back().name, QStringLiteral("Country"));
    EXPECT_EQ(focusHeard.back().parentName, QStringLiteral("Fields"));
}

}  // namespace
}  // namespace movrel::testing
