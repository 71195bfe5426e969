// The dialogs' combo boxes as a screen reader reads them: named for what
// they are for, their contents as their value.
#include "platform/ui/ComboBox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "testing/QtPrinters.h"

namespace movrel::ui {
namespace {

// The label also becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct BoxCase {
    const char* label;
    bool editable;
};

void PrintTo(const BoxCase& c, std::ostream* out)
{
    *out << c.label;
}

class AccessibleComboBox : public ::testing::TestWithParam<BoxCase> {
protected:
    AccessibleComboBox() : box(GetParam().editable, &window)
    {
        box.addItems({QStringLiteral("is any value"), QStringLiteral("is one of")});
        // The second entry, so that a value taken from the first one would show.
        box.setCurrentIndex(1);
        box.setAccessibleName(QStringLiteral("Condition"));
        box.setGeometry(10, 10, 200, box.sizeHint().height());
        window.resize(300, 100);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        accessible = QAccessible::queryAccessibleInterface(&box);
    }

    // The window is declared before its child box and so destroyed after it; the other way round,
    // the window would try to delete a member.
    QWidget window;
    ComboBox box;
    // Owned by Qt's accessibility cache, so the fixture does not delete it.
    QAccessibleInterface* accessible = nullptr;
};

TEST_P(AccessibleComboBox, IsNamedForWhatItIsForAndHoldsItsTextAsValue)
{
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::ComboBox);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Condition"));
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("is one of"));
    // Typed text replaces the value, although it equals no entry, and must leave the name alone.
    if (GetParam().editable) {
        box.setEditText(QStringLiteral("USA"));
        EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Condition"));
        EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("USA"));
    }
    // The state's flags are bit-fields, to which the macro's reference parameters cannot bind; the
    // cast makes a plain bool.
    EXPECT_EQ(bool(accessible->state().editable), GetParam().editable);
}

TEST_P(AccessibleComboBox, WithoutANameTakesItsLabel)
{
    // With no name of its own, the box is named by the label whose buddy it is, without the
    // mnemonic mark.
    box.setAccessibleName(QString());
    QLabel label(QStringLiteral("&Operator"), &window);
    label.setBuddy(&box);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Operator"));
}

TEST_P(AccessibleComboBox, TakesTheFocusWhenAScreenReaderMovesThere)
{
    // A widget has the keyboard focus only while its window is active, so the window must be
    // active before the action is tried.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(box.hasFocus());
    EXPECT_TRUE(accessible->state().focused);
}

TEST_P(AccessibleComboBox, HasItsListAndWhenEditableItsEditAsChildren)
{
    // The list is child 0 in both kinds, and the edit, where there is one, is child 1. The index
    // just past the last child must give null.
    const int expected = GetParam().editable ? 2 : 1;
    ASSERT_EQ(accessible->childCount(), expected);
    QAccessibleInterface* list = accessible->child(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->object(), box.view());
    EXPECT_EQ(accessible->indexOfChild(list), 0);
    EXPECT_EQ(list->parent(), accessible);
    EXPECT_EQ(accessible->child(expected), nullptr);
    if (GetParam().editable) {
        QAccessibleInterface* edit = accessible->child(1);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->object(), box.lineEdit());
        EXPECT_EQ(accessible->indexOfChild(edit), 1);
        // The edit is the focus child even though nothing here has given the box the focus.
        EXPECT_EQ(accessible->focusChild(), edit);
        // childAt takes screen coordinates, so the edit's centre is mapped from the widget to the
        // screen.
        const QPoint inside = box.lineEdit()->mapToGlobal(box.lineEdit()->rect().center());
        EXPECT_EQ(accessible->childAt(inside.x(), inside.y()), edit);
    } else {
        EXPECT_EQ(accessible->focusChild(), nullptr);
    }
}

// Opens the list with the menu action and closes it with the press action, checking both the view
// and the reported expanded state, so that the two cannot drift apart.
TEST_P(AccessibleComboBox, ItsActionOpensAndClosesTheList)
{
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
    EXPECT_FALSE(accessible->state().expanded);
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(box.view()->isVisible());
    EXPECT_TRUE(accessible->state().expanded);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(box.view()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Kinds, AccessibleComboBox,
                         ::testing::Values(BoxCase{"DropDownList", false}, BoxCase{"Editable", true}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace movrel::ui
