/*
 * Checks that a stored browse value comes back only under the type code it was stored with. Blocks
 * are made by the static From functions, of which those for integers and doubles give an empty
 * optional for types they do not take, and are read through typed readers that also return
 * optionals. The tests first cover what each stored form keeps, such as truncated integers and cut
 * texts, and then cross the stored forms with many type codes to show that a mismatch gives
 * nothing.
 */
#include <gtest/gtest.h>

#include "model/BrowseValueBlock.h"

namespace movrel {
namespace {

TEST(BrowseValueBlockTest, IntegersKeepTheLowBitsOfTheirWidth)
{
    // The readers give the raw bits without a sign, so 200 stays 200 even for a signed byte. An
    // empty optional never equals a number, so a missing answer fails as well.
    EXPECT_EQ(BrowseValueBlock::FromInteger(typecode::kInt8s, 200)->ReadByte(typecode::kInt8s), 200);
    EXPECT_EQ(BrowseValueBlock::FromInteger(typecode::kInt8u, -1)->ReadByte(typecode::kInt8u), 255);
    // 70000 - 65536 = 4464: the bits above the sixteenth are dropped.
    EXPECT_EQ(BrowseValueBlock::FromInteger(typecode::kInt16u, 70000)->ReadWord(typecode::kInt16u), 4464);
    EXPECT_EQ(BrowseValueBlock::FromInteger(typecode::kInt16s, 40000)->ReadWord(typecode::kInt16s), 40000);
    // The 32-bit reader is signed for both types, so all bits set reads as -1 even for the
    // unsigned one.
    EXPECT_EQ(BrowseValueBlock::FromInteger(typecode::kInt32u, -1)->ReadInt32(typecode::kInt32u), -1);
    EXPECT_EQ(BrowseValueBlock::FromInteger(typecode::kInt32s, INT32_MIN)->ReadInt32(typecode::kInt32s), INT32_MIN);
}

TEST(BrowseValueBlockTest, TypesWithoutAStoredFormAreRefused)
{
    // Code 16 falls in the gap between the date-time code 15 and the bitmap code 20.
    for (FieldTypeCode type : {typecode::kNumber, typecode::kBoolean, typecode::kDate, typecode::kString,
                               typecode::kUnknown, FieldTypeCode{-1}, FieldTypeCode{16}})
        EXPECT_FALSE(BrowseValueBlock::FromInteger(type, 1).has_value()) << type;
    for (FieldTypeCode type : {typecode::kInt32s, typecode::kDate, typecode::kDateTime, typecode::kUnknown})
        EXPECT_FALSE(BrowseValueBlock::FromDouble(type, 1.0).has_value()) << type;
    EXPECT_EQ(BrowseValueBlock::FromDouble(typecode::kCurrency, 2.5)->ReadDouble(typecode::kCurrency), 2.5);
}

TEST(BrowseValueBlockTest, DatesAndDateTimesKeepTheirParts)
{
    const BrowseValueBlock date = BrowseValueBlock::FromDayNumber(-1);
    EXPECT_EQ(date.StoredType(), typecode::kDate);
    EXPECT_EQ(date.ReadDayNumber(typecode::kDate), -1);
    // 45296 seconds are 12:34:56, that is 43200 + 2040 + 56. Day and seconds are kept apart, not
    // merged into one number.
    const BrowseValueBlock stamp = BrowseValueBlock::FromDateTime(2451544, 45296);
    ASSERT_TRUE(stamp.ReadDateTime(typecode::kDateTime).has_value());
    EXPECT_EQ(stamp.ReadDateTime(typecode::kDateTime)->dayNumber, 2451544);
    EXPECT_EQ(stamp.ReadDateTime(typecode::kDateTime)->seconds, 45296);
}

TEST(BrowseValueBlockTest, TextsKeepAtMostTheSizeAndEndAtAZeroUnit)
{
    // The size counts UTF-16 units. Zero and negative sizes keep nothing, and a size beyond the
    // text keeps the whole text.
    struct Case {
        std::u16string text;
        std::int32_t size;
        std::u16string kept;
    };
    const Case cases[] = {
        {u"ABCDE", 3, u"ABC"},
        {u"AB", 20, u"AB"},
        {u"ABCDE", 0, u""},
        {u"ABCDE", -4, u""},
        {u"", 5, u""},
        {std::u16string(u"A\0BC", 4), 4, u"A"},
        {u"ABCDE", INT32_MAX, u"ABCDE"},
    };
    for (const Case& c : cases) {
        const BrowseValueBlock block = BrowseValueBlock::FromText(c.text, c.size);
        // An empty text is still a stored value, so the reader must answer with an empty string
        // and not with an empty optional.
        ASSERT_TRUE(block.ReadText(typecode::kString).has_value());
        EXPECT_EQ(*block.ReadText(typecode::kString), c.kept);
    }
}

// A block read under any type other than the one it was stored for gives
// nothing, whichever reader is used.
TEST(BrowseValueBlockTest, ReadingUnderAnotherTypeGivesNothing)
{
    const BrowseValueBlock blocks[] = {
        *BrowseValueBlock::FromInteger(typecode::kInt8s, 1),
        *BrowseValueBlock::FromInteger(typecode::kInt8u, 1),
        *BrowseValueBlock::FromInteger(typecode::kInt16s, 1),
        *BrowseValueBlock::FromInteger(typecode::kInt16u, 1),
        *BrowseValueBlock::FromInteger(typecode::kInt32s, 1),
        *BrowseValueBlock::FromInteger(typecode::kInt32u, 1),
        *BrowseValueBlock::FromDouble(typecode::kNumber, 1),
        *BrowseValueBlock::FromDouble(typecode::kCurrency, 1),
        BrowseValueBlock::FromDayNumber(1),
        BrowseValueBlock::FromDateTime(1, 1),
        BrowseValueBlock::FromText(u"x", 1),
    };
    // The codes include neighbours of equal width, such as 0 and 1, and codes without a stored
    // form, such as 16 and 255.
    const FieldTypeCode readTypes[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 24, 255};
    for (const BrowseValueBlock& block : blocks) {
        for (FieldTypeCode readType : readTypes) {
            const bool same = readType == block.StoredType();
            // Adds up how many of the seven readers answer. The sum must be 1 for the block's own
            // type, which also shows that the other six readers refuse it, and 0 for another type.
            const int answers = block.ReadByte(readType).has_value() + block.ReadWord(readType).has_value() +
                                block.ReadInt32(readType).has_value() + block.ReadDouble(readType).has_value() +
                                block.ReadDayNumber(readType).has_value() + block.ReadDateTime(readType).has_value() +
                                block.ReadText(readType).has_value();
            EXPECT_EQ(answers, same ? 1 : 0) << "stored " << block.StoredType() << " read " << readType;
        }
    }
}

}  // namespace
}  // namespace movrel
