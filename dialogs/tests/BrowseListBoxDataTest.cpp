/*
 * Checks how the stored values of a field turn into the entries of a combo box. A test hands a
 * field to m_data with SetField, lets FillComboBox write the box and compares the texts from
 * Entries in order. Some tests also look at the item cache, which keeps values that the box leaves
 * out.
 */
#include "dialogs/BrowseListBoxData.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "dialogs/ListDialogItem.h"
#include "platform/locale/UserLocale.h"
#include "platform/ui/ComboBox.h"
#include "testing/QtPrinters.h"

namespace movrel {
namespace {

QStringList Entries(const QComboBox& box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts.append(box.itemText(i));
    return texts;
}

class ValueBox : public ::testing::Test {
protected:
    // The typed-text test needs an editable box: QComboBox::lineEdit() is null in one that is not.
    ValueBox() : m_box(true) {}

    ui::ComboBox m_box;
    BrowseListBoxData m_data;
};

TEST_F(ValueBox, ListsTheFieldOrderWithoutEmptyTextsAndLaterCaseDuplicates)
{
    auto field = testing::StringField(u"Country", {u"usa", u"", u"Canada", u"USA", u"mexico", u"CANADA", u"Usa"});
    m_data.SetField(field.get());
    m_data.FillComboBox(m_box);
    // The first spelling wins and keeps its place: "usa" shuts out the later "USA" and "Usa",
    // "Canada" shuts out "CANADA", and the empty text goes, so 7 values leave 3 entries, unsorted.
    EXPECT_EQ(Entries(m_box), (QStringList{"usa", "Canada", "mexico"}));
    EXPECT_EQ(m_data.Items().GetSize(), 7);  // the cache keeps one item per value
}

TEST_F(ValueBox, FillingEmptiesTheTypedText)
{
    auto field = testing::StringField(u"Country", {u"USA"});
    m_data.SetField(field.get());
    m_box.addItem(QStringLiteral("stale"));
    m_box.setEditText(QStringLiteral("typed"));
    m_data.FillComboBox(m_box);
    EXPECT_EQ(Entries(m_box), (QStringList{"USA"}));
    EXPECT_TRUE(m_box.lineEdit()->text().isEmpty());
    m_data.FillComboBox(m_box);  // the same again, not twice
    EXPECT_EQ(Entries(m_box), (QStringList{"USA"}));
}

TEST_F(ValueBox, ReopeningTheDropDownAfterAnotherFieldShowsThatFieldsValues)
{
    auto country = testing::StringField(u"Country", {u"USA", u"CAN"});
    auto city = testing::StringField(u"City", {u"Oslo"});
    // The box is filled from the signal sent before the list opens, so an opening shows the field
    // set at that moment.
    QObject::connect(&m_box, &ui::ComboBox::dropDownAboutToOpen, [this] { m_data.FillComboBox(m_box); });
    ASSERT_TRUE(testing::ShowActive(m_box));
    const auto openWithKeyboard = [this] {
        QTest::keyClick(&m_box, Qt::Key_Down, Qt::AltModifier);
        const QStringList entries = Entries(m_box);
        m_box.hidePopup();
        return entries;
    };
    m_data.SetField(country.get());
    EXPECT_EQ(openWithKeyboard(), (QStringList{"USA", "CAN"}));
    // Loading another range: the cache is dropped, then the range's field set.
    m_data.SetField(nullptr);
    m_data.SetField(city.get());
    EXPECT_EQ(openWithKeyboard(), (QStringList{"Oslo"}));
}

TEST_F(ValueBox, WithoutFieldOrValuesTheListStaysEmptyAndIsLookedAtAgain)
{
    m_data.FillComboBox(m_box);
    EXPECT_EQ(m_box.count(), 0);
    auto field = testing::StringField(u"Later", {});
    m_data.SetField(field.get());
    m_data.FillComboBox(m_box);
    EXPECT_EQ(m_box.count(), 0);
    // The value arrives after a fill that found none, with no new SetField: an empty result must
    // not count as final, or "now" would not show.
    field->AddBrowseValue(BrowseValueBlock::FromText(u"now", 40));
    m_data.FillComboBox(m_box);
    EXPECT_EQ(Entries(m_box), (QStringList{"now"}));
}

TEST_F(ValueBox, ShowsDisplayTextsOfTheFieldType)
{
    platform::ScopedUserLocale locale("de_DE");
    auto field = testing::MakeField(u"Qty", typecode::kNumber, 8);
    for (double value : {1234.5, 1234.5, 0.25})
        field->AddBrowseValue(*BrowseValueBlock::FromDouble(typecode::kNumber, value));
    m_data.SetField(field.get());
    m_data.FillComboBox(m_box);
    // 1234.5 gets a point for thousands, a comma and two decimals; its equal twin adds no second
    // entry, yet stays in the cache at index 1.
    EXPECT_EQ(Entries(m_box), (QStringList{"1.234,50", "0,25"}));
    EXPECT_EQ(static_cast<const ListDialogItem*>(m_data.Items().GetAt(1))->m_strItemText, u"1.234,50");
}

TEST_F(ValueBox, BooleanValuesHaveNoTextAndNeverShow)
{
    auto field = testing::MakeField(u"Paid", typecode::kBoolean, 1);
    field->AddBrowseValue(*BrowseValueBlock::FromInteger(typecode::kInt8u, 1));  // stored for another type
    m_data.SetField(field.get());
    m_data.FillComboBox(m_box);
    // The value is cached, but its empty display text keeps it out of the box.
    EXPECT_EQ(m_data.Items().GetSize(), 1);
    EXPECT_EQ(m_box.count(), 0);
}

}  // namespace
}  // namespace movrel
