// A table of damaged module files: each is refused whole, with its reason.
#include "ModuleTestData.h"

#include "resources/format/ResourceModuleFormat.h"

#include <gtest/gtest.h>

#include <functional>

namespace movrel::resources {
namespace {

using namespace ModuleFormat;
using testing::BitmapData;
using testing::RawModule;
using testing::SampleTable;
using testing::StringData;

using Bytes = std::vector<uint8_t>;

// The sound file that the damage starts from. Each call builds new bytes, so one case cannot
// affect another.
Bytes Valid()
{
    return WriteResourceModule(SampleTable());
}

// Applies one change to a sound file. With reseal false the file keeps its old checksum, which is
// what the checksum cases need. With reseal true it is sealed again after the change; otherwise
// damage in the payload would be reported as ChecksumMismatch and the check under test would not
// be reached.
Bytes Damaged(const std::function<void(Bytes&)>& damage, bool reseal)
{
    Bytes bytes = Valid();
    damage(bytes);
    if (reseal)
        SealResourceModule(bytes);
    return bytes;
}

// Overwrites four bytes, lowest byte first: 0x7FFFFFFF becomes FF FF FF 7F. The vector does not
// grow, so at + 3 must already be inside it.
void PutU32(Bytes& bytes, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Offsets in Valid(): payload at 20 (record count), first record at 24 with
// its kind at 24, reserved at 25..27, id at 28, data size at 32, data at 36:
// string 1 "One" (6 bytes); the second record starts at 42 (id at 46).
constexpr std::size_t kFirstRecord = 24;
// 24 + 12 bytes of record header + 6 bytes of "One" = 42. A change to the first string of
// SampleTable moves this offset.
constexpr std::size_t kSecondRecord = 42;

// Dialog record data with the given tail of controls.
RawModule DialogHead(uint32_t width, uint32_t styles, uint32_t fontPoints, uint32_t controls)
{
    // The controls argument is only written as a count; no controls are added. The caller appends
    // that many with Control, or leaves them out on purpose: a count of 3 with none following
    // gives RecordOverrun, while 300 is refused as BadDialog for the count itself.
    RawModule dialog;
    dialog.U16(width).U16(50).U32(styles).U16(fontPoints).Text(u"MS Shell Dlg").Text(u"Caption").U16(controls);
    return dialog;
}

// Appends one control to the dialog in place. The returned reference lets a caller chain more
// bytes after it, as the case with bytes after the controls does.
RawModule& Control(RawModule& dialog, int32_t id, uint32_t kind, uint32_t styles = 0)
{
    // The cast keeps the bit pattern of negative ids: -1 is written as 0xFFFFFFFF and -2 as
    // 0xFFFFFFFE.
    return dialog.U32(static_cast<uint32_t>(id)).U8(kind).U8(0).U32(styles).U16(1).U16(2).U16(3).U16(4).Text(u"x");
}

// Wraps the data as the only record of a module whose count is right, so the fault lies in the
// record's data and nowhere else.
Bytes OneRecord(uint8_t kind, int32_t id, const Bytes& data)
{
    return RawModule().Record(kind, id, data).Finish(1);
}

// One case of the table. The bytes are made by a function, so they are built when the test runs
// and not while the table is being set up.
struct DamagedFile {
    const char* name;
    std::function<Bytes()> make;
    ModuleError expected;
};

// Each case should hold a single fault, or another check may answer first. The executable, for
// instance, has 22 bytes, more than the 20 of the header, so that it fails on its magic and not as
// Truncated. A count one too high makes the reader look for a record past the end; one too low
// leaves a record unread.
const DamagedFile kDamagedFiles[] = {
    {"empty file", [] { return Bytes{}; }, ModuleError::Truncated},
    {"header cut short",
     [] {
         Bytes b = Valid();
         // One byte short of a header, the longest input that can still fail for this reason.
         b.resize(kHeaderSize - 1);
         return b;
     },
     ModuleError::Truncated},
    {"an executable",
     [] { return Bytes{0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0x3E, 0, 1, 0}; },
     ModuleError::BadMagic},
    {"wrong magic", [] { return Damaged([](Bytes& b) { b[0] = 'X'; }, false); }, ModuleError::BadMagic},
    {"version 0", [] { return Damaged([](Bytes& b) { b[8] = 0; }, false); }, ModuleError::UnknownVersion},
    {"version 2", [] { return Damaged([](Bytes& b) { b[8] = 2; }, false); }, ModuleError::UnknownVersion},
    {"last byte missing",
     [] {
         Bytes b = Valid();
         b.pop_back();
         return b;
     },
     ModuleError::Truncated},
    {"byte appended",
     [] {
         Bytes b = Valid();
         b.push_back(0);
         return b;
     },
     ModuleError::SizeMismatch},
    {"payload byte flipped", [] { return Damaged([](Bytes& b) { b[40] ^= 1; }, false); },
     ModuleError::ChecksumMismatch},
    {"checksum zeroed", [] { return Damaged([](Bytes& b) { PutU32(b, 16, 0); }, false); },
     ModuleError::ChecksumMismatch},
    {"over a megabyte", [] { return Bytes(kMaxFileSize + 1, 0); }, ModuleError::TooLarge},
    {"record count huge", [] { return Damaged([](Bytes& b) { PutU32(b, 20, 0xFFFFFFFFu); }, true); },
     ModuleError::TooManyRecords},
    {"record count one too high", [] { return Damaged([](Bytes& b) { b[20] += 1; }, true); },
     ModuleError::RecordOverrun},
    {"record count one too low", [] { return Damaged([](Bytes& b) { b[20] -= 1; }, true); }, ModuleError::TrailingData},
    {"unknown record kind", [] { return Damaged([](Bytes& b) { b[kFirstRecord] = 9; }, true); },
     ModuleError::UnknownRecordKind},
    {"reserved byte set", [] { return Damaged([](Bytes& b) { b[kFirstRecord + 1] = 1; }, true); },
     ModuleError::ReservedNotZero},
    {"record size past the end",
     [] { return Damaged([](Bytes& b) { PutU32(b, kFirstRecord + 8, 0x7FFFFFFF); }, true); },
     ModuleError::RecordOverrun},
    {"odd string size",
     [] {
         // Three bytes cannot be split into 16-bit units.
         return OneRecord(kString, 1, Bytes{'a', 0, 'b'});
     },
     ModuleError::BadText},
    {"duplicate string id", [] { return Damaged([](Bytes& b) { PutU32(b, kSecondRecord + 4, 1); }, true); },
     ModuleError::DuplicateId},
    {"NUL in a string", [] { return OneRecord(kString, 1, StringData(std::u16string(u"a\0b", 3))); },
     ModuleError::BadText},
    {"lone high surrogate", [] { return OneRecord(kString, 1, StringData(u"a\xD800")); }, ModuleError::BadText},
    {"lone low surrogate", [] { return OneRecord(kString, 1, StringData(u"\xDC00z")); }, ModuleError::BadText},
    {"bitmap colour index 4",
     [] {
         // The pixel count is right for 2 by 1, so only the value 4 is wrong; with four colours
         // the highest index is 3.
         return OneRecord(kBitmap, 7, BitmapData(2, 1, {0, 4}));
     },
     ModuleError::BadBitmap},
    {"bitmap of width 0", [] { return OneRecord(kBitmap, 7, BitmapData(0, 1, {})); }, ModuleError::BadBitmap},
    {"bitmap too wide", [] { return OneRecord(kBitmap, 7, BitmapData(2000, 1, Bytes(2000, 0))); },
     ModuleError::BadBitmap},
    {"bitmap pixels missing",
     [] {
         // 2 by 2 needs four pixels and gets three.
         return OneRecord(kBitmap, 7, BitmapData(2, 2, {0, 1, 2}));
     },
     ModuleError::BadBitmap},
    {"bitmap pixels left over",
     [] {
         // One pixel too many is reported as BadBitmap, whereas spare bytes after a dialog's
         // controls are TrailingData.
         return OneRecord(kBitmap, 7, BitmapData(1, 1, {0, 1}));
     },
     ModuleError::BadBitmap},
    {"duplicate bitmap id",
     [] {
         // The two bitmaps differ in their pixel, so it is the repeated id alone that is refused.
         return RawModule()
             .Record(kBitmap, 7, BitmapData(1, 1, {0}))
             .Record(kBitmap, 7, BitmapData(1, 1, {1}))
             .Finish(2);
     },
     ModuleError::DuplicateId},
    {"dialog too wide", [] { return OneRecord(kDialog, 4097, DialogHead(5000, 0, 8, 0).Bytes()); },
     ModuleError::BadDialog},
    {"unknown dialog style", [] { return OneRecord(kDialog, 4097, DialogHead(100, 1u << 20, 8, 0).Bytes()); },
     ModuleError::BadDialog},
    {"font of 200 points", [] { return OneRecord(kDialog, 4097, DialogHead(100, 0, 200, 0).Bytes()); },
     ModuleError::BadDialog},
    {"more controls than data", [] { return OneRecord(kDialog, 4097, DialogHead(100, 0, 8, 3).Bytes()); },
     ModuleError::RecordOverrun},
    {"too many controls", [] { return OneRecord(kDialog, 4097, DialogHead(100, 0, 8, 300).Bytes()); },
     ModuleError::BadDialog},
    {"unknown control kind",
     [] {
         RawModule d = DialogHead(100, 0, 8, 1);
         Control(d, 1, 42);
         return OneRecord(kDialog, 4097, d.Bytes());
     },
     ModuleError::BadDialog},
    {"unknown control style",
     [] {
         RawModule d = DialogHead(100, 0, 8, 1);
         Control(d, 1, 1, 1u << 30);
         return OneRecord(kDialog, 4097, d.Bytes());
     },
     ModuleError::BadDialog},
    {"control id below -1",
     [] {
         // -2 is the first value below the permitted -1, which marks a control without an id.
         RawModule d = DialogHead(100, 0, 8, 1);
         Control(d, -2, 1);
         return OneRecord(kDialog, 4097, d.Bytes());
     },
     ModuleError::BadDialog},
    {"control id twice",
     [] {
         // The count of 2 matches the controls that follow, so the reader gets as far as comparing
         // their ids.
         RawModule d = DialogHead(100, 0, 8, 2);
         Control(d, 4, 1);
         Control(d, 4, 1);
         return OneRecord(kDialog, 4097, d.Bytes());
     },
     ModuleError::DuplicateId},
    {"bytes after the controls",
     [] {
         RawModule d = DialogHead(100, 0, 8, 1);
         Control(d, 1, 1).U8(0);
         return OneRecord(kDialog, 4097, d.Bytes());
     },
     ModuleError::TrailingData},
    {"text count past the record",
     [] {
         // Written by hand because the text must claim 900 units with none behind them, which
         // DialogHead cannot produce.
         RawModule d;
         d.U16(10).U16(10).U32(0).U16(8).U16(900);
         return OneRecord(kDialog, 4097, d.Bytes());
     },
     ModuleError::RecordOverrun},
};

// GoogleTest finds this overload through the namespace of DamagedFile and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const DamagedFile& value, std::ostream* out)
{
    *out << value.name;
}

class DamagedModule : public ::testing::TestWithParam<DamagedFile> {};

TEST_P(DamagedModule, IsRefusedWholeWithItsReason)
{
    const DamagedFile& file = GetParam();
    Bytes bytes = file.make();
    ModuleReadResult read = ReadResourceModule(bytes);
    // Both checks are EXPECT, so a file that is wrongly accepted still reports its error code and
    // detail.
    EXPECT_FALSE(read.table);
    EXPECT_EQ(read.error, file.expected) << "got: " << ModuleErrorText(read.error) << " at " << read.detail;
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedModule, ::testing::ValuesIn(kDamagedFiles),
                         [](const ::testing::TestParamInfo<DamagedFile>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "control id below -1" becomes control_id_below__1. Two case names
                             // must not become equal this way, as names have to be unique within
                             // the suite.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The counterpart to the case of an id used twice: -1 is exempt from the duplicate check, so a
// dialog can hold several labels without ids.
TEST(DamagedModule, ControlsWithoutIdMayRepeat)
{
    // Apart from the shared -1 the dialog is well formed: the count is 2 and both kinds are known
    // ones.
    RawModule d = DialogHead(100, 0, 8, 2);
    Control(d, -1, 4);
    Control(d, -1, 3);
    ModuleReadResult read = ReadResourceModule(OneRecord(kDialog, 4097, d.Bytes()));
    ASSERT_TRUE(read.table) << read.detail;
    EXPECT_EQ(read.table->dialogs.at(4097).controls.size(), 2u);
}

}  // namespace
}  // namespace movrel::resources
