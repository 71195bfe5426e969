// The selection dialog as a screen reader reads it: every control named for
// what it is for (a combo box's contents are its value, not its name), no
// two buttons called the same, and one control focused at a time.
#include "SelectionDialogTestSupport.h"

#include "DialogTestSupport.h"
#include "tabstrip/CSTabCtrl.h"
#include "testing/AccessibleEventSpy.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

namespace movrel::testing {
namespace {

QAccessibleInterface* AccessibleOf(QWidget& widget)
{
    return QAccessible::queryAccessibleInterface(&widget);
}

struct NameCase {
    const char* tag;
    const char16_t* condition;
    const char16_t* value;
    const char16_t* upperValue;
    const char16_t* values;
    const char16_t* deleteValue;
    const char16_t* deleteCondition;
};

// Lets googletest show the language tag when a case fails, and not raw pointer bytes.
void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.tag;
}

class SelectRangeNames : public ::testing::TestWithParam<NameCase> {
protected:
    // The language is set here, after the members are built and before a test opens the dialog, so
    // the dialog's texts come from it.
    void SetUp() override { language.emplace(LanguageModule(GetParam().tag)); }

    // Optional because the module depends on the test parameter and is chosen in SetUp; declared
    // first, it is destroyed after the fixture.
    std::optional<resources::ScopedCurrentResources> language;
    ControlFixture fixture;
    // Members are initialised in the order of declaration, so fixture has to stand above the
    // fields it creates.
    FieldDefinition* country = fixture.AddField(u"Country", typecode::kString, 20, {u"USA", u"CAN"});
    FieldDefinition* amount = fixture.AddField(u"Amount", typecode::kNumber);
};

TEST_P(SelectRangeNames, ControlsAreNamedForWhatTheyAreFor)
{
    const NameCase& c = GetParam();
    // In-range comes first because the opening tab then fills both value boxes.
    fixture.AddRange(amount, opcode::kInRange, {u"10", u"20"});
    fixture.AddRange(country, opcode::kOneOf, {u"USA"});
    auto dialog = OpenDialog(fixture.Control());
    QAccessibleInterface* condition = AccessibleOf(OperatorList(*dialog));
    QAccessibleInterface* value = AccessibleOf(FirstValueBox(*dialog));
    QAccessibleInterface* upper = AccessibleOf(SecondValueBox(*dialog));
    // The value list and its delete button are checked although an in-range condition does not
    // show them. The last two rows take the edit inside each value box, child 1, which must carry
    // the name of its box.
    const struct {
        QAccessibleInterface* accessible;
        QAccessible::Role role;
        const char16_t* name;
    } expected[] = {
        {condition, QAccessible::ComboBox, c.condition},
        {value, QAccessible::ComboBox, c.value},
        {upper, QAccessible::ComboBox, c.upperValue},
        {AccessibleOf(ValueList(*dialog)), QAccessible::List, c.values},
        {AccessibleOf(Button(*dialog, ids::kDeleteValue)), QAccessible::Button, c.deleteValue},
        {AccessibleOf(Button(*dialog, ids::kDeleteRange)), QAccessible::Button, c.deleteCondition},
        {value->child(1), QAccessible::EditableText, c.value},
        {upper->child(1), QAccessible::EditableText, c.upperValue},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(QString::fromStdU16String(e.name).toStdString());
        // The interface is used right below, so a missing one has to end the test.
        ASSERT_NE(e.accessible, nullptr);
        EXPECT_EQ(e.accessible->role(), e.role);
        EXPECT_EQ(e.accessible->text(QAccessible::Name), QString::fromStdU16String(e.name));
    }
    // The contents are the boxes' values: the first tab is "is between".
    EXPECT_EQ(condition->text(QAccessible::Value), OperatorList(*dialog).itemText(9));
    // The range's two values load in their stored order, 10 into the first box and 20 into the
    // second.
    EXPECT_EQ(value->text(QAccessible::Value), QStringLiteral("10"));
    EXPECT_EQ(upper->text(QAccessible::Value), QStringLiteral("20"));
}

TEST_P(SelectRangeNames, NoTwoButtonsShareAName)
{
    // One-of on the first tab brings up the value list with its Add and Delete buttons.
    fixture.AddRange(country, opcode::kOneOf, {u"USA"});
    fixture.AddRange(amount, opcode::kEqual, {u"1"});
    auto dialog = OpenDialog(fixture.Control());
    std::map<QString, int> buttonsNamed;
    // The lambda is handed to itself as self, since it cannot name itself while it is being
    // defined; the stated return type is what allows the recursive call.
    const auto count = [&buttonsNamed](QAccessibleInterface* object, const auto& self) -> void {
        if (object->role() == QAccessible::Button)
            ++buttonsNamed[object->text(QAccessible::Name)];
        for (int i = 0; i < object->childCount(); ++i)
            self(object->child(i), self);
    };
    count(AccessibleOf(*dialog), count);
    // The size counts different names, so the check also fails if the walk ends early or finds too
    // few buttons.
    EXPECT_GE(buttonsNamed.size(), 9u) << "OK, Cancel, New, two Deletes, Add, Browse Data, two scroll buttons";
    for (const auto& [name, times] : buttonsNamed)
        EXPECT_EQ(times, 1) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, SelectRangeNames,
                         ::testing::Values(NameCase{"ENU", u"Condition", u"Value", u"Upper value", u"Values",
                                                    u"Delete value", u"Delete condition"},
                                           NameCase{"DEU", u"Bedingung", u"Wert", u"Oberer Wert", u"Werte",
                                                    u"Wert löschen", u"Bedingung löschen"},
                                           NameCase{"FRA", u"Condition", u"Valeur", u"Valeur supérieure", u"Valeurs",
                                                    u"Supprimer la valeur", u"Supprimer la condition"}),
                         [](const auto& info) { return std::string(info.param.tag); });

// Tab after Tab through the dialog: whatever has the focus is the only
// control that says so (a list's current entry and a combo box's edit are
// parts of their control).
TEST(SelectRangeFocus, OneControlIsFocusedAtATime)
{
    ControlFixture fixture;
    FieldDefinition* country = fixture.AddField(u"Country", typecode::kString, 20, {u"USA", u"CAN"});
    fixture.AddRange(country, opcode::kOneOf, {u"USA", u"CAN"});
    auto dialog = OpenDialog(fixture.Control());
    // Gives the list a current entry and enables its delete button, so that both can take part in
    // the walk.
    ClickValueListEntry(ValueList(*dialog), 1);
    std::set<QWidget*> visited;
    for (int step = 0; step < 20; ++step) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        visited.insert(focus);
        QAccessibleInterface* control = AccessibleOf(*focus);
        EXPECT_TRUE(control->state().focused) << focus->objectName().toStdString();
        EXPECT_EQ(FocusedBesides(AccessibleOf(*dialog), control), QStringList()) << focus->objectName().toStdString();
        PressKey(Qt::Key_Tab);
    }
    // Without these two checks the walk could pass while going round between a few other controls.
    EXPECT_TRUE(visited.count(&ValueList(*dialog)));
    EXPECT_TRUE(visited.count(&FirstValueBox(*dialog)));
}

}  // namespace
}  // namespace movrel::testing
