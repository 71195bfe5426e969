// Selection through the real control, made by activation: fields and
// conditions in and out, the selection text, refusals as Error, and the
// dialog driven offscreen as a user drives it.
#include "hostapi/Selection.h"
#include "hostapi/tests/HostApiTesting.h"

#include <QApplication>
#include <QDate>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace movrel {
namespace {

// Puts a real Selection through its calls and compares what it gives back, first without and then
// with its dialog on screen. Registering the environment during static initialization gets its
// SetUp run before the first test, so the registry and locale are in place when a Selection is
// made; googletest owns the object and the pointer is kept only to have the call run. Most tests
// start from OrderFields and set fields before the conditions that name them. The dialog tests
// must arm their callback before exec, which doesn't return until the dialog closes.
const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new testing::HostApiEnvironment);

// The value is too large for a positive int32, hence the cast; it becomes the negative number that
// hresult() returns.
constexpr std::int32_t kInvalidArgument = static_cast<std::int32_t>(0x80070057);

// The order counts: NewFieldsKeepTheConditions replaces the field at index 2, which must stay Qty.
QList<Field> OrderFields()
{
    return {
        {QStringLiteral("Country"), FieldType::String, 20, {QStringLiteral("USA"), QStringLiteral("CAN")}},
        {QStringLiteral("Amount"), FieldType::Currency, 8, {100, 250.5}},
        {QStringLiteral("Qty"), FieldType::Int16s, 2, {1, 2, 3}},
        {QStringLiteral("OrderDate"), FieldType::Date, 4, {QDate(2004, 1, 31)}},
    };
}

Condition C(const char* field, Operation operation, QList<QVariant> values)
{
    return Condition(QString::fromLatin1(field), operation, std::move(values));
}

TEST(Selection, KeepsItsFieldsAndConditionsInTheControl)
{
    Selection selection;
    selection.setFields(OrderFields());
    const QList<Condition> conditions = {
        C("Country", Operation::Equal, {QStringLiteral("USA")}), C("Amount", Operation::InRange, {100, 250.5}),
        C("Qty", Operation::NotOneOf, {1, 2, 3}), C("OrderDate", Operation::GreaterThan, {QDate(2004, 1, 31)})};
    selection.setConditions(conditions);

    EXPECT_EQ(selection.fields(), OrderFields());
    EXPECT_EQ(selection.conditions(), conditions);
    // Values come back as texts whatever type went in: 100 and 250.5 return as "100" and "250.5".
    // The comparison of whole conditions doesn't show this, because it goes by the texts.
    EXPECT_EQ(selection.conditions()[1].values, QList<QVariant>({QStringLiteral("100"), QStringLiteral("250.5")}));
    // The field's type shapes each literal. The currency values get six decimals here although the
    // condition keeps "100", the Int16s list stays plain, and the date is wrapped in DATE ( ).
    EXPECT_EQ(selection.formula(), QStringLiteral("{Country} = \"USA\" AND {Amount} IN 100.000000 TO 250.500000 AND "
                                                  "NOT ( {Qty} IN  [ 1,2,3 ]  ) AND {OrderDate} > DATE (2004, 1, 31)"));
    EXPECT_EQ(selection.formulaWithoutBraces(),
              QStringLiteral("Country = \"USA\" AND Amount IN 100.000000 TO 250.500000 AND "
                             "NOT ( Qty IN  [ 1,2,3 ]  ) AND OrderDate > DATE (2004, 1, 31)"));
}

TEST(Selection, NewSelectionIsEmpty)
{
    Selection selection;
    EXPECT_TRUE(selection.fields().isEmpty());
    EXPECT_TRUE(selection.conditions().isEmpty());
    EXPECT_EQ(selection.formula(), QString());
    EXPECT_NE(selection.language().localeId, 0u);
}

// Expects the call to throw Error with the invalid argument code and a message containing the
// given part. A call that returns is a failure, and an exception of another type leaves this
// function and fails the test.
void ExpectRefused(const std::function<void()>& call, const char* part)
{
    try {
        call();
        ADD_FAILURE() << "not refused";
    } catch (const Error& error) {
        EXPECT_EQ(error.hresult(), kInvalidArgument);
        EXPECT_TRUE(error.message().contains(QLatin1String(part))) << error.message().toStdString();
    }
}

// Sets a good state first, tries one refused call after another, and compares the state only at
// the end, so a change left behind by one of them shows up there.
TEST(Selection, RefusesWhatItCannotPassOnAndChangesNothing)
{
    Selection selection;
    selection.setFields(OrderFields());
    const QList<Condition> before = {C("Country", Operation::Equal, {QStringLiteral("USA")})};
    selection.setConditions(before);

    ExpectRefused([&] { selection.setConditions({C("Region", Operation::Equal, {1})}); }, "\"Region\"");
    // An invalid QVariant has no value text. The message counts values from 0.
    ExpectRefused([&] { selection.setConditions({C("Qty", Operation::Equal, {QVariant()})}); }, "Value 0");
    // The new list lacks Country, which the condition in force still names, so the fields can't be
    // replaced.
    ExpectRefused([&] { selection.setFields({{QStringLiteral("Amount"), FieldType::Currency, 8}}); }, "\"Country\"");
    struct BadField {
        Field field;
        const char* part;
    };
    // The part is either the quoted name of the field or the index of the value at fault: "abc"
    // follows a good 1 and is value 1. The first two cases miss the range of their type, as 300 is
    // above 127 and -1 is below 0.
    const BadField badFields[] = {
        {{QStringLiteral("Qty"), FieldType::Int8s, 1, {300}}, "\"Qty\""},
        {{QStringLiteral("Qty"), FieldType::Int8u, 1, {-1}}, "value 0"},
        {{QStringLiteral("Amount"), FieldType::Number, 8, {1, QStringLiteral("abc")}}, "value 1"},
        {{QStringLiteral("Paid"), FieldType::Boolean, 1, {true}}, "\"Paid\""},
        {{QStringLiteral("OrderDate"), FieldType::Date, 4, {QDate(50, 1, 1)}}, "\"OrderDate\""},
        {{QStringLiteral("Country"), FieldType::String, 4, {7}}, "\"Country\""},
    };
    for (const BadField& bad : badFields) {
        QList<Field> fields = OrderFields();
        // The bad field comes after four good ones, so the final checks also show that the good
        // ones before it were not taken over alone.
        fields.append(bad.field);
        ExpectRefused([&] { selection.setFields(fields); }, bad.part);
    }
    EXPECT_EQ(selection.fields(), OrderFields());
    EXPECT_EQ(selection.conditions(), before);
    EXPECT_EQ(selection.formula(), QStringLiteral("{Country} = \"USA\""));
}

TEST(Selection, NewFieldsKeepTheConditions)
{
    Selection selection;
    selection.setFields(OrderFields());
    selection.setConditions({C("Qty", Operation::LessThan, {5})});
    QList<Field> fields = OrderFields();
    // Only the type of Qty changes. The condition keeps its value text 5, and the formula writes
    // it by the new type, so it is now quoted.
    fields[2] = Field(QStringLiteral("Qty"), FieldType::String, 2, {QStringLiteral("1")});
    selection.setFields(fields);
    EXPECT_EQ(selection.conditions(), QList<Condition>({C("Qty", Operation::LessThan, {5})}));
    EXPECT_EQ(selection.formula(), QStringLiteral("{Qty} < \"5\""));
}

// Runs what to do once the dialog is up, from the dialog's own event loop.
void WhenTheDialogIsUp(const std::function<void(QDialog&)>& what)
{
    // Call this before exec: the timer ticks only once an event loop runs, and that is the
    // dialog's own. The callback is copied into the lambda because this function returns long
    // before the first tick.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, what] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        // Stopped before the callback runs, since simulated input can process events and a further
        // tick would start the callback a second time. Deletion is only scheduled, so the timer
        // and the lambda it holds outlast the call.
        poll->stop();
        poll->deleteLater();
        what(*dialog);
    });
    poll->start();
}

template <class Widget>
Widget* Control(QDialog& dialog, int id)
{
    // Controls are found by object name, "id" and the number, so 4107 is id4107. The result is
    // null if no child of that widget type has the name.
    return dialog.findChild<Widget*>(QStringLiteral("id%1").arg(id));
}

TEST(SelectionExec, IsTransientForTheParentAndGivesTheEditedConditions)
{
    QWidget host;
    host.setWindowTitle(QStringLiteral("Report"));
    host.resize(400, 300);
    // The host needs a native window before the dialog opens; without one its windowHandle() is
    // null and the transient check would have nothing to compare with.
    host.show();
    Selection selection;
    selection.setFields(OrderFields());
    selection.setConditions({C("Country", Operation::Equal, {QStringLiteral("USA")})});

    QWidget* parent = nullptr;
    bool transient = false;
    WhenTheDialogIsUp([&](QDialog& dialog) {
        parent = dialog.parentWidget();
        transient = dialog.windowHandle() != nullptr && dialog.windowHandle()->transientParent() == host.windowHandle();
        auto* value = Control<QComboBox>(dialog, 4107);
        ASSERT_NE(value, nullptr);
        // Typing then replaces USA instead of adding to it.
        value->lineEdit()->selectAll();
        QTest::keyClicks(value->lineEdit(), QStringLiteral("CAN"));
        // Button 1 accepts the dialog, which makes exec return true; the Cancel test clicks button
        // 2.
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    EXPECT_TRUE(selection.exec(&host));
    EXPECT_EQ(parent, &host);
    EXPECT_TRUE(transient);
    EXPECT_EQ(selection.conditions(), QList<Condition>({C("Country", Operation::Equal, {QStringLiteral("CAN")})}));
    EXPECT_EQ(selection.formula(), QStringLiteral("{Country} = \"CAN\""));
}

TEST(SelectionExec, RefusesChangesWhileItRunsAndCancelKeepsTheConditions)
{
    Selection selection;
    selection.setFields(OrderFields());
    selection.setConditions({C("Qty", Operation::GreaterThan, {2})});
    // Tells a callback that never ran, which leaves this empty, from a dialog seen with a null
    // parent, which is what exec without an argument must give.
    std::optional<QWidget*> parent;
    bool refusedWhileShown = false;
    WhenTheDialogIsUp([&](QDialog& dialog) {
        parent = dialog.parentWidget();
        // Caught inside the callback, as an exception must not travel through Qt's event loop.
        try {
            selection.setConditions({});
        } catch (const Error& error) {
            refusedWhileShown = !error.message().isEmpty();
        }
        auto* value = Control<QComboBox>(dialog, 4107);
        ASSERT_NE(value, nullptr);
        // A real edit is made before Cancel, so the unchanged 2 at the end shows that the edit was
        // dropped.
        QTest::keyClicks(value->lineEdit(), QStringLiteral("9"));
        QTest::mouseClick(Control<QPushButton>(dialog, 2), Qt::LeftButton);
    });
    EXPECT_FALSE(selection.exec());
    EXPECT_TRUE(refusedWhileShown);
    EXPECT_EQ(parent, std::optional<QWidget*>(nullptr));
    EXPECT_EQ(selection.conditions(), QList<Condition>({C("Qty", Operation::GreaterThan, {2})}));
}

}  // namespace
}  // namespace movrel
