/*
 * Checks the mapping between public field type values and internal type codes, by table in each
 * direction and then as a round trip. The distance between the two is not constant: 16 maps to 15,
 * but 17 maps to 20 and 21 to 24.
 */
#include <gtest/gtest.h>

#include "model/ValueTypes.h"

namespace movrel {
namespace {

TEST(ValueTypesTest, PublicToInternal)
{
    struct Case {
        std::int32_t publicValue;
        FieldTypeCode internal;
    };
    // 255 answers every value here without an internal code, 22 among them.
    const Case cases[] = {
        {1, 0},    {2, 1},   {8, 7},    {12, 11},  {16, 15},   {17, 20},         {21, 24},
        {22, 255}, {0, 255}, {23, 255}, {-5, 255}, {255, 255}, {INT32_MIN, 255}, {INT32_MAX, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InternalTypeFromPublic(c.publicValue), c.internal) << c.publicValue;
}

TEST(ValueTypesTest, InternalToPublic)
{
    struct Case {
        FieldTypeCode internal;
        std::int32_t publicValue;
    };
    // Internal codes without a public type, such as 16, 19 and 25, all give 22, so the way back
    // from there is lost.
    const Case cases[] = {
        {0, 1},   {11, 12},  {15, 16}, {16, 22},   {19, 22},        {20, 17},        {24, 21},
        {25, 22}, {255, 22}, {-1, 22}, {1000, 22}, {INT32_MIN, 22}, {INT32_MAX, 22},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PublicTypeFromInternal(c.internal), c.publicValue) << c.internal;
}

TEST(ValueTypesTest, EveryPublicValueOfTheEnumerationSurvivesTheRoundTrip)
{
    // Steps through plain integers, both end values included.
    for (std::int32_t v = vqInt8sField; v <= vqUnknownField; ++v)
        EXPECT_EQ(PublicTypeFromInternal(InternalTypeFromPublic(v)), v);
    EXPECT_EQ(InternalTypeFromPublic(vqStringField), typecode::kString);
    EXPECT_EQ(InternalTypeFromPublic(vqChartField), typecode::kChart);
}

}  // namespace
}  // namespace movrel
