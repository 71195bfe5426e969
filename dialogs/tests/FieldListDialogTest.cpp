/*
 * Drives the Fields picker with real mouse and key events and checks what it lists, what it
 * returns and which actions close it. The fixture makes one heap item per field, and the tests
 * compare Selected() with those item pointers, so a choice is identified by object and not by its
 * text. Where a test runs exec(), the answer is queued through AnswerNextModal first, because
 * exec() blocks until the dialog closes. Results read inside an answer are copied to locals and
 * checked after exec() returns.
 */
#include "dialogs/VCFieldListDialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "dialogs/ListDialogItem.h"
#include "dialogs/VCBrowseDataDialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/TemplateDialog.h"
#include "testing/QtPrinters.h"

namespace movrel {
namespace {

namespace Id = resources::ControlId;
using testing::AnswerNextModal;

class FieldsPicker : public ::testing::Test {
protected:
    FieldsPicker()
    {
        m_fields.push_back(testing::StringField(u"Country", {u"USA", u"CAN"}));
        m_fields.push_back(testing::MakeField(u"Quantity", typecode::kInt32s, 4));
        // Row 2 has to be wider than the list box, since the sideways scrolling test depends on
        // it.
        m_fields.push_back(
            testing::MakeField(u"Customer name of the account that placed the order, in full", typecode::kString, 60));
        // Rows 0 and 3 show the same text, so choosing row 3 proves that the picker returns the
        // item and does not look it up by name.
        m_fields.push_back(testing::MakeField(u"Country", typecode::kString, 2));  // same name twice
        for (const auto& field : m_fields)
            m_items.Add(new FieldListDialogItem(field.get()));
    }
    // The items were made with new and point at the fields, so they are deleted here, before
    // m_fields is destroyed.
    ~FieldsPicker() override { m_items.DeleteAll(); }

    ListDialogItem* Item(int i) const { return static_cast<ListDialogItem*>(m_items.GetAt(i)); }
    static ui::ListBox& FieldList(const QWidget& picker)
    {
        return *ui::ControlAs<ui::ListBox>(picker, Id::kFieldListBox);
    }
    static void Click(const QWidget& picker, int id)
    {
        QTest::mouseClick(ui::ControlAs<QPushButton>(picker, id), Qt::LeftButton);
    }

    std::vector<std::unique_ptr<FieldDefinition>> m_fields;
    OrderedCltn m_items;
};

TEST_F(FieldsPicker, ListsEveryNameInCollectionOrderWithTheFirstSelected)
{
    VCFieldListDialog picker(m_items, nullptr);
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Fields"));
    const ui::ListBox& list = FieldList(picker);
    // Stops the test on a wrong count, so the loop does not read rows that are not there.
    ASSERT_EQ(list.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.TextAt(i), QString::fromStdU16String(Item(i)->m_strItemText));
    EXPECT_EQ(list.CurSel(), 0);
    // The row selected at the start is not a choice yet: Selected() is still null before the
    // picker is accepted.
    EXPECT_EQ(picker.Selected(), nullptr);
}

TEST_F(FieldsPicker, ScrollsSidewaysOverTheWidestNamePlusOnePixel)
{
    VCFieldListDialog picker(m_items, nullptr);
    const ui::ListBox& list = FieldList(picker);
    const QFontMetrics metrics(list.font());
    EXPECT_EQ(list.HorizontalExtent(), metrics.horizontalAdvance(list.TextAt(2)) + 1);
    // Makes sure the long name really overflows the list; otherwise the extent above would cause
    // no scrolling.
    EXPECT_GT(list.HorizontalExtent(), list.viewport()->width());
}

TEST_F(FieldsPicker, DoubleClickingANameChoosesIt)
{
    VCFieldListDialog picker(m_items, nullptr);
    AnswerNextModal("movrel::VCFieldListDialog", [](QWidget& modal) {
        ui::ListBox& list = FieldList(modal);
        testing::DoubleClick(list.viewport(), list.visualItemRect(list.item(3)).center());
    });
    EXPECT_EQ(picker.exec(), QDialog::Accepted);
    EXPECT_EQ(picker.Selected(), Item(3));
}

TEST_F(FieldsPicker, KeyboardChoosesWithArrowsAndEnter)
{
    VCFieldListDialog picker(m_items, nullptr);
    AnswerNextModal("movrel::VCFieldListDialog", [](QWidget& modal) {
        ui::ListBox& list = FieldList(modal);
        list.setFocus();
        // Down moves from the preselected row 0 to row 1, which Return then accepts.
        QTest::keyClick(&list, Qt::Key_Down);
        QTest::keyClick(&list, Qt::Key_Return);
    });
    EXPECT_EQ(picker.exec(), QDialog::Accepted);
    EXPECT_EQ(picker.Selected(), Item(1));
}

TEST_F(FieldsPicker, OkWithoutASelectionKeepsThePickerOpen)
{
    VCFieldListDialog picker(m_items, nullptr);
    bool stayedOpen = false;
    AnswerNextModal("movrel::VCFieldListDialog", [&stayedOpen](QWidget& modal) {
        // Clears the initial selection, as OK would otherwise have row 0 to accept.
        FieldList(modal).SetCurSel(-1);
        Click(modal, Id::kOk);
        // Read before the Cancel click, which closes the dialog and lets exec() return.
        stayedOpen = modal.isVisible();
        Click(modal, Id::kCancel);
    });
    EXPECT_EQ(picker.exec(), QDialog::Rejected);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(picker.Selected(), nullptr);
}

TEST(EmptyFieldsPicker, SelectsNothingAndOnlyCancelCloses)
{
    OrderedCltn none;
    VCFieldListDialog picker(none, nullptr);
    // -1 means no selection, where a filled list starts at 0.
    EXPECT_EQ(ui::ControlAs<ui::ListBox>(picker, Id::kFieldListBox)->CurSel(), -1);
    bool stayedOpen = false;
    AnswerNextModal("movrel::VCFieldListDialog", [&stayedOpen](QWidget& modal) {
        QTest::mouseClick(ui::ControlAs<QPushButton>(modal, Id::kOk), Qt::LeftButton);
        // Return is tried as well as the click, so the keyboard route to OK is covered too.
        QTest::keyClick(&modal, Qt::Key_Return);
        stayedOpen = modal.isVisible();
        QTest::keyClick(&modal, Qt::Key_Escape);
    });
    EXPECT_EQ(picker.exec(), QDialog::Rejected);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(picker.Selected(), nullptr);
}

TEST_F(FieldsPicker, HelpIsShownDisabled)
{
    VCFieldListDialog picker(m_items, nullptr);
    picker.show();
    const auto* help = ui::ControlAs<QPushButton>(picker, Id::kHelpButton);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->isEnabled());
}

TEST_F(FieldsPicker, BrowseShowsTheFieldAndReturnsWithTheSameSelection)
{
    VCFieldListDialog picker(m_items, nullptr);
    QString browsedType;
    QStringList browsedValues;
    // -2 is neither a row nor the -1 of an empty selection, so the last check fails if the answer
    // never runs.
    int selectionAfterBrowse = -2;
    AnswerNextModal("movrel::VCFieldListDialog", [&](QWidget& modal) {
        FieldList(modal).SetCurSel(0);
        // The inner answer must be queued before the Browse click, because that click does not
        // return while Browse Data is open.
        AnswerNextModal("movrel::VCBrowseDataDialog", [&](QWidget& browse) {
            browsedType = static_cast<VCBrowseDataDialog&>(browse).TypeText();
            const ui::ListBox& values = *ui::ControlAs<ui::ListBox>(browse, Id::kBrowseValueList);
            for (int i = 0; i < values.Count(); ++i)
                browsedValues.append(values.TextAt(i));
            Click(browse, Id::kOk);
        });
        Click(modal, Id::kBrowseButton);
        selectionAfterBrowse = FieldList(modal).CurSel();
        Click(modal, Id::kCancel);
    });
    EXPECT_EQ(picker.exec(), QDialog::Rejected);
    EXPECT_EQ(browsedType, QStringLiteral("String"));
    // The field was given USA before CAN; the list shows them sorted.
    EXPECT_EQ(browsedValues, (QStringList{"CAN", "USA"}));
    EXPECT_EQ(selectionAfterBrowse, 0);
}

TEST_F(FieldsPicker, BrowseOfAnItemWithoutFieldDoesNothing)
{
    OrderedCltn items;
    // A plain item carries no field, so there is nothing to browse.
    items.Add(new ListDialogItem(u"plain"));
    VCFieldListDialog picker(items, nullptr);
    picker.show();
    Click(picker, Id::kBrowseButton);  // would block in a modal dialog if one opened
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The fixture's destructor does not reach this local collection.
    items.DeleteAll();
}

TEST_F(FieldsPicker, EveryControlIsReachedWithTabInTemplateOrder)
{
    VCFieldListDialog picker(m_items, nullptr);
    ASSERT_TRUE(testing::ShowActive(picker));
    ui::ControlById(picker, Id::kOk)->setFocus();
    // Help is disabled, so Tab passes it.
    for (int id : {Id::kCancel, Id::kBrowseButton, Id::kFieldListBox, Id::kOk}) {
        // The key goes to the widget focused now, so the walk goes on from the last stop and wraps
        // round to OK.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(testing::FocusedControl(picker), ui::ControlById(picker, id)) << id;
    }
}

}  // namespace
}  // namespace movrel
