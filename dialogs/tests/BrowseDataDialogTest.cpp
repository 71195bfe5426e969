/*
 * Builds fields in memory with known browse values, opens the Browse Data window on them and
 * compares what its controls show with literal texts. Child controls are found by their resource
 * ids, and rows are read through one helper, so the order of the list is checked along with its
 * content. Tests whose expected texts depend on collation, number or date formats, or the resource
 * language install a scoped setting before they build the dialog. One test runs the window modally
 * to check its result codes.
 */
#include "dialogs/VCBrowseDataDialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <tuple>

#include "DialogTestSupport.h"
#include "model/Calendar.h"
#include "platform/locale/UserLocale.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/TemplateDialog.h"
#include "testing/QtPrinters.h"
#include "testing/ScopedDefaultLocale.h"

namespace movrel {
namespace {

namespace Id = resources::ControlId;

// Reads the rows from top to bottom without sorting them, so a comparison with the result also
// fails on a wrong order.
QStringList ListTexts(const QWidget& dialog)
{
    const ui::ListBox& list = *ui::ControlAs<ui::ListBox>(dialog, Id::kBrowseValueList);
    QStringList texts;
    for (int i = 0; i < list.Count(); ++i)
        texts.append(list.TextAt(i));
    return texts;
}

struct TypeCase {
    FieldTypeCode type;
    const char* typeText;
    // Expected visibility of both the length label and the length text; their content does not
    // depend on it.
    bool showsLength;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TypeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TypeCase& c, std::ostream* out)
{
    *out << "type " << c.type;
}

class BrowseDataType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(BrowseDataType, ShowsTheTypeAndForStringsTheLength)
{
    const TypeCase& c = GetParam();
    auto field = testing::MakeField(u"F", c.type, 25);
    VCBrowseDataDialog dialog(field.get(), nullptr);
    // isVisible() is false for children of a window that is not shown, so without this call the
    // string case would fail and the hidden cases would prove nothing.
    dialog.show();
    EXPECT_EQ(dialog.TypeText(), QString::fromLatin1(c.typeText));
    EXPECT_EQ(ui::ControlAs<QLabel>(dialog, Id::kValueTypeText)->text(), QString::fromLatin1(c.typeText));
    // The length text is expected for every type, even where its label is hidden: only the
    // visibility changes with the type.
    EXPECT_EQ(dialog.LengthText(), QStringLiteral("25"));
    EXPECT_EQ(ui::ControlAs<QLabel>(dialog, Id::kLengthText)->text(), QStringLiteral("25"));
    EXPECT_EQ(ui::ControlById(dialog, Id::kLengthText)->isVisible(), c.showsLength);
    EXPECT_EQ(ui::ControlById(dialog, Id::kLengthLabel)->isVisible(), c.showsLength);
    EXPECT_FALSE(ui::ControlById(dialog, Id::kPasteButton)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Types, BrowseDataType,
    ::testing::Values(TypeCase{typecode::kString, "String", true}, TypeCase{typecode::kInt8s, "Number", false},
                      TypeCase{typecode::kInt32u, "Number", false}, TypeCase{typecode::kNumber, "Number", false},
                      TypeCase{typecode::kCurrency, "Currency", false}, TypeCase{typecode::kDate, "Date", false},
                      TypeCase{typecode::kDateTime, "Date", false}, TypeCase{typecode::kBoolean, "", false},
                      TypeCase{typecode::kTime, "", false}, TypeCase{typecode::kPersistentMemo, "", false},
                      TypeCase{typecode::kUnknown, "", false}, TypeCase{-7, "", false}));

TEST(BrowseData, ListsTextsSortedAndEachOnceIgnoringCase)
{
    // The place of "Ärmelkanal" needs a real collation: by code point, Ä (U+00C4) would sort after
    // "usa".
    testing::ScopedDefaultLocale locale("en_US");
    // Eight values leave five rows: the two empty texts merge, and of each case pair the spelling
    // added first stays, "usa" before "USA" and "Canada" before "CANADA".
    auto field =
        testing::StringField(u"Country", {u"usa", u"Canada", u"", u"USA", u"mexico", u"", u"CANADA", u"Ärmelkanal"});
    VCBrowseDataDialog dialog(field.get(), nullptr);
    EXPECT_EQ(ListTexts(dialog), (QStringList{"", "Ärmelkanal", "Canada", "mexico", "usa"}));
    EXPECT_EQ(ui::ControlAs<ui::ListBox>(dialog, Id::kBrowseValueList)->CurSel(), 0);
}

TEST(BrowseData, ScrollsSidewaysOverTheWidestTextPlusOnePixel)
{
    // The widest text stands in the middle, so measuring just the first or the last value would
    // not pass.
    auto field =
        testing::StringField(u"Note", {u"short", u"a rather longer text than the list is wide, surely", u"mid"});
    VCBrowseDataDialog dialog(field.get(), nullptr);
    const ui::ListBox& list = *ui::ControlAs<ui::ListBox>(dialog, Id::kBrowseValueList);
    const QFontMetrics metrics(list.font());
    EXPECT_EQ(list.HorizontalExtent(),
              metrics.horizontalAdvance(QStringLiteral("a rather longer text than the list is wide, surely")) + 1);
}

TEST(BrowseData, ShowsDisplayTextsOfTheFieldType)
{
    // The expected texts follow this locale: 1234.5 becomes "1,234.50" and January 31 becomes
    // "1/31/2004".
    platform::ScopedUserLocale locale("en_US");
    auto numbers = testing::MakeField(u"Qty", typecode::kNumber, 8);
    for (double value : {1234.5, -2.0, 10.0})
        numbers->AddBrowseValue(*BrowseValueBlock::FromDouble(typecode::kNumber, value));
    VCBrowseDataDialog numberDialog(numbers.get(), nullptr);
    // By value, not by collation, which put 1,234.50 before 10.00.
    EXPECT_EQ(ListTexts(numberDialog), (QStringList{"-2.00", "10.00", "1,234.50"}));

    auto dates = testing::MakeField(u"Shipped", typecode::kDate, 4);
    dates->AddBrowseValue(BrowseValueBlock::FromDayNumber(DayNumberFromDate(2004, 1, 31)));
    VCBrowseDataDialog dateDialog(dates.get(), nullptr);
    EXPECT_EQ(ListTexts(dateDialog), (QStringList{"1/31/2004"}));
}

// Numbers, amounts and dates stand in the order of their values, the first
// of them selected.
TEST(BrowseData, SortsByValue)
{
    platform::ScopedUserLocale locale("en_US");
    auto dates = testing::MakeField(u"Shipped", typecode::kDate, 4);
    // The element type is deduced from the one spelled-out tuple, and the braces after it convert
    // to that type. As texts, "1/1/2005" would come before "1/10/2004" and "6/30/1999" would be
    // last; by value 1999 leads and 2005 ends.
    for (const auto& [year, month, day] : {std::tuple{2005, 1, 1}, {2004, 1, 10}, {2004, 12, 9}, {1999, 6, 30}})
        dates->AddBrowseValue(BrowseValueBlock::FromDayNumber(DayNumberFromDate(
            static_cast<std::int16_t>(year), static_cast<std::uint16_t>(month), static_cast<std::uint16_t>(day))));
    VCBrowseDataDialog dateDialog(dates.get(), nullptr);
    EXPECT_EQ(ListTexts(dateDialog), (QStringList{"6/30/1999", "1/10/2004", "12/9/2004", "1/1/2005"}));
    EXPECT_EQ(ui::ControlAs<ui::ListBox>(dateDialog, Id::kBrowseValueList)->CurSel(), 0);

    auto amounts = testing::MakeField(u"Price", typecode::kCurrency, 8);
    // Sorted as texts, "$10.00" and "$100.00" would come before "$9.50"; the negative amount,
    // shown in parentheses, must lead.
    for (double value : {100.0, 9.5, -20.0, 10.0})
        amounts->AddBrowseValue(*BrowseValueBlock::FromDouble(typecode::kCurrency, value));
    VCBrowseDataDialog amountDialog(amounts.get(), nullptr);
    EXPECT_EQ(ListTexts(amountDialog), (QStringList{"($20.00)", "$9.50", "$10.00", "$100.00"}));
}

TEST(BrowseData, WithoutValuesOrFieldTheListIsEmptyWithNothingSelected)
{
    auto field = testing::MakeField(u"Empty", typecode::kString, 10);
    // Both entries are cast to one pointer type because the braced list cannot deduce a common
    // type from a plain pointer and nullptr.
    for (const FieldDefinition* shown :
         {static_cast<const FieldDefinition*>(field.get()), static_cast<const FieldDefinition*>(nullptr)}) {
        VCBrowseDataDialog dialog(shown, nullptr);
        const ui::ListBox& list = *ui::ControlAs<ui::ListBox>(dialog, Id::kBrowseValueList);
        EXPECT_EQ(list.Count(), 0);
        // -1 means no row is selected, whereas a filled list starts on row 0.
        EXPECT_EQ(list.CurSel(), -1);
    }
    VCBrowseDataDialog none(nullptr, nullptr);
    EXPECT_TRUE(none.TypeText().isEmpty());
    EXPECT_TRUE(none.LengthText().isEmpty());
}

TEST(BrowseData, DoneOrEnterAcceptsAndEscapeCancels)
{
    auto field = testing::StringField(u"Country", {u"USA"});
    enum class Way { ClickDone, PressEnter, PressEscape };
    struct Case {
        Way way;
        int result;
    };
    for (const Case c : {Case{Way::ClickDone, QDialog::Accepted}, Case{Way::PressEnter, QDialog::Accepted},
                         Case{Way::PressEscape, QDialog::Rejected}}) {
        VCBrowseDataDialog dialog(field.get(), nullptr);
        // Has to be registered before exec(), which does not return until the window is closed.
        // The case is captured by value, so the callback keeps its own copy.
        testing::AnswerNextModal("movrel::VCBrowseDataDialog", [c](QWidget& modal) {
            QWidget* list = ui::ControlById(modal, Id::kBrowseValueList);
            // With the focus on the list, Enter and Escape have to take effect from there and not
            // just from the Done button.
            list->setFocus();
            if (c.way == Way::ClickDone)
                QTest::mouseClick(ui::ControlAs<QPushButton>(modal, Id::kOk), Qt::LeftButton);
            else
                QTest::keyClick(list, c.way == Way::PressEnter ? Qt::Key_Return : Qt::Key_Escape);
        });
        // The number printed on failure is the way used: 0 for the click, 1 for Enter, 2 for
        // Escape.
        EXPECT_EQ(dialog.exec(), c.result) << static_cast<int>(c.way);
    }
}

TEST(BrowseData, CaptionAndTextsComeFromTheResourceModule)
{
    // Declared before the dialog, so the German texts are current while it is built and until it
    // is destroyed.
    resources::ScopedCurrentResources german(testing::LanguageModule("DEU"));
    auto field = testing::MakeField(u"Name", typecode::kString, 20);
    VCBrowseDataDialog dialog(field.get(), nullptr);
    // The caption ends with the name of the field, here "Name", which is data and stays
    // untranslated.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Daten durchsuchen: Name"));
    EXPECT_EQ(dialog.TypeText(), QStringLiteral("Zeichenfolge"));
    EXPECT_EQ(ui::ControlAs<QPushButton>(dialog, Id::kOk)->text(), QStringLiteral("&Fertig"));
}

}  // namespace
}  // namespace movrel
