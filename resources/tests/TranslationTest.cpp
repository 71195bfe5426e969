// The German and French modules that the build makes from translations/:
// they are accepted whole, carry translated texts, keep the operator lists'
// shape, and their texts fit their controls at least as well as the
// English ones fit theirs.
#include "ModuleTestData.h"

#include "resources/ResourceAccess.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <gtest/gtest.h>

namespace movrel::resources {
namespace {

// A module that fails to load is recorded here as a non-fatal failure and comes back null, since a
// fatal gtest assertion cannot be used in a function that returns a value. Callers therefore
// assert on the result before they use it.
ResourceModulePtr LoadModuleFile(const std::string& tag)
{
    std::vector<uint8_t> bytes =
        testing::ReadFileBytes(std::string(MOVREL_TEST_MODULE_DIR) + "/Movrel_res_" + tag + ".ocx");
    ModuleLoadResult loaded = LoadResourceModule(bytes.data(), bytes.size());
    EXPECT_TRUE(loaded.module) << tag << ": " << loaded.error;
    return loaded.module;
}

// Walks consecutive ids from first and stops at the first one without a text, so a gap would end
// the list early. Entries equal to the formula marker are passed over: three texts, one of them
// the marker, count as 2. Both lookups read the current resources, so the module under test must
// be made current first.
std::size_t OperatorCount(int first)
{
    std::u16string marker = LoadString(StringId::kFormulaMarker).value();
    std::size_t count = 0;
    for (int id = first; auto text = LoadString(id); ++id)
        count += *text != marker;
    return count;
}

TEST(Translation, GermanModuleCarriesGermanTexts)
{
    ResourceModulePtr german = LoadModuleFile("DEU");
    ASSERT_TRUE(german);
    EXPECT_EQ(german->language, 0x0407);
    // LoadString and LoadDialogTemplate take no module argument. The object needs its name: a
    // temporary would be destroyed at the end of this statement, before the lookups below.
    ScopedCurrentResources module(german);
    EXPECT_EQ(LoadString(10241), u"ist gleich");
    EXPECT_EQ(LoadString(10302), u"ist nicht wie");
    EXPECT_EQ(LoadString(StringId::kNewTab), u"<Neu>");
    EXPECT_EQ(LoadString(StringId::kFormulaMarker), u"Formel:");
    EXPECT_EQ(LoadString(StringId::kTypeString), u"Zeichenfolge");
    EXPECT_EQ(LoadDialogTemplate(DialogId::kFieldList)->caption, u"Felder");
    EXPECT_EQ(LoadDialogTemplate(DialogId::kSelectRange)->FindControl(ControlId::kCancel)->text, u"Abbrechen");
    EXPECT_EQ(OperatorCount(StringId::kOperatorListFirst), 11u);
    EXPECT_EQ(OperatorCount(StringId::kStringOperatorListFirst), 15u);
}

TEST(Translation, FrenchModuleCarriesFrenchTexts)
{
    ResourceModulePtr french = LoadModuleFile("FRA");
    ASSERT_TRUE(french);
    EXPECT_EQ(french->language, 0x040C);
    ScopedCurrentResources module(french);
    EXPECT_EQ(LoadString(10241), u"est égal à");
    EXPECT_EQ(LoadString(StringId::kNewTab), u"<Nouveau>");
    EXPECT_EQ(LoadDialogTemplate(DialogId::kBrowseData)->caption, u"Voir les données");
    EXPECT_EQ(OperatorCount(StringId::kOperatorListFirst), 11u);
    EXPECT_EQ(OperatorCount(StringId::kStringOperatorListFirst), 15u);
}

// Reads each module's own string table, so no module has to be made current. A label that is
// spelled the same in both languages would fail here too.
TEST(Translation, EveryOperatorLabelIsTranslated)
{
    for (const char* tag : {"DEU", "FRA"}) {
        ResourceModulePtr module = LoadModuleFile(tag);
        ASSERT_TRUE(module);
        // Both ends are included. Ids the English table does not use are skipped; one it does use
        // must exist in the translation, as at() throws otherwise.
        for (int id = 10240; id <= 10302; ++id) {
            auto english = BuiltinResources()->strings.find(id);
            if (english == BuiltinResources()->strings.end())
                continue;
            EXPECT_NE(module->strings.at(id), english->second) << tag << " string " << id;
        }
    }
}

// How much of its rectangle a control's widest text line takes, in the
// dialog's font with dialog units converted the usual way (x times the
// average character width / 4, y times the character height / 8).
struct Fit {
    // 1.0 means the text exactly fills the room it has; more means it overflows.
    double widthRatio;
    double heightRatio;
};

// With letters averaging 6 pixels, unitX is 1.5, so a static text 40 units wide has 60 pixels and
// a 45 pixel line gives 0.75. A button of that width loses 12 pixels to padding, and the same line
// gives 45 / 48, about 0.94.
Fit FitOf(const DialogControl& control, const QFont& font)
{
    QFontMetricsF metrics(font);
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    double unitX = metrics.horizontalAdvance(letters) / letters.size() / 4.0;
    double unitY = metrics.height() / 8.0;
    // Buttons and group boxes need room around their text.
    double padding = (control.kind == ControlKind::StaticText) ? 0 : 8 * unitX;
    // The ampersand marks the access key and is not drawn, so it must not add to the width.
    QString text = QString::fromStdU16String(control.text).remove(QLatin1Char('&'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    double widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Only explicit line breaks count as lines; wrapping is not considered. Other kinds get height
    // 0 and so pass the height check.
    double height = control.kind == ControlKind::StaticText ? lines.size() * metrics.height() : 0;
    return {widest / (control.width * unitX - padding), height / (control.height * unitY)};
}

TEST(Translation, TextsFitTheirControlsAsWellAsTheEnglishOnes)
{
    QFont font(QStringLiteral("MS Shell Dlg"));
    font.setPointSize(8);
    for (const char* tag : {"DEU", "FRA"}) {
        ResourceModulePtr module = LoadModuleFile(tag);
        ASSERT_TRUE(module);
        for (const auto& [id, english] : BuiltinResources()->dialogs) {
            const DialogTemplate& translated = module->dialogs.at(id);
            // Controls are paired by position, not by id, so both dialogs must list them in the
            // same order.
            for (std::size_t i = 0; i < english.controls.size(); ++i) {
                const DialogControl& theirs = english.controls[i];
                const DialogControl& ours = translated.controls[i];
                if (ours.text.empty() || ours.kind == ControlKind::Edit || ours.kind == ControlKind::ComboBox)
                    continue;
                Fit before = FitOf(theirs, font);
                Fit after = FitOf(ours, font);
                SCOPED_TRACE(std::string(tag) + " dialog " + std::to_string(id) + " control " +
                             std::to_string(ours.id) + " " + QString::fromStdU16String(ours.text).toStdString());
                // An English ratio of 0.7 allows the translation 1.02, one of 1.3 allows 1.32: a
                // text may overflow noticeably only where the English one already does.
                EXPECT_LE(after.widthRatio, std::max(1.0, before.widthRatio) + 0.02);
                EXPECT_LE(after.heightRatio, std::max(1.0, before.heightRatio) + 0.02);
                // Both sides are in dialog units, so no font measure is needed.
                EXPECT_LE(ours.x + ours.width, translated.width) << "control leaves the dialog";
            }
        }
    }
}

}  // namespace
}  // namespace movrel::resources
