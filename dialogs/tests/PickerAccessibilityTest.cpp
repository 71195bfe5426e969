// The Fields picker and Browse Data as a screen reader meets them: they open
// with the focus on their list, on its selected entry, and nothing else
// claims the focus; Browse Data says whose values it shows.
#include "dialogs/VCBrowseDataDialog.h"
#include "dialogs/VCFieldListDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "dialogs/ListDialogItem.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/TemplateDialog.h"
#include "testing/AccessibleEventSpy.h"
#include "testing/QtPrinters.h"

#include <optional>
#include <set>

namespace movrel {
namespace {

namespace Id = resources::ControlId;

// The list has the focus with its selected entry as the focused one, and no
// other object of the window says it is focused.
void ExpectFocusOnListEntry(QDialog& window, ui::ListBox& list, int row)
{
    EXPECT_EQ(QApplication::focusWidget(), &list);
    EXPECT_EQ(list.CurSel(), row);
    QAccessibleInterface* listAccessible = QAccessible::queryAccessibleInterface(&list);
    EXPECT_TRUE(listAccessible->state().focused);
    // Qt exposes a list view as a table, so the entry is the cell in the given row and column 0.
    EXPECT_TRUE(listAccessible->tableInterface()->cellAt(row, 0)->state().focused);
    // Looks through the window without the list's own parts; an empty result means nothing else
    // reports the focus.
    EXPECT_EQ(testing::FocusedBesides(QAccessible::queryAccessibleInterface(&window), listAccessible), QStringList());
}

// No two visible buttons of window are called the same.
void ExpectButtonsNamedApart(const QWidget& window)
{
    std::set<QString> names;
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        // Hidden buttons are left out, as a user cannot meet them.
        if (!button->isVisible())
            continue;
        // The cast is needed because Qt's query takes a non-const object; nothing is changed
        // through it.
        const QString name =
            QAccessible::queryAccessibleInterface(const_cast<QPushButton*>(button))->text(QAccessible::Name);
        // insert() reports false in second when the name is already there, so the second of two
        // equal names fails here.
        EXPECT_TRUE(names.insert(name).second) << name.toStdString();
    }
}

class PickerAccessibility : public ::testing::Test {
protected:
    PickerAccessibility()
    {
        for (const char16_t* name : {u"Country", u"Quantity", u"Amount"})
            m_fields.push_back(testing::StringField(name, {u"USA", u"CAN"}));
        for (const auto& field : m_fields)
            m_items.Add(new FieldListDialogItem(field.get()));
    }
    // Deletes the items while the fields they point at still exist; m_fields goes after this body.
    ~PickerAccessibility() override { m_items.DeleteAll(); }

    std::vector<std::unique_ptr<FieldDefinition>> m_fields;
    OrderedCltn m_items;
};

TEST_F(PickerAccessibility, FieldsPickerOpensOnItsListAndDownMovesThere)
{
    VCFieldListDialog picker(m_items, nullptr);
    ASSERT_TRUE(testing::ShowActive(picker));
    ui::ListBox& list = *ui::ControlAs<ui::ListBox>(picker, Id::kFieldListBox);
    ExpectFocusOnListEntry(picker, list, 0);
    // Sent to the focused widget and not to the list, so the step fails if the focus is elsewhere.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ExpectFocusOnListEntry(picker, list, 1);
    ExpectButtonsNamedApart(picker);
}

TEST_F(PickerAccessibility, BrowseDataOpensOnItsListAndDownMovesThere)
{
    auto field = testing::StringField(u"Country", {u"USA", u"CAN", u"MEX"});
    VCBrowseDataDialog browse(field.get(), nullptr);
    ASSERT_TRUE(testing::ShowActive(browse));
    ui::ListBox& list = *ui::ControlAs<ui::ListBox>(browse, Id::kBrowseValueList);
    ExpectFocusOnListEntry(browse, list, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ExpectFocusOnListEntry(browse, list, 1);
    // The values sort to CAN, MEX, USA, so one step down from row 0 is MEX.
    EXPECT_EQ(list.TextAt(1), QStringLiteral("MEX"));
    ExpectButtonsNamedApart(browse);
}

TEST_F(PickerAccessibility, BrowseDataWithoutValuesStillHasTheFocusOnItsList)
{
    // No browse values are given here, so there is no entry to check, and the test looks at the
    // widget focus alone.
    auto field = testing::MakeField(u"Paid", typecode::kBoolean);
    VCBrowseDataDialog browse(field.get(), nullptr);
    ASSERT_TRUE(testing::ShowActive(browse));
    EXPECT_EQ(QApplication::focusWidget(), ui::ControlById(browse, Id::kBrowseValueList));
}

struct NamingCase {
    const char* tag;
    const char16_t* title;
    const char16_t* listName;
};

// googletest picks this up by its name and prints the language tag in place of the struct's bytes.
void PrintTo(const NamingCase& c, std::ostream* out)
{
    *out << c.tag;
}

class BrowseDataNaming : public ::testing::TestWithParam<NamingCase> {};

TEST_P(BrowseDataNaming, TitleAndListNameTheField)
{
    // Must come before the dialog, which takes its texts from the current module, and it outlives
    // the dialog because locals are destroyed in reverse order.
    resources::ScopedCurrentResources language(testing::LanguageModule(GetParam().tag));
    auto field = testing::StringField(u"Country", {u"USA"});
    VCBrowseDataDialog browse(field.get(), nullptr);
    // The field name stays Country in each language; the text around it is what changes.
    EXPECT_EQ(browse.windowTitle(), QString::fromStdU16String(GetParam().title));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(ui::ControlById(browse, Id::kBrowseValueList));
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), QString::fromStdU16String(GetParam().listName));
}

INSTANTIATE_TEST_SUITE_P(Languages, BrowseDataNaming,
                         ::testing::Values(NamingCase{"ENU", u"Browse Data: Country", u"Values of Country"},
                                           NamingCase{"DEU", u"Daten durchsuchen: Country", u"Werte von Country"},
                                           NamingCase{"FRA", u"Voir les données : Country", u"Valeurs de Country"}),
                         [](const auto& info) { return std::string(info.param.tag); });

TEST(BrowseDataNamingEdge, AFieldNameWithPercentSignsIsShownAsItIs)
{
    // If the title were run through a further QString::arg pass after the name was put in, %1 and
    // %2 in the name would be replaced too.
    auto field = testing::StringField(u"Rate %1 %2", {u"5"});
    VCBrowseDataDialog browse(field.get(), nullptr);
    EXPECT_EQ(browse.windowTitle(), QStringLiteral("Browse Data: Rate %1 %2"));
}

}  // namespace
}  // namespace movrel
