/*
 * Checks how resources are looked up in the current module and which modules may become current.
 * The first tests install a table through ScopedCurrentResources and read it back with the Load
 * functions, including while another thread switches it. The compatibility tests change a copy of
 * the built-in table, write it to bytes and load these again, so that a refusal comes from the
 * same path a module file takes. The current module is shared by the whole process, so each test
 * that sets it holds a guard that puts it back.
 */
#include "resources/ResourceAccess.h"

#include "resources/format/ResourceModuleFormat.h"

#include <QColor>
#include <QPalette>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace movrel::resources {
namespace {

// Gives four palette roles a colour of their own, so that a mixed-up role shows in the pixel
// values. The shift moves one channel of each; it must stay at or below 215, since 40 + shift may
// not pass 255.
QPalette DistinctPalette(int shift)
{
    QPalette palette;
    palette.setColor(QPalette::ButtonText, QColor(10 + shift, 0, 0));
    palette.setColor(QPalette::Dark, QColor(0, 20 + shift, 0));
    palette.setColor(QPalette::Button, QColor(0, 0, 30 + shift));
    palette.setColor(QPalette::Light, QColor(40 + shift, 40, 40));
    return palette;
}

std::shared_ptr<ResourceTable> CopyOfBuiltin()
{
    // Copies the table itself and not just the pointer, so that a test can change its copy while
    // the built-in resources stay as they are.
    return std::make_shared<ResourceTable>(*BuiltinResources());
}

std::shared_ptr<const ResourceTable> TableWithBitmap()
{
    auto table = CopyOfBuiltin();
    IndexedBitmap bitmap;
    bitmap.width = 4;
    bitmap.height = 1;
    // Each of the four colour indexes once, brightest first, so one row of pixels covers the whole
    // mapping.
    bitmap.pixels = {3, 2, 1, 0};
    table->bitmaps[99] = bitmap;
    return table;
}

TEST(ResourceAccess, BitmapIsRecolouredToThePalette)
{
    ScopedCurrentResources module(TableWithBitmap());
    QImage image = LoadBitmap(99, DistinctPalette(0));
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(4, 1));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(40, 40, 40));  // white -> Light
    EXPECT_EQ(image.pixelColor(1, 0), QColor(0, 0, 30));    // light grey -> Button
    EXPECT_EQ(image.pixelColor(2, 0), QColor(0, 20, 0));    // dark grey -> Dark
    EXPECT_EQ(image.pixelColor(3, 0), QColor(10, 0, 0));    // black -> ButtonText
}

TEST(ResourceAccess, LoadingAgainAfterAPaletteChangeGivesTheNewColours)
{
    ScopedCurrentResources module(TableWithBitmap());
    QImage before = LoadBitmap(99, DistinctPalette(0));
    QImage after = LoadBitmap(99, DistinctPalette(100));
    // Black maps to ButtonText, whose red is 10 + 100 = 110 after the shift. A result kept from
    // the first load would still show 10.
    EXPECT_EQ(after.pixelColor(3, 0), QColor(110, 0, 0));
    EXPECT_NE(before.pixelColor(3, 0), after.pixelColor(3, 0));
}

TEST(ResourceAccess, ToolboxBitmapLoadsInTheDefaultPalette)
{
    // A null table selects the built-in resources, so the test does not depend on what was current
    // before.
    ScopedCurrentResources builtin(nullptr);
    QPalette palette = DistinctPalette(0);
    QImage toolbox = LoadBitmap(BitmapId::kToolbox, palette);
    ASSERT_EQ(toolbox.size(), QSize(16, 15));
    EXPECT_EQ(toolbox.pixelColor(0, 0), palette.color(QPalette::Button));      // light grey corner
    EXPECT_EQ(toolbox.pixelColor(1, 1), palette.color(QPalette::ButtonText));  // black rim
}

TEST(ResourceAccess, MissingResourcesAnswerNothing)
{
    ScopedCurrentResources builtin(nullptr);
    // A missing bitmap is a null image, while a missing string or dialog is an empty optional.
    // None of them falls back to another id.
    EXPECT_TRUE(LoadBitmap(99, QPalette()).isNull());
    EXPECT_FALSE(LoadString(4097));
    EXPECT_FALSE(LoadDialogTemplate(1024));
}

TEST(ResourceAccess, LookupsFollowTheCurrentModule)
{
    auto german = CopyOfBuiltin();
    german->strings[StringId::kNewTab] = u"<Neu>";
    {
        ScopedCurrentResources module(german);
        EXPECT_EQ(LoadString(StringId::kNewTab), u"<Neu>");
        SetCurrentResources(nullptr);
        EXPECT_EQ(LoadString(StringId::kNewTab), u"<New>");
        // The German table is made current again so that the checks after the block prove
        // something: the return to the built-in resources must then come from the guard's
        // destructor and not from the null set above.
        SetCurrentResources(german);
    }
    EXPECT_EQ(CurrentResources(), BuiltinResources());
    EXPECT_EQ(LoadString(StringId::kNewTab), u"<New>");
}

TEST(ResourceAccess, CurrentModuleCanBeSwitchedWhileOtherThreadsRead)
{
    auto german = CopyOfBuiltin();
    german->strings[StringId::kNewTab] = u"<Neu>";
    // Puts the current module back at the end of the test. The reader is joined before that, so it
    // never runs past the guard.
    ScopedCurrentResources restore(nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        while (!stop) {
            auto text = LoadString(StringId::kNewTab);
            // Either text is right, because a switch may fall between any two reads. A missing or
            // different text is counted here and checked after the join, on the main thread.
            if (!text || (*text != u"<New>" && *text != u"<Neu>"))
                ++wrong;
        }
    });
    for (int i = 0; i < 2000; ++i)
        SetCurrentResources(i % 2 ? german : nullptr);
    stop = true;
    reader.join();
    EXPECT_EQ(wrong, 0);
}

// A module is accepted only when it can replace the built-in resources whole.
struct Change {
    const char* name;
    // A plain function pointer, so the lambdas in the table below cannot capture anything.
    void (*apply)(ResourceTable&);
    bool accepted;
};

// Each row makes one kind of change to a full copy of the built-in table. Texts and sizes of
// dialogs and controls may differ; ids, kinds, styles and bitmap sizes must match.
const Change kChanges[] = {
    {"texts translated",
     [](ResourceTable& t) {
         t.strings[10241] = u"ist gleich";
         t.dialogs[4097].caption = u"x";
     },
     true},
    {"control widened",
     [](ResourceTable& t) {
         // The dialog grows by the same 20 units as the control, so the space to the right of the
         // control stays the same.
         t.dialogs[4100].controls[0].width += 20;
         t.dialogs[4100].width += 20;
     },
     true},
    {"string missing", [](ResourceTable& t) { t.strings.erase(10302); }, false},
    {"operator added", [](ResourceTable& t) { t.strings[10252] = u"is odd"; }, false},
    {"marker translated in one place only", [](ResourceTable& t) { t.strings[10251] = u"Formel:"; }, false},
    {"label equal to the marker", [](ResourceTable& t) { t.strings[10245] = u"formula:"; }, false},
    {"dialog missing", [](ResourceTable& t) { t.dialogs.erase(4099); }, false},
    {"control missing", [](ResourceTable& t) { t.dialogs[4097].controls.pop_back(); }, false},
    {"control id changed", [](ResourceTable& t) { t.dialogs[4097].controls[0].id = 5000; }, false},
    {"control kind changed", [](ResourceTable& t) { t.dialogs[4099].controls[1].kind = ControlKind::Edit; }, false},
    {"control style changed", [](ResourceTable& t) { t.dialogs[4097].controls[5].styles &= ~ControlStyle::Sort; },
     false},
    {"dialog style changed", [](ResourceTable& t) { t.dialogs[4096].styles = DialogStyle::ModalFrame; }, false},
    {"bitmap resized",
     [](ResourceTable& t) {
         auto& b = t.bitmaps[1024];
         b.width = 8;
         // Keeps the pixel count in step with the new width, 8 * 15 = 120. The bitmap is then
         // sound in itself and differs from the built-in one in its size.
         b.pixels.resize(8 * 15);
     },
     false},
    {"bitmap missing", [](ResourceTable& t) { t.bitmaps.erase(1024); }, false},
    {"scroll buttons missing", [](ResourceTable& t) { t.bitmaps.erase(4101); }, false},
    {"last string of the first set missing", [](ResourceTable& t) { t.strings.erase(10325); }, false},
    {"tab text of the first set missing", [](ResourceTable& t) { t.strings.erase(10324); }, false},
    {"strings added later missing",
     [](ResourceTable& t) {
         // Both ids lie after 10325, whose loss is refused above. Strings after that one may be
         // missing, because the loader fills them in from the built-in resources.
         t.strings.erase(10326);
         t.strings.erase(10333);
     },
     true},
    {"string added later of its own", [](ResourceTable& t) { t.strings[19999] = u"mine"; }, false},
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// place of the raw bytes of the struct.
void PrintTo(const Change& value, std::ostream* out)
{
    *out << value.name;
}

class ModuleCompatibility : public ::testing::TestWithParam<Change> {};

// Also checks that the two parts of the result agree: an accepted module comes with an empty
// error, a refused one with a null module and a reason.
TEST_P(ModuleCompatibility, DecidesWhetherTheModuleIsUsed)
{
    ResourceTable table = *BuiltinResources();
    table.language = 0x0407;
    GetParam().apply(table);
    std::vector<uint8_t> bytes = WriteResourceModule(table);
    ModuleLoadResult loaded = LoadResourceModule(bytes.data(), bytes.size());
    EXPECT_EQ(loaded.module != nullptr, GetParam().accepted) << loaded.error;
    EXPECT_EQ(loaded.error.empty(), GetParam().accepted) << loaded.error;
}

INSTANTIATE_TEST_SUITE_P(Table, ModuleCompatibility, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             std::string name;
                             // Test names may hold just letters, digits and underscores, so
                             // "string missing" becomes "string_missing". Two rows whose names
                             // turn out equal would clash.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// A translation made before strings were added: only those show in English.
TEST(ModuleCompatibility, StringsAddedLaterComeFromTheBuiltInResources)
{
    const ResourceTable& builtin = *BuiltinResources();
    ResourceTable table = builtin;
    table.language = 0x0410;
    table.strings[10241] = u"è uguale a";
    std::vector<int32_t> later;
    // Collects the ids in the table's own order. The comparison with the loader's list below
    // depends on the order as well as on the ids.
    for (const auto& [id, text] : builtin.strings)
        if (id > StringId::kLastOriginalString)
            later.push_back(id);
    // Without a later string the rest of the test would check nothing and still pass.
    ASSERT_FALSE(later.empty());
    for (int32_t id : later)
        table.strings.erase(id);
    const std::vector<uint8_t> bytes = WriteResourceModule(table);
    const ModuleLoadResult loaded = LoadResourceModule(bytes.data(), bytes.size());
    ASSERT_TRUE(loaded.module) << loaded.error;
    EXPECT_EQ(loaded.missing.strings, later);
    EXPECT_TRUE(loaded.missing.bitmaps.empty());
    EXPECT_EQ(loaded.module->language, 0x0410);
    EXPECT_EQ(loaded.module->strings.at(10241), u"è uguale a");
    for (int32_t id : later)
        EXPECT_EQ(loaded.module->strings.at(id), builtin.strings.at(id)) << id;
}

TEST(ModuleCompatibility, ACompleteModuleMissesNothing)
{
    const std::vector<uint8_t> bytes = WriteResourceModule(*BuiltinResources());
    const ModuleLoadResult loaded = LoadResourceModule(bytes.data(), bytes.size());
    ASSERT_TRUE(loaded.module) << loaded.error;
    EXPECT_TRUE(loaded.missing.Empty());
}

// Bitmaps too: any but the toolbox and scroll buttons came later.
TEST(ModuleCompatibility, BitmapsAddedLaterAreFoundAndFilledIn)
{
    ResourceTable reference = *BuiltinResources();
    // Stands for a bitmap added later: the reference has 5000 and the module does not. String
    // 10330, erased below, plays the same part for the strings.
    reference.bitmaps[5000] = reference.bitmaps.at(BitmapId::kToolbox);
    ResourceTable module = *BuiltinResources();
    module.strings.erase(10330);
    const MissingResources missing = FindMissingLaterResources(module, reference);
    EXPECT_EQ(missing.strings, std::vector<int32_t>{10330});
    EXPECT_EQ(missing.bitmaps, std::vector<int32_t>{5000});
    EXPECT_EQ(DescribeMissingResources(missing), "string 10330, bitmap 5000");
    AddMissingResources(module, reference, missing);
    // The message is evaluated only when the check fails, and then the optional holds a text, so
    // dereferencing it is valid.
    EXPECT_FALSE(FindIncompatibility(module, reference)) << *FindIncompatibility(module, reference);

    // A bitmap of the first set is not offered for filling in, so its loss has to surface as an
    // incompatibility instead.
    module.bitmaps.erase(BitmapId::kScrollButtons);
    EXPECT_TRUE(FindMissingLaterResources(module, reference).bitmaps.empty()) << "4101 is of the first set";
    EXPECT_EQ(FindIncompatibility(module, reference), std::optional<std::string>("bitmap 4101 is missing"));
}

TEST(ModuleCompatibility, DamagedBytesAreRefusedWithTheReadersReason)
{
    std::vector<uint8_t> bytes = WriteResourceModule(*BuiltinResources());
    // One flipped bit without resealing: a CRC-32 detects every single-bit change, so the reader
    // stops at the checksum.
    bytes[bytes.size() / 2] ^= 0x40;
    ModuleLoadResult loaded = LoadResourceModule(bytes.data(), bytes.size());
    EXPECT_FALSE(loaded.module);
    EXPECT_NE(loaded.error.find("checksum"), std::string::npos) << loaded.error;
}

}  // namespace
}  // namespace movrel::resources
