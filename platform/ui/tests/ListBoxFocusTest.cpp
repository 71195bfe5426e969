// A list box's current-entry mark, which screen readers take for the focused
// entry, stands only while the list has the focus, on its selected entry.
#include "platform/ui/ListBox.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "testing/QtPrinters.h"

namespace movrel::ui {
namespace {

// A shown, active window with a list and a button. The button holds the focus when a test starts,
// so each test decides itself when the list gets it.
class ListBoxFocus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is the parent of both widgets and deletes them with itself, so the plain
        // pointers need no cleanup.
        list = new ListBox(false, &window);
        list->AddStrings({QStringLiteral("CAN"), QStringLiteral("MEX"), QStringLiteral("USA")});
        list->setGeometry(10, 10, 100, 80);
        button = new QPushButton(QStringLiteral("OK"), &window);
        button->setGeometry(120, 10, 60, 24);
        window.resize(200, 100);
        window.show();
        QApplication::setActiveWindow(&window);
        // Keyboard focus takes effect only in the active window, so the fixture waits here before
        // giving the focus to the button.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        button->setFocus();
    }

    // The entries whose accessible state says focused.
    QList<int> FocusedEntries() const
    {
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
        QList<int> rows;
        for (int row = 0; row < list->Count(); ++row) {
            // Asks the accessibility interface, as a screen reader does, and not the widget, so a
            // mark that is not reported there does not count.
            if (view->tableInterface()->cellAt(row, 0)->state().focused)
                rows.append(row);
        }
        return rows;
    }

    QWidget window;
    ListBox* list = nullptr;
    QPushButton* button = nullptr;
};

TEST_F(ListBoxFocus, AnEntrySelectedWithoutTheFocusIsNotTheFocusedOne)
{
    list->SetCurSel(1);
    EXPECT_EQ(list->CurSel(), 1);
    EXPECT_TRUE(FocusedEntries().isEmpty());
    // Selection and current index are separate: row 1 is selected, yet no index is current while
    // the focus is elsewhere.
    EXPECT_FALSE(list->currentIndex().isValid());
}

TEST_F(ListBoxFocus, TheFocusComesToTheSelectedEntryAndDownMovesOn)
{
    list->SetCurSel(1);
    list->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(FocusedEntries(), QList<int>{1});
    QTest::keyClick(list, Qt::Key_Down);
    // Down goes from the selected row 1 to row 2, so the keyboard starts at the selection and not
    // at the top.
    EXPECT_EQ(list->CurSel(), 2);
    EXPECT_EQ(FocusedEntries(), QList<int>{2});
}

TEST_F(ListBoxFocus, LeavingTheListLeavesNoEntryFocusedButTheSelection)
{
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(FocusedEntries().size(), 1);
    // The row is remembered, not assumed, because the test is about its surviving the loss of
    // focus, not about where Down leads from an empty selection.
    const int selected = list->CurSel();
    button->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(FocusedEntries().isEmpty());
    EXPECT_EQ(list->CurSel(), selected);
    list->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(FocusedEntries(), QList<int>{selected});
}

TEST_F(ListBoxFocus, SelectingWhileFocusedMovesTheMarkWithIt)
{
    list->setFocus(Qt::TabFocusReason);
    list->SetCurSel(2);
    EXPECT_EQ(FocusedEntries(), QList<int>{2});
    // Clearing works with the focus on the list too; no entry is selected in its place.
    list->SetCurSel(-1);
    EXPECT_EQ(list->CurSel(), -1);
}

}  // namespace
}  // namespace movrel::ui
