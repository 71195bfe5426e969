// The selection dialog in German and French: every text comes from the
// language's module, no text is cut off by its control (measured with the
// dialog's font), and the operator list maps positions to the same
// operations as in English.
#include "SelectionDialogTestSupport.h"

#include "dialogs/DialogResources.h"
#include "resources/ResourceAccess.h"
#include "tabstrip/CSTabCtrl.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace movrel::testing {
namespace {

// Opens the selection dialog under one language's resource module and compares what it shows with
// that module's own tables. English comes from the built-in resources, other languages from a
// module file read into memory. A failed load is reported here and returned as a null module, at
// which the fixture's SetUp stops the test. Otherwise SetUp makes the module current before a
// dialog is opened and adds a string range on tab 0 and a number range on tab 1. The tests then
// check texts, room for the texts, and the operation behind each operator position.
resources::ResourceModulePtr LoadModule(const std::string& tag)
{
    if (tag == "ENU")
        return resources::BuiltinResources();
    std::ifstream file(std::string(MOVREL_TEST_MODULE_DIR) + "/Movrel_res_" + tag + ".ocx", std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration. A file that cannot be opened gives an empty vector, so the loader is handed
    // size 0.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    resources::ModuleLoadResult loaded = resources::LoadResourceModule(bytes.data(), bytes.size());
    EXPECT_TRUE(loaded.module) << tag << ": " << loaded.error;
    return loaded.module;
}

// Knows push buttons and labels; other widgets give an empty string. A control of another kind
// with text in the template would therefore fail the text comparison.
QString TextOf(const QWidget& widget)
{
    if (auto* button = qobject_cast<const QPushButton*>(&widget))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    return {};
}

// Room a push button needs beside its text: the style's margins.
int ButtonPadding(const QPushButton& button)
{
    // Counted once for each side of the text, so a margin of 6 asks for 12 pixels.
    return 2 * button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
}

class TranslatedDialogTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        module = LoadModule(GetParam());
        ASSERT_TRUE(module);
        // Has to come before a test opens its dialog, which takes its texts from the current
        // module.
        current.emplace(module);
        fixture.AddRange(country, opcode::kLike, {u"U*"});
        fixture.AddRange(amount, opcode::kInRange, {u"1", u"2"});
    }

    resources::ResourceModulePtr module;
    // Optional because it can be made only once SetUp has the module. Declared after the module
    // and before the fixture, it is destroyed after the fixture and before the module pointer.
    std::optional<resources::ScopedCurrentResources> current;
    ControlFixture fixture;
    FieldDefinition* country = fixture.AddField(u"Country", typecode::kString, 20);
    FieldDefinition* amount = fixture.AddField(u"Amount", typecode::kNumber);
};

TEST_P(TranslatedDialogTest, EveryTextComesFromTheModule)
{
    auto dialog = OpenDialog(fixture.Control());
    const resources::DialogTemplate& translated = module->dialogs.at(resources::DialogId::kSelectRange);
    EXPECT_EQ(dialog->windowTitle().toStdU16String(), translated.caption);
    for (const resources::DialogControl& control : translated.controls) {
        if (control.text.empty())
            continue;
        QWidget* widget = ui::ControlById(*dialog, control.id);
        ASSERT_NE(widget, nullptr) << control.id;
        // Compared with the mnemonic marker still in place, unlike in the layout test, which
        // measures the text without it.
        EXPECT_EQ(TextOf(*widget).toStdU16String(), control.text) << control.id;
    }
    // "<New>" is the last tab, behind Country and Amount.
    EXPECT_EQ(TabLabels(*dialog).back(), module->strings.at(resources::StringId::kNewTab));
    // Tab 0 is the string field, so its list is compared. The string ids must run without gaps:
    // entry 3 is looked up as kStringOperatorListFirst + 3.
    for (int i = 0; i < OperatorList(*dialog).count(); ++i)
        EXPECT_EQ(OperatorList(*dialog).itemText(i).toStdU16String(),
                  module->strings.at(resources::StringId::kStringOperatorListFirst + i));
    EXPECT_EQ(OperatorList(*dialog).accessibleName().toStdU16String(),
              module->strings.at(resources::StringId::kOperatorListName));
}

// The translations' templates are widened where their texts need it; the
// English one keeps its own rectangles.
class TranslatedLayoutTest : public TranslatedDialogTest {};

TEST_P(TranslatedLayoutTest, NoTextIsCutOffByItsControl)
{
    auto dialog = OpenDialog(fixture.Control());
    const QFontMetrics metrics(dialog->font());
    for (const resources::DialogControl& control : module->dialogs.at(resources::DialogId::kSelectRange).controls) {
        QWidget* widget = ui::ControlById(*dialog, control.id);
        ASSERT_NE(widget, nullptr);
        // The marker is not drawn as a character, so counting it would make the text look wider
        // than it is.
        const QString text = ui::WithoutMnemonic(TextOf(*widget));
        if (text.isEmpty())
            continue;
        SCOPED_TRACE(std::to_string(control.id) + " " + text.toStdString());
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            EXPECT_LE(metrics.horizontalAdvance(text) + ButtonPadding(*button), button->width());
            EXPECT_LE(metrics.height(), button->height());
        } else {
            // Wraps the text at the control's real width, with 10000 as a height it should not
            // reach, so the result tells how tall the text wants to be. A single word too long to
            // wrap shows up as excess width instead.
            const QRect needed =
                metrics.boundingRect(QRect(0, 0, widget->width(), 10000), Qt::TextWordWrap | Qt::AlignLeft, text);
            EXPECT_LE(needed.width(), widget->width());
            EXPECT_LE(needed.height(), widget->height());
        }
    }
    // The operator list shows its longest entry whole beside its arrow.
    ui::ComboBox& operators = OperatorList(*dialog);
    QStyleOptionComboBox option;
    option.initFrom(&operators);
    // Asks the style for the part of the box left for text, since the full width would include the
    // arrow.
    const QRect textArea =
        operators.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &operators);
    for (int i = 0; i < operators.count(); ++i)
        EXPECT_LE(metrics.horizontalAdvance(operators.itemText(i)), textArea.width())
            << operators.itemText(i).toStdString();
}

TEST_P(TranslatedDialogTest, OperatorPositionsKeepTheirOperations)
{
    // Indexed by list position, so the order matters: position 3 must give kOneOf. A change to the
    // string operator list has to be made here too.
    const OperationCode expected[] = {
        opcode::kAnyChange,  opcode::kEqual,          opcode::kNotEqual,     opcode::kOneOf,       opcode::kNotOneOf,
        opcode::kLessThan,   opcode::kNotGreaterThan, opcode::kGreaterThan,  opcode::kNotLessThan, opcode::kInRange,
        opcode::kNotInRange, opcode::kStartWith,      opcode::kNotStartWith, opcode::kLike,        opcode::kNotLike,
    };
    auto dialog = OpenDialog(fixture.Control());
    ASSERT_EQ(OperatorList(*dialog).count(), 15);
    for (int i = 0; i < 15; ++i) {
        PickFromDropDown(OperatorList(*dialog), i);
        // Leaving tab 0 is what stores the picked operator in range 0; the loop then goes back so
        // that the next pick applies to the same range.
        ClickTab(*dialog, 1);
        EXPECT_EQ(fixture.Range(0)->Operation(), expected[i]) << i;
        ClickTab(*dialog, 0);
    }
    // After thirty tab changes the string list still has 15 entries, so refilling it does not pile
    // entries up. The number field on tab 1 offers 11.
    EXPECT_EQ(OperatorList(*dialog).count(), 15);
    ClickTab(*dialog, 1);
    EXPECT_EQ(OperatorList(*dialog).count(), 11);
}

// The language tag becomes the test name's suffix, so a failure names its language.
INSTANTIATE_TEST_SUITE_P(Languages, TranslatedDialogTest, ::testing::Values("DEU", "FRA", "ENU"),
                         [](const auto& info) { return std::string(info.param); });

// Leaves out ENU, so LoadModule reads a module file for each language here. Tests defined on the
// base fixture are not run again for this one.
INSTANTIATE_TEST_SUITE_P(Languages, TranslatedLayoutTest, ::testing::Values("DEU", "FRA"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace movrel::testing
