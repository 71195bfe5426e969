/*
 * Builds a sample dialog from a template made in memory and checks it as a user would meet it:
 * geometry, accessible names, tab order, mnemonics, Enter and Escape. The fixture's constructor
 * passes the template to BuildFromTemplate, and the tests then reach the controls through
 * ControlById and ControlAs. Tests that send keys call ShowActive first, because keyboard focus
 * needs an active window. The remaining tests do without the fixture and look at DialogFont, at
 * dialogs from the built-in resources and at WithoutMnemonic.
 */
#include "platform/ui/TemplateDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "testing/QtPrinters.h"

#include <memory>

#include "platform/ui/ComboBox.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/ListBox.h"
#include "resources/ResourceAccess.h"

namespace movrel::ui {
namespace {

using resources::ControlKind;
using resources::DialogControl;
using resources::DialogTemplate;
namespace Style = resources::ControlStyle;

// Positions in multiples of 4 x 8 units, so the pixels are whole base units.
DialogTemplate SampleTemplate()
{
    DialogTemplate t;
    // Four horizontal or eight vertical dialog units make one base unit, so 200 x 96 is a dialog
    // of 50 x 12 base units.
    t.width = 200;
    t.height = 96;
    t.caption = u"Sample";
    t.fontName = u"DejaVu Sans";
    t.fontPointSize = 10;
    t.styles = resources::DialogStyle::ModalFrame | resources::DialogStyle::Caption;
    // The order matters: the tab test expects focus to move in it, and the label "&Name:" stands
    // right before the combo box it names. List box 13 lies within the rectangle of the group box
    // "Things", from which it takes its accessible name.
    t.controls = {
        {10, ControlKind::DefaultPushButton, Style::TabStop, u"&Go", 4, 8, 40, 16},
        {11, ControlKind::PushButton, Style::TabStop, u"&Stop", 48, 8, 40, 16},
        {resources::kNoControlId, ControlKind::StaticText, 0, u"&Name:", 4, 32, 28, 8},
        {12, ControlKind::ComboBox, Style::DropDown | Style::TabStop, u"", 36, 32, 80, 64},
        {13, ControlKind::ListBox, Style::Sort | Style::TabStop | Style::VerticalScroll, u"", 4, 48, 80, 40},
        {resources::kNoControlId, ControlKind::GroupBox, 0, u"Things", 0, 40, 120, 56},
        {14, ControlKind::StaticText, 0, u"one\ntwo", 124, 8, 60, 16},
        {15, ControlKind::Edit, Style::MultiLine | Style::TabStop | Style::VerticalScroll, u"", 124, 32, 72, 40},
        {16, ControlKind::PushButton, Style::TabStop | Style::Hidden, u"Hidden", 124, 80, 40, 16},
        {17, ControlKind::ComboBox, Style::DropDownList | Style::TabStop, u"", 160, 80, 36, 48},
        {18, ControlKind::Edit, 0, u"", 124, 88, 36, 8},
    };
    return t;
}

// Holds the dialog built from SampleTemplate. gtest makes a new fixture object for each test, so
// focus, text and visibility changed by one test do not reach the next.
class TemplateDialog : public ::testing::Test {
protected:
    TemplateDialog() { BuildFromTemplate(m_dialog, SampleTemplate()); }

    // Shows the dialog and waits until it is the active window; before that
    // QApplication::focusWidget() may be null and the key tests would have no target. It returns
    // void because gtest's ASSERT macros require that.
    void ShowActive()
    {
        m_dialog.show();
        QApplication::setActiveWindow(&m_dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
    }

    // The dialog's control that holds the focus (a combo box for its edit).
    QWidget* FocusedControl() const
    {
        // Climbs from the focus widget to the direct child of the dialog. The result is null if
        // nothing has the focus, or if the focus is on the dialog itself or outside it.
        QWidget* focus = QApplication::focusWidget();
        while (focus != nullptr && focus->parentWidget() != &m_dialog)
            focus = focus->parentWidget();
        return focus;
    }

    QDialog m_dialog;
};

TEST_F(TemplateDialog, PlacesControlsInBaseUnitsOfTheTemplateFont)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    const QFontMetrics metrics(font);
    // The string has 52 letters, so dividing by 26 gives twice the average width, and adding 1
    // before halving rounds it. A width of 390 gives 15, then 16 / 2 = 8.
    const int alphabet =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int unitX = (alphabet / 26 + 1) / 2;
    const int unitY = metrics.height();

    EXPECT_EQ(m_dialog.font().family(), QStringLiteral("DejaVu Sans"));
    // Exact equality also relies on the template being roomy: BuildFromTemplate can enlarge the
    // units when controls do not fit, as the layout tests show.
    EXPECT_EQ(m_dialog.size(), QSize(50 * unitX, 12 * unitY));
    EXPECT_EQ(ControlById(m_dialog, 10)->geometry(), QRect(unitX, unitY, 10 * unitX, 2 * unitY));
    // From the template: 124 / 4 = 31, 32 / 8 = 4, 72 / 4 = 18 and 40 / 8 = 5.
    EXPECT_EQ(ControlById(m_dialog, 15)->geometry(), QRect(31 * unitX, 4 * unitY, 18 * unitX, 5 * unitY));
    // A combo box's template height includes its open list.
    const QRect combo = ControlById(m_dialog, 12)->geometry();
    EXPECT_EQ(combo.topLeft(), QPoint(9 * unitX, 4 * unitY));
    EXPECT_EQ(combo.width(), 20 * unitX);
    // The template gives 64 units, or 8 base units, for field and open list together; the closed
    // box must be lower than that.
    EXPECT_LT(combo.height(), 8 * unitY);
}

TEST_F(TemplateDialog, CaptionIsTheWindowTitle)
{
    EXPECT_EQ(m_dialog.windowTitle(), QStringLiteral("Sample"));
}

TEST_F(TemplateDialog, ControlsAreFoundByIdAsTheirKind)
{
    EXPECT_NE(ControlAs<QPushButton>(m_dialog, 10), nullptr);
    EXPECT_TRUE(ControlAs<QPushButton>(m_dialog, 10)->isDefault());
    EXPECT_FALSE(ControlAs<QPushButton>(m_dialog, 11)->isDefault());
    ASSERT_NE(ControlAs<ComboBox>(m_dialog, 12), nullptr);
    EXPECT_TRUE(ControlAs<ComboBox>(m_dialog, 12)->isEditable());
    ASSERT_NE(ControlAs<ListBox>(m_dialog, 13), nullptr);
    EXPECT_TRUE(ControlAs<ListBox>(m_dialog, 13)->IsSorted());
    EXPECT_NE(ControlAs<QLabel>(m_dialog, 14), nullptr);
    EXPECT_NE(ControlAs<QPlainTextEdit>(m_dialog, 15), nullptr);
    ASSERT_NE(ControlAs<ComboBox>(m_dialog, 17), nullptr);
    EXPECT_FALSE(ControlAs<ComboBox>(m_dialog, 17)->isEditable());
    // An Edit control without the MultiLine style becomes a QLineEdit, with it a QPlainTextEdit.
    // ControlAs returns null when the id exists but the widget is of another class, as the next
    // line checks.
    EXPECT_NE(ControlAs<QLineEdit>(m_dialog, 18), nullptr);
    EXPECT_EQ(ControlAs<QPlainTextEdit>(m_dialog, 18), nullptr);
    EXPECT_EQ(ControlById(m_dialog, 99), nullptr);
    EXPECT_EQ(ControlAs<QLabel>(m_dialog, 10), nullptr);
}

TEST_F(TemplateDialog, GroupBoxFramesButDoesNotHoldTheControls)
{
    const auto boxes = m_dialog.findChildren<QGroupBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->title(), QStringLiteral("Things"));
    // The list box lies inside the frame on screen but stays a child of the dialog. FocusedControl
    // depends on this, since it stops at direct children of the dialog.
    EXPECT_EQ(ControlById(m_dialog, 13)->parentWidget(), &m_dialog);
}

TEST_F(TemplateDialog, StaticTextBreaksLinesAndIsPlainText)
{
    const auto* label = ControlAs<QLabel>(m_dialog, 14);
    EXPECT_EQ(label->text(), QStringLiteral("one\ntwo"));
    // As plain text, characters that look like markup are shown as they are.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->wordWrap());
}

TEST_F(TemplateDialog, HiddenStyleIsHonoured)
{
    // isVisible() is false for children of a window not yet shown, so without this call the check
    // of the hidden button would prove nothing.
    m_dialog.show();
    EXPECT_FALSE(ControlById(m_dialog, 16)->isVisible());
    EXPECT_TRUE(ControlById(m_dialog, 11)->isVisible());
}

TEST_F(TemplateDialog, EveryControlHasAnAccessibleName)
{
    struct Case {
        int id;
        const char* name;
    };
    // Four sources of a name: a button's own text without its mnemonic mark, the label before a
    // combo box, the title of the surrounding group box, and the dialog's caption for 15 and 17.
    const Case cases[] = {{10, "Go"}, {11, "Stop"}, {12, "Name:"}, {13, "Things"}, {15, "Sample"}, {17, "Sample"}};
    for (const Case& c : cases) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(ControlById(m_dialog, c.id));
        ASSERT_NE(accessible, nullptr) << c.id;
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromLatin1(c.name)) << c.id;
    }
}

TEST_F(TemplateDialog, TabFollowsTheTemplateOrderAndSkipsHiddenControls)
{
    ShowActive();
    ControlById(m_dialog, 10)->setFocus();
    // Focus starts on 10 and wraps round to it at the end. Left out are 16, which is hidden, and
    // 14 and 18, which lack the TabStop style.
    const int expected[] = {11, 12, 13, 15, 17, 10};
    for (int id : expected) {
        // The key goes to the widget that really has the focus, which for the editable combo box
        // is its inner edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(FocusedControl(), ControlById(m_dialog, id)) << "expected " << id;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(FocusedControl(), ControlById(m_dialog, 17));
}

TEST_F(TemplateDialog, MnemonicsPressButtonsAndMoveToTheLabelledControl)
{
    ShowActive();
    QSignalSpy stop(ControlAs<QPushButton>(m_dialog, 11), &QPushButton::clicked);
    ControlById(m_dialog, 13)->setFocus();
    QTest::keyClick(&m_dialog, Qt::Key_S, Qt::AltModifier);
    // A mnemonic presses its button visibly: the click follows a moment later.
    EXPECT_TRUE(stop.count() == 1 || stop.wait(5000));
    // Alt+N belongs to the label "&Name:". A label takes no focus here but passes it on to the
    // combo box it describes.
    QTest::keyClick(&m_dialog, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(FocusedControl(), ControlById(m_dialog, 12));
}

TEST_F(TemplateDialog, EnterPressesTheDefaultButtonFromListAndMultiLineEdit)
{
    ShowActive();
    QSignalSpy go(ControlAs<QPushButton>(m_dialog, 10), &QPushButton::clicked);
    // A multi-line edit would normally take Return as a line break. Here both controls must hand
    // it to the default button, hence two clicks and an edit that is still empty.
    for (int id : {13, 15}) {
        ControlById(m_dialog, id)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    EXPECT_EQ(go.count(), 2);
    auto* edit = ControlAs<QPlainTextEdit>(m_dialog, 15);
    EXPECT_TRUE(edit->toPlainText().isEmpty());
    QTest::keyClicks(edit, QStringLiteral("a"));
    // Ctrl+Return is the way to type a line break: the text gains its newline and the click count
    // stays at 2.
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("b"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(go.count(), 2);
}

TEST_F(TemplateDialog, EscapeCancels)
{
    ShowActive();
    // The key is sent from within the editable combo box, so its edit must let Escape through to
    // the dialog.
    ControlById(m_dialog, 12)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_EQ(m_dialog.result(), QDialog::Rejected);
}

TEST(DialogFont, ShellDialogFontIsTheDesktopFontAtItsSize)
{
    // The application font is global state. It is saved here and put back before the expectations,
    // so a failure cannot leave the changed font to later tests.
    const QFont before = QApplication::font();
    QFont desktop(QStringLiteral("DejaVu Serif"));
    desktop.setPointSize(13);
    QApplication::setFont(desktop);
    DialogTemplate t;
    t.fontName = u"MS Shell Dlg";
    // Differs from the desktop's 13 points on purpose: for this face name the template's size must
    // not be used.
    t.fontPointSize = 8;
    const QFont font = DialogFont(t);
    QApplication::setFont(before);
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(font.pointSize(), 13);
}

TEST(DialogFont, OtherFacesAreTakenAtTheTemplateSize)
{
    DialogTemplate t;
    t.fontName = u"DejaVu Sans Mono";
    t.fontPointSize = 11;
    const QFont font = DialogFont(t);
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(font.pointSize(), 11);
}

// Every template the component carries, built: each control with an id is
// there once, as the widget of its kind, at its place.
class ComponentTemplate : public ::testing::TestWithParam<int> {};

TEST_P(ComponentTemplate, EveryControlIsBuiltAtItsPlace)
{
    const DialogTemplate t = resources::BuiltinResources()->dialogs.at(GetParam());
    QDialog dialog;
    BuildFromTemplate(dialog, t);
    // Read back from the built dialog rather than computed from the font, because fitting the
    // controls may have scaled the units.
    const DialogUnits units = TemplateUnitsOf(dialog);
    EXPECT_EQ(dialog.size(), ToPixels(units, t.width, t.height));
    EXPECT_EQ(dialog.windowTitle(), QString::fromStdU16String(t.caption));
    for (const DialogControl& control : t.controls) {
        // Controls without an id cannot be looked up by one, so they are passed over.
        if (control.id == resources::kNoControlId)
            continue;
        QWidget* widget = ControlById(dialog, control.id);
        ASSERT_NE(widget, nullptr) << control.id;
        const char* expectedClass = nullptr;
        switch (control.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton:
            expectedClass = "QPushButton";
            break;
        case ControlKind::StaticText:
            expectedClass = "QLabel";
            break;
        case ControlKind::Edit:
            // Holds for multi-line edits; an edit without that style would be a QLineEdit and fail
            // here.
            expectedClass = "QPlainTextEdit";
            break;
        case ControlKind::ComboBox:
            expectedClass = "movrel::ui::ComboBox";
            break;
        case ControlKind::ListBox:
            expectedClass = "movrel::ui::ListBox";
            break;
        case ControlKind::GroupBox:
            expectedClass = "QGroupBox";
            break;
        }
        // inherits() compares class names from Qt's meta-objects, so the component's own classes
        // are spelled with their namespace. Subclasses pass too.
        EXPECT_TRUE(widget->inherits(expectedClass)) << control.id << " is " << widget->metaObject()->className();
        const QRect expected = ToPixels(units, control.x, control.y, control.width, control.height);
        EXPECT_EQ(widget->pos(), expected.topLeft()) << control.id;
        // Position and width are compared but not the height, since a combo box's template height
        // includes its open list.
        EXPECT_EQ(widget->width(), expected.width()) << control.id;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << control.id;
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, ComponentTemplate,
                         ::testing::Values(resources::DialogId::kSelectRange, resources::DialogId::kBrowseData,
                                           resources::DialogId::kFieldList),
                         [](const auto& info) { return "Template" + std::to_string(info.param); });

TEST(WithoutMnemonic, DropsMarksAndKeepsDoubledAmpersands)
{
    EXPECT_EQ(WithoutMnemonic(QStringLiteral("&Browse Data...")), QStringLiteral("Browse Data..."));
    // The doubled mark becomes one ampersand and the mark before "Pepper" goes.
    EXPECT_EQ(WithoutMnemonic(QStringLiteral("Salt && &Pepper")), QStringLiteral("Salt & Pepper"));
    EXPECT_EQ(WithoutMnemonic(QStringLiteral("OK")), QStringLiteral("OK"));
    // A mark at the very end, with no letter after it, is dropped as well.
    EXPECT_EQ(WithoutMnemonic(QStringLiteral("End&")), QStringLiteral("End"));
}

}  // namespace
}  // namespace movrel::ui
