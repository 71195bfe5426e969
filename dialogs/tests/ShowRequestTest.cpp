// The typical request from start to end: a host fills the control through
// its dual interface, calls Show, the user changes "is equal to" USA into
// "is one of" CAN and USA with the mouse or with the keyboard only, and
// the host reads the edited range and the selection text.
#include "SelectionDialogTestSupport.h"

#include "automation/DialogRunner.h"
#include "dialogs/SelectionDialogRunner.h"
#include "platform/com/ComPtr.h"
#include "platform/com/OwnedBstr.h"
#include "platform/com/OwnedVariant.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace movrel::testing {
namespace {

// The parameter is true for the keyboard run and false for the mouse run. The TEST_F tests share
// the fixture but have no parameter, so they must not call GetParam.
class ShowRequestTest : public ::testing::TestWithParam<bool> {
protected:
    ShowRequestTest() : runner(&RunSelectionDialog)
    {
        control->AddField();
        com::ComPtr<IDualIDBFieldDef> field;
        EXPECT_EQ(control->GetField(0, field.Put()), S_OK);
        EXPECT_EQ(field->put_fieldName(com::OwnedBstr::Copy(u"Country").Get()), S_OK);
        EXPECT_EQ(field->put_fieldType(vqStringField), S_OK);
        EXPECT_EQ(field->put_nBytesInField(20), S_OK);
        // The order matters: USA becomes the first browse value and CAN the second, and
        // EditByKeyboard counts its steps by that.
        for (const char16_t* value : {u"USA", u"CAN"}) {
            LONG index = -1;
            EXPECT_EQ(field->AddValue(com::OwnedVariant::String(value).Get(), &index), S_OK);
        }
        control->AddRange();
        EXPECT_EQ(control->GetRange(0, range.Put()), S_OK);
        com::ComPtr<IDualIDBFieldDef> rangeField;
        EXPECT_EQ(range->SetRangeFieldByName(com::OwnedBstr::Copy(u"Country").Get(), rangeField.Put()), S_OK);
        EXPECT_EQ(range->put_Operation(vqSelectEqual), S_OK);
        LONG index = -1;
        EXPECT_EQ(range->AddValue(com::OwnedVariant::String(u"USA").Get(), &index), S_OK);
    }
    ~ShowRequestTest() override { control->Release(); }

    std::vector<std::u16string> RangeValues() const
    {
        LONG count = 0;
        range->GetValueCount(&count);
        std::vector<std::u16string> values;
        for (LONG i = 0; i < count; ++i) {
            // A fresh variant each turn owns one value, and the text is copied before it is
            // destroyed. bstrVal is read without a look at the variant's type, so this suits
            // string values only.
            com::OwnedVariant value;
            range->GetValue(i, value.Put());
            values.push_back(std::u16string(com::BstrView(value.Get().bstrVal)));
        }
        return values;
    }

    ScopedDialogRunner runner;
    CVQuarrinCtrl* control = CVQuarrinCtrl::Create();
    com::ComPtr<IDualIDBFieldRange> range;
};

void EditByMouse(VSelectRangeDialog& dialog)
{
    // Entry 3 is "is one of". The keyboard edit reaches the same entry by going two down from "is
    // equal to", which is entry 1.
    PickFromDropDown(OperatorList(dialog), 3);
    // The values are picked in the order the range is expected to hold them, CAN and then USA.
    PickFromDropDown(FirstValueBox(dialog), "CAN");
    PickFromDropDown(FirstValueBox(dialog), "USA");
    ClickButton(Button(dialog, ids::kOk));
}

void EditByKeyboard(VSelectRangeDialog& dialog)
{
    // The operator list has the focus: two steps down from "is equal to".
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(&OperatorList(dialog)));
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Down);
    // On past the disabled Add and Delete to the value box.
    PressKey(Qt::Key_Tab);
    EXPECT_TRUE(FirstValueBox(dialog).hasFocus());
    // The list opens on its first entry, USA: CAN is one step down.
    for (int steps : {1, 0}) {
        PressKey(Qt::Key_Down, Qt::AltModifier);
        for (int i = 0; i < steps; ++i)
            PressKey(Qt::Key_Down);
        PressKey(Qt::Key_Return);
    }
    // No list is open now, so this Return goes to the focused box and is expected to close the
    // dialog as OK.
    PressKey(Qt::Key_Return);
}

TEST_P(ShowRequestTest, OneOfCanAndUsaIsStoredAndGivesItsSelectionText)
{
    const bool byKeyboard = GetParam();
    bool seen = false;
    // Queued before Show, which does not return while the dialog is open; for the same reason the
    // locals can be captured by reference.
    AnswerNextModal<VSelectRangeDialog>([&](VSelectRangeDialog& dialog) {
        seen = true;
        EXPECT_EQ(TabLabels(dialog), (std::vector<std::u16string>{u"Country", u"<New>"}));
        EXPECT_EQ(OperatorList(dialog).currentText(), QStringLiteral("is equal to"));
        EXPECT_EQ(FirstValueBox(dialog).currentText(), QStringLiteral("USA"));
        if (byKeyboard)
            EditByKeyboard(dialog);
        else
            EditByMouse(dialog);
        // If the edit failed to close the dialog, rejecting it lets Show return, and the test
        // fails on accepted instead of hanging.
        if (dialog.isVisible())
            dialog.reject();
    });
    // Starts at -1, which is neither answer, so a Show that never writes its result is noticed.
    LONG accepted = -1;
    ASSERT_EQ(control->Show(&accepted), S_OK);
    EXPECT_TRUE(seen);
    EXPECT_EQ(accepted, 1);
    VQSelectionOperation operation{};
    range->get_Operation(&operation);
    EXPECT_EQ(operation, vqSelectOneOf);
    EXPECT_EQ(RangeValues(), (std::vector<std::u16string>{u"CAN", u"USA"}));
    BSTR text = nullptr;
    ASSERT_EQ(control->GetSelectionString(0, &text), S_OK);
    // Adopt takes over the string that GetSelectionString handed out, and the temporary lives
    // until the comparison is done.
    EXPECT_EQ(com::OwnedBstr::Adopt(text).View(), u"{Country} IN  [ \"CAN\",\"USA\" ] ");
}

// Bool() yields false and true, so the test runs twice, with the names ending in Mouse and
// Keyboard.
INSTANTIATE_TEST_SUITE_P(MouseAndKeyboard, ShowRequestTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Keyboard" : "Mouse"; });

TEST_F(ShowRequestTest, EscapeCancelsAndShowAnswersFalse)
{
    AnswerNextModal<VSelectRangeDialog>([](VSelectRangeDialog&) { PressKey(Qt::Key_Escape); });
    LONG accepted = -1;
    ASSERT_EQ(control->Show(&accepted), S_OK);
    EXPECT_EQ(accepted, 0);
}

TEST_F(ShowRequestTest, SearchModeShowsTheSearchCaption)
{
    control->SetSearchMode(5);
    QString caption;
    AnswerNextModal<VSelectRangeDialog>([&](VSelectRangeDialog& dialog) {
        // The title is copied while the dialog exists and compared after Show has returned.
        caption = dialog.windowTitle();
        ClickButton(Button(dialog, ids::kCancel));
    });
    LONG accepted = -1;
    ASSERT_EQ(control->Show(&accepted), S_OK);
    EXPECT_EQ(caption, QStringLiteral("Dorvane"));
    EXPECT_EQ(accepted, 0);
}

}  // namespace
}  // namespace movrel::testing
