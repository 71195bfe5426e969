/*
 * Pins the edge behaviour of a field record and of the list that holds such records. The record
 * tests fill in a type, a size and browse values, then read them back with the type the field has
 * at that moment, so a stored value and the field's type have to agree. The list test adds records
 * by pointer and finds them again by position and by name.
 */
#include <gtest/gtest.h>

#include "model/FieldDefinition.h"
#include "model/FieldDefinitionList.h"

namespace movrel {
namespace {

TEST(FieldDefinitionTest, ANewRecordIsEmptyWithTheUnknownType)
{
    FieldDefinition field;
    EXPECT_EQ(field.Name(), u"");
    EXPECT_EQ(field.Type(), typecode::kUnknown);
    EXPECT_EQ(PublicTypeFromInternal(field.Type()), vqUnknownField);
    EXPECT_EQ(field.SizeInBytes(), 0);
    EXPECT_EQ(field.BrowseValueCount(), 0);
    EXPECT_EQ(field.BrowseValueAt(0), nullptr);
}

TEST(FieldDefinitionTest, BrowseValuesKeepTheirOrderAndAreOutOfReachOutsideTheList)
{
    FieldDefinition field;
    field.SetType(typecode::kString);
    field.SetSizeInBytes(20);
    // Adding returns the zero-based position of the new value, the same index that BrowseValueAt
    // takes.
    EXPECT_EQ(field.AddBrowseValue(BrowseValueBlock::FromText(u"USA", 20)), 0);
    EXPECT_EQ(field.AddBrowseValue(BrowseValueBlock::FromText(u"CAN", 20)), 1);
    EXPECT_EQ(field.BrowseValueCount(), 2);
    EXPECT_EQ(*field.BrowseValueAt(1)->ReadText(typecode::kString), u"CAN");
    EXPECT_EQ(field.BrowseValueAt(-1), nullptr);
    EXPECT_EQ(field.BrowseValueAt(2), nullptr);
}

TEST(FieldDefinitionTest, ValuesStoredBeforeATypeChangeReadAsNothing)
{
    FieldDefinition field;
    field.SetType(typecode::kInt8s);
    field.AddBrowseValue(*BrowseValueBlock::FromInteger(field.Type(), 5));
    field.SetType(typecode::kString);
    // The block was made for kInt8s and checks the type it is read with. Changing the field's type
    // hides the value but does not erase it, so restoring kInt8s gives 5 again.
    EXPECT_FALSE(field.BrowseValueAt(0)->ReadText(field.Type()).has_value());
    field.SetType(typecode::kInt8s);
    EXPECT_EQ(field.BrowseValueAt(0)->ReadByte(field.Type()), 5);
}

TEST(FieldDefinitionTest, NothingInARecordIsValidated)
{
    FieldDefinition field;
    field.SetName(u"{odd name}");
    field.SetType(-7);
    field.SetSizeInBytes(-3);
    EXPECT_EQ(field.Name(), u"{odd name}");
    EXPECT_EQ(field.Type(), -7);
    EXPECT_EQ(field.SizeInBytes(), -3);
}

TEST(FieldDefinitionListTest, LookupsByIndexAndName)
{
    FieldDefinitionList list;
    auto* first = new FieldDefinition;
    auto* second = new FieldDefinition;
    auto* third = new FieldDefinition;
    first->SetName(u"Country");
    second->SetName(u"Amount");
    third->SetName(u"Country");
    list.Add(first);
    list.Add(second);
    list.Add(third);
    EXPECT_EQ(list.FieldAt(1), second);
    EXPECT_EQ(list.FieldAt(-1), nullptr);
    EXPECT_EQ(list.FieldAt(3), nullptr);
    // Two records share this name and the one added first wins. The comparison is case-sensitive,
    // so the lower-case spelling finds nothing.
    EXPECT_EQ(list.FindByName(u"Country"), first);
    EXPECT_EQ(list.FindByName(u"country"), nullptr);
    EXPECT_EQ(list.GetGrowBy(), 0);
    list.DeleteAll();
    EXPECT_EQ(list.GetSize(), 0);
}

}  // namespace
}  // namespace movrel
