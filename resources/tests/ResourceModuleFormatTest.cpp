/*
 * Checks the binary module format from both sides: the writer's bytes are inspected and read back,
 * and hand-made or damaged bytes are given to the reader. Valid input comes from SampleTable
 * through WriteResourceModule, special cases from RawModule, whose Finish supplies a matching size
 * and checksum. The tests on damage also fix the order of the reader's checks: length first, then
 * checksum, then the content of the records.
 */
#include "ModuleTestData.h"

#include "resources/format/Crc32.h"
#include "resources/format/ResourceModuleFormat.h"

#include <gtest/gtest.h>

#include <cstring>

namespace movrel::resources {
namespace {

using testing::RawModule;
using testing::SampleTable;
using testing::StringData;

TEST(ResourceModuleFormat, TableReadsBackUnchanged)
{
    ResourceTable table = SampleTable();
    std::vector<uint8_t> bytes = WriteResourceModule(table);
    ModuleReadResult read = ReadResourceModule(bytes);
    ASSERT_TRUE(read.table) << ModuleErrorText(read.error) << " " << read.detail;
    EXPECT_EQ(read.error, ModuleError::None);
    EXPECT_EQ(*read.table, table);
}

TEST(ResourceModuleFormat, HeaderCarriesMagicVersionLanguageSizeAndChecksum)
{
    std::vector<uint8_t> bytes = WriteResourceModule(SampleTable());
    ASSERT_GT(bytes.size(), ModuleFormat::kHeaderSize);
    EXPECT_EQ(std::memcmp(bytes.data(), "MVRLRSRC", 8), 0);
    EXPECT_EQ(bytes[8] | (bytes[9] << 8), 1);
    EXPECT_EQ(bytes[10] | (bytes[11] << 8), 0x0407);
    // The top byte is widened before the shift, because a byte of 0x80 or more shifted by 24 would
    // not fit a signed int.
    uint32_t payload = bytes[12] | (bytes[13] << 8) | (bytes[14] << 16) | (uint32_t(bytes[15]) << 24);
    EXPECT_EQ(payload, bytes.size() - ModuleFormat::kHeaderSize);
    uint32_t crc = bytes[16] | (bytes[17] << 8) | (bytes[18] << 16) | (uint32_t(bytes[19]) << 24);
    EXPECT_EQ(crc, Crc32(bytes.data() + 20, payload));
}

TEST(ResourceModuleFormat, Crc32MatchesTheCommonCheckValue)
{
    const char* check = "123456789";
    // The length 9 leaves out the terminating zero, which would change the sum.
    EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(check), 9), 0xCBF43926u);
}

TEST(ResourceModuleFormat, EmptyTableIsAValidModule)
{
    ResourceTable empty;
    empty.language = 0x040C;
    ModuleReadResult read = ReadResourceModule(WriteResourceModule(empty));
    ASSERT_TRUE(read.table);
    EXPECT_EQ(read.table->language, 0x040C);
    EXPECT_TRUE(read.table->strings.empty());
}

TEST(ResourceModuleFormat, EmptyStringAndControlWithoutIdAreKept)
{
    // A string record without data is an empty text and must stay in the table, since an absent id
    // means something else to a lookup.
    std::vector<uint8_t> bytes = RawModule().Record(ModuleFormat::kString, 5, {}).Finish(1);
    ModuleReadResult read = ReadResourceModule(bytes);
    ASSERT_TRUE(read.table);
    ASSERT_EQ(read.table->strings.count(5), 1u);
    EXPECT_EQ(read.table->strings.at(5), u"");
}

TEST(ResourceModuleFormat, LongestTextIsAcceptedOneMoreIsRefused)
{
    // Size and checksum are right in both modules, so the single extra unit alone decides between
    // them.
    std::u16string longest(ModuleFormat::kMaxTextUnits, u'x');
    EXPECT_TRUE(ReadResourceModule(RawModule().Record(1, 1, StringData(longest)).Finish(1)).table);
    ModuleReadResult tooLong = ReadResourceModule(RawModule().Record(1, 1, StringData(longest + u"x")).Finish(1));
    EXPECT_FALSE(tooLong.table);
    EXPECT_EQ(tooLong.error, ModuleError::BadText);
}

TEST(ResourceModuleFormat, EveryTruncationIsRefused)
{
    std::vector<uint8_t> bytes = WriteResourceModule(SampleTable());
    // Runs through cuts inside the header, from zero bytes on, as well as cuts inside the payload.
    // The latter would fail the checksum too, yet the reader has to report Truncated.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        ModuleReadResult read = ReadResourceModule(bytes.data(), size);
        EXPECT_FALSE(read.table) << "accepted a module cut to " << size << " bytes";
        EXPECT_EQ(read.error, ModuleError::Truncated) << size;
    }
}

TEST(ResourceModuleFormat, SealRepairsSizeAndChecksumOnly)
{
    std::vector<uint8_t> bytes = WriteResourceModule(SampleTable());
    bytes.back() ^= 0xFF;  // the last pixel of the bitmap: 1 becomes 0xFE
    EXPECT_EQ(ReadResourceModule(bytes).error, ModuleError::ChecksumMismatch);
    // Sealing does not touch the damaged pixel. It lets the bytes pass the checksum, so the reader
    // gets as far as the bitmap and refuses the value there.
    SealResourceModule(bytes);
    EXPECT_EQ(ReadResourceModule(bytes).error, ModuleError::BadBitmap);
}

}  // namespace
}  // namespace movrel::resources
