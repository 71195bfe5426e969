/*
 * Checks a range that ties a field pointer to an operation code, two flags and an ordered list of
 * text values. Operation codes are held one lower than their public counterparts, and a pair of
 * functions converts between the two. Neither codes nor flags are checked on the way in, and value
 * indexes outside the list are tolerated.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/FieldRange.h"

namespace movrel {
namespace {

// Collects the texts in index order, so one comparison covers count, order and content.
std::vector<std::u16string> Texts(const FieldRange& range)
{
    std::vector<std::u16string> texts;
    for (std::int32_t i = 0; i < range.ValueCount(); ++i)
        texts.emplace_back(range.ValueAt(i)->Text());
    return texts;
}

TEST(FieldRangeTest, AnEmptyRangeHasNoFieldOperationZeroFalseFlagsAndNoValues)
{
    FieldRange range;
    EXPECT_EQ(range.Field(), nullptr);
    EXPECT_EQ(range.Operation(), opcode::kAnyChange);
    EXPECT_EQ(range.SelectWithinRange(), kFalse16);
    EXPECT_EQ(range.Inclusive(), kFalse16);
    EXPECT_EQ(range.ValueCount(), 0);
}

TEST(FieldRangeTest, TheFullConstructorStoresItsFourFields)
{
    FieldDefinition field;
    FieldRange range(&field, opcode::kAnyChange, kTrue16, kTrue16);
    EXPECT_EQ(range.Field(), &field);
    EXPECT_EQ(range.SelectWithinRange(), kTrue16);
    EXPECT_EQ(range.Inclusive(), kTrue16);
    EXPECT_EQ(range.ValueCount(), 0);
    range.SetSelectWithinRange(-2);  // stored unchanged
    EXPECT_EQ(range.SelectWithinRange(), -2);
}

TEST(FieldRangeTest, AnyOperationCodeIsStored)
{
    FieldRange range;
    for (OperationCode op : {OperationCode{-1}, OperationCode{98}, INT32_MIN, INT32_MAX}) {
        range.SetOperation(op);
        EXPECT_EQ(range.Operation(), op);
    }
    EXPECT_EQ(OperationFromPublic(0), -1);
    EXPECT_EQ(OperationFromPublic(99), 98);
    EXPECT_EQ(OperationFromPublic(vqSelectExpression), opcode::kExpression);
    EXPECT_EQ(PublicFromOperation(opcode::kAnyChange), vqSelectAnyChange);
    // The shift by one wraps at the ends of the 32-bit range: one below INT32_MIN is INT32_MAX,
    // and converting back returns INT32_MIN.
    EXPECT_EQ(OperationFromPublic(INT32_MIN), INT32_MAX);
    EXPECT_EQ(PublicFromOperation(INT32_MAX), INT32_MIN);
}

TEST(FieldRangeTest, ValuesAreAddedInOrderAndDeletedByIndex)
{
    FieldRange range;
    EXPECT_EQ(range.AddValue(u"a"), 0);
    EXPECT_EQ(range.AddValue(u"b"), 1);
    EXPECT_EQ(range.AddValue(u"c"), 2);
    // Three values have the indexes 0 to 2, so 3 and -1 must leave the list alone.
    range.DeleteValueAt(3);
    range.DeleteValueAt(-1);
    EXPECT_EQ(Texts(range), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    range.DeleteValueAt(0);
    EXPECT_EQ(Texts(range), (std::vector<std::u16string>{u"b", u"c"}));
    EXPECT_EQ(range.ValueAt(2), nullptr);
    EXPECT_EQ(range.ValueTextAt(5), u"");
    range.DeleteAllValues();
    EXPECT_EQ(range.ValueCount(), 0);
}

TEST(FieldRangeTest, AValueTextEndsAtItsFirstZeroUnit)
{
    FieldRange range;
    // The explicit length of 5 carries the zero unit and "cd" into the argument; a plain literal
    // would already stop at "ab".
    range.AddValue(std::u16string(u"ab\0cd", 5));
    EXPECT_EQ(range.ValueAt(0)->Text(), u"ab");
}

TEST(FieldRangeTest, DestroyingARangeLeavesItsField)
{
    FieldDefinition field;
    field.SetName(u"Country");
    {
        // The inner block ends the range's life before the field is read again, which shows that
        // the range refers to the field without owning it.
        FieldRange range(&field, opcode::kEqual, kFalse16, kFalse16);
        range.AddValue(u"USA");
        range.AddValue(u"CAN");
    }
    EXPECT_EQ(field.Name(), u"Country");
}

}  // namespace
}  // namespace movrel
