// The templates of every language, built with the desktop's font: each text
// fits the control that shows it.
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <gtest/gtest.h>

#include <tuple>

#include "DialogTestSupport.h"
#include "platform/ui/TemplateDialog.h"
#include "resources/ResourceIds.h"
#include "testing/QtPrinters.h"

namespace movrel {
namespace {

// The parameter pairs a language tag with a dialog template id.
class TranslatedTemplate : public ::testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(TranslatedTemplate, EveryTextFitsItsControl)
{
    const auto [tag, templateId] = GetParam();
    // The language's module has to be current before the template is loaded, and it stays so until
    // the test ends.
    resources::ScopedCurrentResources module(testing::LanguageModule(tag));
    const resources::DialogTemplate t = *resources::LoadDialogTemplate(templateId);
    QDialog dialog;
    ui::BuildFromTemplate(dialog, t);
    const QFontMetrics metrics(dialog.font());
    // Only direct children are measured, so the inner widgets of a compound control, such as a
    // combo box's line edit, are left out.
    for (QWidget* widget : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // The expression note is never shown (its English text needs a
            // third line at the template's width in most desktop fonts).
            if (label->text().isEmpty() || widget == ui::ControlById(dialog, resources::ControlId::kExpressionNote))
                continue;
            // The wrapped text must fit the label's height. That alone would miss a word longer
            // than a line, which cannot wrap at a space and runs out sideways, so each word's
            // width is checked too.
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->text().toStdString();
            for (const QString& word : label->text().split(QRegularExpression(QStringLiteral("\\s+"))))
                EXPECT_LE(metrics.horizontalAdvance(word), label->width()) << word.toStdString();
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            // The mnemonic's marker is not drawn as a character, so it is taken out before
            // measuring. With a text width of 60 and a margin of 6, the button must be at least 66
            // wide.
            const int textWidth = metrics.horizontalAdvance(ui::WithoutMnemonic(button->text()));
            EXPECT_LE(textWidth + margin, button->width()) << button->text().toStdString();
            EXPECT_LE(metrics.height(), button->height()) << button->text().toStdString();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            // Two average characters are added as room for the frame beside the title: a title 80
            // wide with an average of 7 needs 94.
            EXPECT_LE(metrics.horizontalAdvance(group->title()) + 2 * metrics.averageCharWidth(), group->width())
                << group->title().toStdString();
        }
    }
}

// Three languages by three templates give nine tests.
INSTANTIATE_TEST_SUITE_P(Languages, TranslatedTemplate,
                         ::testing::Combine(::testing::Values("ENU", "DEU", "FRA"),
                                            ::testing::Values(resources::DialogId::kSelectRange,
                                                              resources::DialogId::kBrowseData,
                                                              resources::DialogId::kFieldList)),
                         [](const auto& info) {
                             // Joins tag and id with an underscore, since test names may hold only
                             // letters, digits and underscores.
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace movrel
