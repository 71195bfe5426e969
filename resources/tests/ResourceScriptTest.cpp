/*
 * Checks the text form of the resources: a script is parsed into a table, a table is formatted and
 * parsed again, and faulty scripts must be refused. A parse gives either a table or an error text
 * that begins with the script's name and, where one applies, the line. The faulty scripts are rows
 * of a table, each run as a test of its own.
 */
#include "ModuleTestData.h"

#include "resources/script/ResourceScript.h"

#include <gtest/gtest.h>

namespace movrel::resources {
namespace {

const char* kScript = R"(# comment line
resources 1
language 0x0407   # German

string 10 "Zeile\nzwei \"zitiert\" \\ Ende"
string 11 ""
dialog 4099 130 135
  caption "Daten durchsuchen"
  font "MS Shell Dlg" 8
  style modalframe caption sysmenu
  control 1    defpushbutton  7 114 50 14 "&Fertig" tabstop
  control -    static         6   5 38  8 "Typ:"
  control 4118 listbox       10  28 109 77 "" sort notify border vscroll hscroll tabstop
end
)";

TEST(ResourceScript, ParsesStringsDialogsAndControls)
{
    ScriptResult parsed = ParseResourceScript(kScript, "test.mres");
    ASSERT_TRUE(parsed.table) << parsed.error;
    const ResourceTable& table = *parsed.table;
    EXPECT_EQ(table.language, 0x0407);
    EXPECT_EQ(table.strings.at(10), u"Zeile\nzwei \"zitiert\" \\ Ende");
    EXPECT_EQ(table.strings.at(11), u"");
    const DialogTemplate& dialog = table.dialogs.at(4099);
    EXPECT_EQ(dialog.width, 130);
    EXPECT_EQ(dialog.height, 135);
    EXPECT_EQ(dialog.caption, u"Daten durchsuchen");
    EXPECT_EQ(dialog.fontName, u"MS Shell Dlg");
    EXPECT_EQ(dialog.fontPointSize, 8);
    EXPECT_EQ(dialog.styles, DialogStyle::ModalFrame | DialogStyle::Caption | DialogStyle::SystemMenu);
    ASSERT_EQ(dialog.controls.size(), 3u);
    EXPECT_EQ(dialog.controls[0].kind, ControlKind::DefaultPushButton);
    // The script writes "-" for a control without an id, which reads back as kNoControlId.
    EXPECT_EQ(dialog.controls[1].id, kNoControlId);
    EXPECT_EQ(dialog.controls[1].text, u"Typ:");
    const DialogControl& list = dialog.controls[2];
    EXPECT_EQ(list.id, 4118);
    EXPECT_EQ(list.x, 10);
    EXPECT_EQ(list.y, 28);
    EXPECT_EQ(list.width, 109);
    EXPECT_EQ(list.height, 77);
    // The style words may stand in any order in the script, because they are combined as bits.
    EXPECT_EQ(list.styles, ControlStyle::Sort | ControlStyle::Notify | ControlStyle::Border |
                               ControlStyle::VerticalScroll | ControlStyle::HorizontalScroll | ControlStyle::TabStop);
}

TEST(ResourceScript, UnicodeTextsAreUtf8)
{
    // The four escaped bytes are the UTF-8 form of U+1F600. The parser has to join them into one
    // character, which the table holds as two UTF-16 units.
    ScriptResult parsed =
        ParseResourceScript("resources 1\nlanguage 0x040C\nstring 1 \"égal à \xF0\x9F\x98\x80\"\n", "t");
    ASSERT_TRUE(parsed.table) << parsed.error;
    EXPECT_EQ(parsed.table->strings.at(1), u"égal à \U0001F600");
}

TEST(ResourceScript, FormattedScriptParsesToTheSameTable)
{
    ResourceTable table = testing::SampleTable();
    // Scripts cannot describe bitmaps: the parser refuses the keyword, as a row further down
    // shows. With the bitmap left in, the tables could not compare equal.
    table.bitmaps.clear();
    ScriptResult parsed = ParseResourceScript(FormatResourceScript(table), "formatted");
    ASSERT_TRUE(parsed.table) << parsed.error;
    EXPECT_EQ(*parsed.table, table);
}

struct BadScript {
    const char* name;
    const char* text;
    const char* message;  // part of the expected error, with its line
};

const BadScript kBadScripts[] = {
    {"no header", "language 0x0409\n", "t:1: a script starts with 'resources 1'"},
    {"version 2", "resources 2\n", "t:1: script version must lie between 1 and 1"},
    {"no language", "resources 1\nstring 1 \"a\"\n", "names no language"},
    {"unterminated text", "resources 1\nlanguage 1\nstring 1 \"abc\n", "t:3: text without its closing"},
    {"unknown escape", "resources 1\nlanguage 1\nstring 1 \"a\\q\"\n", "t:3: unknown escape"},
    {"string twice", "resources 1\nlanguage 1\nstring 1 \"a\"\nstring 1 \"b\"\n", "t:4: string 1 defined twice"},
    {"id not a number", "resources 1\nlanguage 1\nstring x \"a\"\n", "t:3: string id must be a number"},
    {"text not quoted", "resources 1\nlanguage 1\nstring 1 abc\n", "t:3: string text must be a text"},
    {"extra token", "resources 1\nlanguage 1\nstring 1 \"a\" 7\n", "t:3: unexpected '7'"},
    {"unknown keyword", "resources 1\nlanguage 1\nbitmap 1 \"a.xpm\"\n", "t:3: unexpected 'bitmap'"},
    {"dialog without end", "resources 1\nlanguage 1\ndialog 1 10 10\n  caption \"a\"\n", "t:3: dialog without 'end'"},
    {"unknown kind", "resources 1\nlanguage 1\ndialog 1 10 10\n control 5 slider 1 1 1 1 \"\"\nend\n",
     "t:4: unknown control kind 'slider'"},
    {"unknown style", "resources 1\nlanguage 1\ndialog 1 10 10\n control 5 edit 1 1 1 1 \"\" blink\nend\n",
     "t:4: unknown control style 'blink'"},
    {"control id twice",
     "resources 1\nlanguage 1\ndialog 1 10 10\n control 5 edit 1 1 1 1 \"\"\n control 5 edit 1 1 1 1 \"\"\nend\n",
     "t:5: control id 5 appears twice"},
    {"rectangle too large", "resources 1\nlanguage 1\ndialog 1 10 10\n control 5 edit 1 1 5000 1 \"\"\nend\n",
     "t:4: width must lie between 0 and 4096"},
    {"invalid UTF-8", "resources 1\nlanguage 1\nstring 1 \"\xC3\x28\"\n", "t:3: string text is not valid UTF-8"},
    {"dialog twice", "resources 1\nlanguage 1\ndialog 1 10 10\nend\ndialog 1 10 10\nend\n",
     "t:5: dialog 1 defined twice"},
};

// Makes a failing test show the row's name, since GoogleTest would otherwise print the struct as
// bytes.
void PrintTo(const BadScript& value, std::ostream* out)
{
    *out << value.name;
}

class ResourceScriptErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(ResourceScriptErrors, NameTheLineAndTheFault)
{
    ScriptResult parsed = ParseResourceScript(GetParam().text, "t");
    // A script with a fault gives no table at all, not even the entries read before the faulty
    // line.
    EXPECT_FALSE(parsed.table);
    // Looks for the message as a part of the error, so wording after the expected piece may change
    // without breaking the test.
    EXPECT_NE(parsed.error.find(GetParam().message), std::string::npos) << parsed.error;
}

INSTANTIATE_TEST_SUITE_P(Table, ResourceScriptErrors, ::testing::ValuesIn(kBadScripts),
                         [](const ::testing::TestParamInfo<BadScript>& info) {
                             std::string name;
                             // Replaces what GoogleTest does not allow in a test name: "invalid
                             // UTF-8" becomes "invalid_UTF_8". Row names must stay different after
                             // this step.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace
}  // namespace movrel::resources
