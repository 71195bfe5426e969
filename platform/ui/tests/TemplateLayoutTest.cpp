/*
 * Checks how template rows and dialog units adapt to the room that real widgets need. The first
 * test calls TemplateRowHeight on bare templates, without a dialog. The others build a dialog and
 * compare its widgets with the units that TemplateUnitsOf reports, which carry a separate scale
 * for each axis. Small helpers assemble the templates from a list of controls.
 */
#include "platform/ui/TemplateLayout.h"

#include <QDialog>
#include <QFontMetrics>
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/ui/ComboBox.h"
#include "platform/ui/TemplateDialog.h"

namespace movrel::ui {
namespace {

using resources::ControlKind;
using resources::DialogControl;
using resources::DialogTemplate;
namespace Style = resources::ControlStyle;

DialogTemplate WithControls(std::vector<DialogControl> controls)
{
    DialogTemplate t;
    t.width = 200;
    t.height = 100;
    t.fontName = u"DejaVu Sans";
    t.fontPointSize = 10;
    t.controls = std::move(controls);
    return t;
}

// A drop-down list whose height h counts the open list, not just the closed field.
DialogControl Combo(int id, int x, int y, int w, int h)
{
    return {id, ControlKind::ComboBox, Style::DropDownList, u"", x, y, w, h};
}

DialogControl Button(int id, int x, int y, int w, int h, std::u16string text = u"OK")
{
    return {id, ControlKind::PushButton, 0, std::move(text), x, y, w, h};
}

struct RowCase {
    const char* what;
    std::vector<DialogControl> controls;
    int expected;  // row height of the first control
};

TEST(TemplateRowHeight, ComboBoxReachesDownToTheNextControlItDoesNotShareItsPlaceWith)
{
    // The combo box covers x from 10 to 110 and starts at y = 20. A button at y = 36 leaves 36 -
    // 20 = 16, while one starting at x = 120 is beside it and does not count. In the last case the
    // farther button is listed first, yet 40 - 20 = 20 wins, so list order does not matter.
    const RowCase cases[] = {
        {"alone: its template height", {Combo(1, 10, 20, 100, 80)}, 80},
        {"a button below", {Combo(1, 10, 20, 100, 80), Button(2, 50, 36, 40, 14)}, 16},
        {"beside, not below", {Combo(1, 10, 20, 100, 80), Button(2, 120, 36, 40, 14)}, 80},
        {"above it", {Combo(1, 10, 20, 100, 80), Button(2, 10, 2, 40, 14)}, 80},
        {"in its place", {Combo(1, 10, 20, 100, 80), Button(2, 10, 24, 40, 14), Button(3, 10, 50, 40, 14)}, 30},
        {"the nearest of two", {Combo(1, 10, 20, 100, 80), Button(2, 10, 60, 40, 14), Button(3, 60, 40, 40, 14)}, 20},
    };
    for (const RowCase& c : cases) {
        const DialogTemplate t = WithControls(c.controls);
        EXPECT_EQ(TemplateRowHeight(t, t.controls[0]), c.expected) << c.what;
    }
    // The second button starts 10 units below the first, so the combo box rule would give 10 here.
    const DialogTemplate t = WithControls({Button(1, 10, 20, 40, 14), Button(2, 10, 30, 40, 14)});
    EXPECT_EQ(TemplateRowHeight(t, t.controls[0]), 14) << "a button keeps its own height";
}

TEST(FitUnitsToControls, RoomyTemplateKeepsTheFontsUnits)
{
    QDialog dialog;
    // The button starts 30 units below the top of the combo box and is wide for "OK", so nothing
    // has to grow and both scales stay exactly 1.0.
    BuildFromTemplate(dialog, WithControls({Combo(1, 10, 10, 120, 80), Button(2, 10, 40, 60, 16)}));
    const DialogUnits units = TemplateUnitsOf(dialog);
    EXPECT_EQ(units.horizontalScale, 1.0);
    EXPECT_EQ(units.verticalScale, 1.0);
    EXPECT_EQ(dialog.size(), ToPixels(DialogUnitsOf(dialog.font()), 200, 100));
}

TEST(FitUnitsToControls, GrowsUntilEveryControlFits)
{
    QDialog dialog;
    // A combo box with 12 units down to the button below it, and a button
    // too narrow for its text.
    BuildFromTemplate(dialog, WithControls({Combo(1, 10, 10, 120, 80), Button(2, 10, 22, 20, 14),
                                            Button(3, 40, 40, 12, 14, u"A long caption")}));
    const DialogUnits units = TemplateUnitsOf(dialog);
    // The long caption lacks width and the combo box lacks height, so both axes must grow.
    EXPECT_GT(units.horizontalScale, 1.0);
    EXPECT_GT(units.verticalScale, 1.0);
    const QWidget* box = ControlById(dialog, 1);
    const QWidget* below = ControlById(dialog, 2);
    EXPECT_EQ(box->height(), box->sizeHint().height());
    // bottom() is the last row inside the box; the clearance keeps a gap between it and the
    // button.
    EXPECT_LE(box->geometry().bottom() + kComboBoxClearance, below->y());
    const auto* wide = ControlAs<QPushButton>(dialog, 3);
    EXPECT_LE(wide->fontMetrics().horizontalAdvance(wide->text()), ControlTextRect(*wide).width());
    // The dialog is sized with the enlarged units too, so it grows together with its controls.
    EXPECT_EQ(dialog.size(), ToPixels(units, 200, 100));
}

TEST(FitUnitsToControls, ComboBoxTextFieldIsAtLeastTheTemplateDesktops)
{
    QDialog dialog;
    BuildFromTemplate(dialog, WithControls({Combo(1, 10, 10, 40, 80)}));
    const QWidget* box = ControlById(dialog, 1);
    // The text field is what remains of the box beside its frame and arrow; it is compared with
    // the text width computed for the same 40 template units.
    EXPECT_GE(ControlTextRect(*box).width(), TemplateComboBoxTextWidth(TemplateUnitsOf(dialog), 40));
}

}  // namespace
}  // namespace movrel::ui
