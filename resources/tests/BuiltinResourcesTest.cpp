// The built-in US English resources: every string with its exact text, the
// four templates control by control, and the bitmaps.
#include "resources/ResourceAccess.h"

#include <gtest/gtest.h>

namespace movrel::resources {
namespace {

// One row of the string table: the id to look up and the text it must give, compared by content
// and including case and punctuation.
struct ExpectedString {
    int id;
    const char16_t* text;
};

// The ids form blocks with gaps between them, and the gaps matter: OperatorLabels finds the end of
// a list by the first id without a string. The blocks at 10240 and 10288 hold 12 and 16 strings,
// each ending in "formula:". A new string needs a row here, or the size check in the test below
// fails.
const ExpectedString kStrings[] = {
    {1024, u"VQuarrin Control"},
    {1025, u"VQuarrin Property Page"},
    {1026, u"Dorvane"},
    {8192, u"General"},
    {8193, u"Number"},
    {8194, u"String"},
    {8195, u"Currency"},
    {8196, u"Date"},
    {10240, u"is any value"},
    {10241, u"is equal to"},
    {10242, u"is not equal to"},
    {10243, u"is one of"},
    {10244, u"is not one of"},
    {10245, u"is less than"},
    {10246, u"is less than or equal to"},
    {10247, u"is greater than"},
    {10248, u"is greater than or equal to"},
    {10249, u"is between"},
    {10250, u"is not between"},
    {10251, u"formula:"},
    {10288, u"is any value"},
    {10289, u"is equal to"},
    {10290, u"is not equal to"},
    {10291, u"is one of"},
    {10292, u"is not one of"},
    {10293, u"is less than"},
    {10294, u"is less than or equal to"},
    {10295, u"is greater than"},
    {10296, u"is greater than or equal to"},
    {10297, u"is between"},
    {10298, u"is not between"},
    {10299, u"starts with"},
    {10300, u"does not start with"},
    {10301, u"is like"},
    {10302, u"is not like"},
    {10303, u"formula:"},
    {10324, u"<New>"},
    {10325, u"formula:"},
    {10326, u"(no field)"},
    {10327, u"Condition"},
    {10328, u"Value"},
    {10329, u"Upper value"},
    {10330, u"Values"},
    {10331, u"Formula"},
    {10332, u"Period"},
    {10333, u"Conditions"},
    {10334, u"Delete value"},
    {10335, u"Delete condition"},
    {10336, u"%1: %2"},
    {10337, u"Values of %1"},
};

TEST(BuiltinResources, CarryEveryStringWithItsExactText)
{
    // Named, so that it lives until the end of the test; an unnamed temporary would be destroyed
    // at the end of this statement, before the lookups.
    ScopedCurrentResources builtin(nullptr);
    for (const auto& expected : kStrings) {
        auto text = LoadString(expected.id);
        // ASSERT rather than EXPECT, because the next line dereferences the result.
        ASSERT_TRUE(text) << "string " << expected.id;
        EXPECT_EQ(*text, expected.text) << "string " << expected.id;
    }
    // The loop finds missing or changed strings but not additional ones. Comparing the sizes, 50
    // rows here, catches a string that has no row in the table.
    EXPECT_EQ(BuiltinResources()->strings.size(), std::size(kStrings));
    EXPECT_EQ(BuiltinResources()->language, 0x0409);
}

// How the operator lists are read: from the first id until one has no string,
// leaving out the formula marker.
std::vector<std::u16string> OperatorLabels(int first)
{
    // Throws if the marker string is absent, which fails the calling test. The caller must keep
    // its ScopedCurrentResources alive across this call.
    std::u16string marker = LoadString(StringId::kFormulaMarker).value();
    std::vector<std::u16string> labels;
    // There is no upper bound: the missing id after a list is its only terminator. Filling that id
    // would run this list into whatever follows.
    for (int id = first;; ++id) {
        auto text = LoadString(id);
        if (!text)
            break;
        // Compares the text, not the id, because "formula:" occurs under several ids (10251, 10303
        // and 10325) and each operator list ends with its own copy.
        if (*text != marker)
            labels.push_back(*text);
    }
    return labels;
}

TEST(BuiltinResources, OperatorListsStopAtTheFirstMissingId)
{
    ScopedCurrentResources builtin(nullptr);
    // Ids 10240 to 10251 are 12 strings; without the marker 11 labels remain.
    EXPECT_EQ(OperatorLabels(StringId::kOperatorListFirst).size(), 11u);
    auto strings = OperatorLabels(StringId::kStringOperatorListFirst);
    // Ids 10288 to 10303 are 16 strings, less the marker 15. ASSERT guards the index 14 on the
    // next line, which is id 10302.
    ASSERT_EQ(strings.size(), 15u);
    EXPECT_EQ(strings[14], u"is not like");
    // The ids just after the two lists, 10251 + 1 and 10303 + 1, have to stay free, since they end
    // the lists.
    EXPECT_FALSE(LoadString(10252));
    EXPECT_FALSE(LoadString(10304));
    // Zero and negative ids give an empty result like other unknown ids, so a caller can test the
    // result alone.
    EXPECT_FALSE(LoadString(0));
    EXPECT_FALSE(LoadString(-1));
}

// The expected state of one control. Rows are filled by position, so the order of the fields here
// must match the order in the tables: id, kind, text, x, y, width, height, styles.
struct ExpectedControl {
    int id;
    ControlKind kind;
    const char16_t* text;
    int x, y, width, height;
    uint32_t styles;
};

using K = ControlKind;
namespace S = ControlStyle;

// Compares control by control at the same index, so a changed order fails even when the set of
// controls is the same. It returns void because ASSERT_EQ needs that; a failed ASSERT leaves only
// this helper, and the calling test goes on.
void ExpectControls(const DialogTemplate& dialog, const std::vector<ExpectedControl>& expected)
{
    // Must stop here on a mismatch, as the loop indexes both lists with one counter.
    ASSERT_EQ(dialog.controls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const DialogControl& c = dialog.controls[i];
        const ExpectedControl& e = expected[i];
        // Adds index and id to each failure message; without it a failed width would not tell
        // which control it belongs to.
        SCOPED_TRACE("control " + std::to_string(i) + " id " + std::to_string(e.id));
        EXPECT_EQ(c.id, e.id);
        EXPECT_EQ(c.kind, e.kind);
        EXPECT_EQ(c.text, e.text);
        EXPECT_EQ(c.x, e.x);
        EXPECT_EQ(c.y, e.y);
        EXPECT_EQ(c.width, e.width);
        EXPECT_EQ(c.height, e.height);
        EXPECT_EQ(c.styles, e.styles);
    }
}

// The styles shared by the three dialogs below. They are compared for equality, so an additional
// style bit fails as surely as a missing one.
constexpr uint32_t kModal = DialogStyle::ModalFrame | DialogStyle::Caption | DialogStyle::SystemMenu;

TEST(BuiltinResources, PropertyPageIsAnEmptyChildPage)
{
    ScopedCurrentResources builtin(nullptr);
    auto page = LoadDialogTemplate(DialogId::kPropertyPage);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->width, 250);
    EXPECT_EQ(page->height, 62);
    // Child alone, without the frame, caption and system menu bits of kModal.
    EXPECT_EQ(page->styles, DialogStyle::Child);
    EXPECT_EQ(page->fontName, u"MS Shell Dlg");
    EXPECT_EQ(page->fontPointSize, 8);
    EXPECT_TRUE(page->controls.empty());
}

TEST(BuiltinResources, SelectionDialogTemplate)
{
    ScopedCurrentResources builtin(nullptr);
    auto dialog = LoadDialogTemplate(DialogId::kSelectRange);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->width, 342);
    EXPECT_EQ(dialog->height, 111);
    // The trailing space is part of the expected caption; trimming it here or in the resource
    // fails the test.
    EXPECT_EQ(dialog->caption, u"Quarrin ");
    EXPECT_EQ(dialog->fontName, u"MS Shell Dlg");
    EXPECT_EQ(dialog->fontPointSize, 8);
    EXPECT_EQ(dialog->styles, kModal);
    // Controls 4099, 4107 and 4102 all start at 112, 23 and overlap. This is the expected layout,
    // so do not move them apart to tidy the table.
    ExpectControls(
        *dialog,
        {
            {4098, K::ComboBox, u"", 10, 23, 97, 89, S::DropDownList | S::VerticalScroll | S::TabStop},
            {4100, K::PushButton, u"&Add", 56, 39, 50, 14, S::TabStop},
            {4101, K::PushButton, u"&Delete", 56, 56, 50, 14, S::TabStop},
            {4099, K::ComboBox, u"", 112, 23, 109, 89, S::DropDownList | S::TabStop},
            {4107, K::ComboBox, u"", 112, 23, 162, 94, S::DropDown | S::AutoHorizontalScroll | S::TabStop},
            {4109, K::ListBox, u"", 112, 38, 160, 43, S::Sort | S::Notify | S::VerticalScroll | S::Border | S::TabStop},
            {4129, K::PushButton, u"New...", 284, 20, 50, 14, S::TabStop},
            {4130, K::PushButton, u"Delete", 284, 41, 50, 14, S::TabStop},
            {1, K::DefaultPushButton, u"OK", 105, 85, 50, 14, S::TabStop},
            {2, K::PushButton, u"Cancel", 165, 85, 50, 14, S::TabStop},
            {4103, K::PushButton, u"&Browse Data...", 227, 85, 108, 14, S::TabStop},
            {4114, K::StaticText, u"? = one char\n* = many chars", 7, 78, 62, 24, 0},
            {4108, K::ComboBox, u"", 112, 52, 162, 94, S::DropDown | S::AutoHorizontalScroll | S::TabStop},
            {4110, K::StaticText, u"and", 148, 39, 13, 8, 0},
            {4115, K::StaticText, u"Composite expression.\nPlease use the formula editor to do editing.", 112, 25, 141,
             18, 0},
            {4102, K::Edit, u"", 112, 23, 162, 57,
             S::MultiLine | S::AutoVerticalScroll | S::AutoHorizontalScroll | S::VerticalScroll | S::HorizontalScroll |
                 S::Border | S::NoHideSelection | S::TabStop},
        });
}

TEST(BuiltinResources, BrowseDataTemplate)
{
    ScopedCurrentResources builtin(nullptr);
    auto dialog = LoadDialogTemplate(DialogId::kBrowseData);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->width, 130);
    EXPECT_EQ(dialog->height, 135);
    EXPECT_EQ(dialog->caption, u"Browse Data");
    EXPECT_EQ(dialog->styles, kModal);
    // Two labels differ in role: "Type:" has kNoControlId, while the value label beside it has an
    // id of its own, 4119.
    ExpectControls(*dialog, {
                                {1, K::DefaultPushButton, u"&Done", 7, 114, 50, 14, S::TabStop},
                                {kNoControlId, K::StaticText, u"Type:", 6, 5, 38, 8, 0},
                                {4119, K::StaticText, u"Value Type", 45, 5, 59, 8, 0},
                                {4118, K::ListBox, u"", 10, 28, 109, 77,
                                 S::Sort | S::Notify | S::UseTabStops | S::Border | S::VerticalScroll |
                                     S::HorizontalScroll | S::TabStop},
                                {4120, K::PushButton, u"&Paste", 73, 114, 50, 14, S::TabStop},
                                {4127, K::StaticText, u"Length:", 6, 15, 44, 8, 0},
                                {4128, K::StaticText, u"99", 53, 15, 66, 8, 0},
                            });
}

TEST(BuiltinResources, FieldsPickerTemplate)
{
    ScopedCurrentResources builtin(nullptr);
    auto dialog = LoadDialogTemplate(DialogId::kFieldList);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->width, 186);
    EXPECT_EQ(dialog->height, 95);
    EXPECT_EQ(dialog->caption, u"Fields");
    EXPECT_EQ(dialog->styles, kModal);
    ExpectControls(*dialog, {
                                {1, K::DefaultPushButton, u"OK", 123, 10, 63, 15, S::TabStop},
                                {2, K::PushButton, u"Cancel", 123, 30, 63, 14, S::TabStop},
                                {kNoControlId, K::GroupBox, u"Fields", 10, 5, 110, 80, 0},
                                {57670, K::PushButton, u"&Help", 123, 50, 63, 14, S::TabStop},
                                {4122, K::PushButton, u"&Browse...", 123, 70, 63, 14, S::TabStop},
                                {4123, K::ListBox, u"", 15, 15, 100, 65,
                                 S::Notify | S::Border | S::VerticalScroll | S::HorizontalScroll | S::TabStop},
                            });
    // 4098 is the id of a combo box in the selection dialog. Asking for it as a dialog finds
    // nothing, so control ids do not count as dialog ids.
    EXPECT_FALSE(LoadDialogTemplate(4098));
}

TEST(BuiltinResources, ToolboxBitmapIsSixteenByFifteenInTheFourColours)
{
    // Reads the built-in table directly, so no ScopedCurrentResources is needed. The ASSERT below
    // keeps a missing bitmap from being dereferenced.
    auto found = BuiltinResources()->bitmaps.find(BitmapId::kToolbox);
    ASSERT_NE(found, BuiltinResources()->bitmaps.end());
    EXPECT_EQ(found->second.width, 16);
    EXPECT_EQ(found->second.height, 15);
    // One flag per colour number. A pixel value is used directly as the index, so it has to be
    // below kBitmapColourCount.
    bool seen[kBitmapColourCount] = {};
    for (uint8_t pixel : found->second.pixels)
        seen[pixel] = true;
    // An XPM file may define fewer than four colours, so using all of them is a property of this
    // bitmap and not a rule of the parser.
    for (bool colour : seen)
        EXPECT_TRUE(colour) << "the funnel uses all four colours";
}

TEST(BuiltinResources, ScrollButtonBitmapHasFiveCells)
{
    auto found = BuiltinResources()->bitmaps.find(BitmapId::kScrollButtons);
    ASSERT_NE(found, BuiltinResources()->bitmaps.end()) << "bitmap 4101 is one of the built-in resources";
    // 155 is 5 times 31, so each of the five cells is 31 wide and 17 high.
    EXPECT_EQ(found->second.width, 155);
    EXPECT_EQ(found->second.height, 17);
}

}  // namespace
}  // namespace movrel::resources
