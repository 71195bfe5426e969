/*
 * Checks that ParseXpm turns XPM text into one palette index per pixel and refuses malformed input
 * with a telling message. The first two tests compare whole pixel arrays, while a parameterized
 * suite runs a table of bad texts through one shared check. A result carries either a bitmap or an
 * error, so the good cases print the error when the bitmap is missing.
 */
#include "resources/script/XpmBitmap.h"

#include <gtest/gtest.h>

#include "testing/CaseName.h"

namespace movrel::resources {
namespace {

// Pixels are stored row by row from the top: "#+." gives 0, 1, 2 and "o.#" gives 3, 2, 0. Comments
// between the strings are skipped, and hex digits may be in either case.
TEST(XpmBitmap, ReadsTheFourColoursAsIndexes)
{
    XpmResult read = ParseXpm(R"(/* XPM */
static const char* const x[] = {
/* values */ "3 2 4 1",
"# c #000000", "+ c #808080", ". c #c0c0c0", "o c #FFFFFF",
"#+.", "o.#" };)");
    ASSERT_TRUE(read.bitmap) << read.error;
    EXPECT_EQ(read.bitmap->width, 3);
    EXPECT_EQ(read.bitmap->height, 2);
    EXPECT_EQ(read.bitmap->pixels, (std::vector<uint8_t>{0, 1, 2, 3, 2, 0}));
}

// The index follows the colour, not the order of definition: bb is defined second, yet white gives
// 3, not 1.
TEST(XpmBitmap, TwoCharactersPerPixel)
{
    XpmResult read = ParseXpm(R"("2 1 2 2", "aa c #000000", "bb c #FFFFFF", "bbaa")");
    ASSERT_TRUE(read.bitmap) << read.error;
    EXPECT_EQ(read.bitmap->pixels, (std::vector<uint8_t>{3, 0}));
}

// The message is only a fragment of the expected error, and also names the test case.
struct BadXpm {
    const char* text;
    const char* message;
};

// gtest finds this by argument-dependent lookup and shows the XPM text when a case fails.
void PrintTo(const BadXpm& value, std::ostream* out)
{
    *out << value.text;
}

class XpmErrors : public ::testing::TestWithParam<BadXpm> {};

TEST_P(XpmErrors, AreRefused)
{
    XpmResult read = ParseXpm(GetParam().text);
    EXPECT_FALSE(read.bitmap);
    EXPECT_NE(read.error.find(GetParam().message), std::string::npos) << read.error;
}

// "expected 4" counts strings: header, one colour and two rows make four, but three are given.
INSTANTIATE_TEST_SUITE_P(Table, XpmErrors,
                         ::testing::Values(BadXpm{"", "no XPM data"},
                                           BadXpm{R"("1 1 1 1", "# c #FF0000", "#")", "is not one of"},
                                           BadXpm{R"("1 1 1 1", "# c None", "#")", "is not one of"},
                                           BadXpm{R"("2 1 1 1", "# c #000000", "#")", "wrong length"},
                                           BadXpm{R"("1 2 1 1", "# c #000000", "#")", "expected 4"},
                                           BadXpm{R"("1 1 1 1", "# c #000000", "x")", "undefined colour"},
                                           BadXpm{R"("1 1 5 1", "# c #000000", "#")", "out of range"},
                                           BadXpm{R"("2 1 2 1", "# c #000000", "# c #FFFFFF", "##")", "defined twice"}),
                         movrel::testing::NameFrom([](const BadXpm& bad) { return std::string(bad.message); }));

}  // namespace
}  // namespace movrel::resources
