// While Show runs, the host cannot change what the dialog works on: the
// control's, the field objects' and the range objects' changing calls fail,
// on both paths, and reading calls still work. The dialog's own way in (the
// control's AppendNewRange, DestroyRange and Ranges) keeps working.
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "automation/CVQuarrinCtrl.h"
#include "automation/ControlErrors.h"
#include "automation/DialogRunner.h"
#include "automation/tests/AutomationTestSupport.h"
#include "platform/com/AutomationError.h"

namespace movrel::testing {
namespace {

using com::ComPtr;
using com::OwnedBstr;
using com::OwnedVariant;

// These tests check, early and late bound, which host calls get through while a dialog runs. Two
// tables, ChangingCalls and ReadingCalls, describe calls as data; Make replays an entry against
// the fixture's control, field or range object on the path under test. A ScopedDialogRunner
// callback takes the dialog's place, so whatever it does happens inside Show; the runner has to be
// in place before Show is called. Snapshots read before, during and after the run show whether a
// refused call left a trace. The last test replays the changing table once Show is over, to see
// that the refusal ends with the dialog.
enum class Target { Control, Field, Range };

struct HostCall {
    Target target;
    std::u16string member;
    Kind kind;
    // A factory instead of a ready vector: the tables are static and replayed many times, while
    // Call takes its arguments by value, so each replay builds fresh variants.
    std::function<std::vector<OwnedVariant>()> args;
};

std::vector<OwnedVariant> NoArgs()
{
    return {};
}
std::function<std::vector<OwnedVariant>()> Text(std::u16string text)
{
    // Captured by value, because the lambda is kept in a static table and outlives this call's
    // parameter.
    return [text] { return Args(OwnedVariant::String(text)); };
}
std::function<std::vector<OwnedVariant>()> Number(LONG value)
{
    return [value] { return Args(OwnedVariant::Int32(value)); };
}
std::function<std::vector<OwnedVariant>()> Flag(bool value)
{
    return [value] { return Args(OwnedVariant::Bool(value)); };
}

// Every call that changes the lists or their records, in an order in which
// each succeeds once the dialog has closed (the control's last, since they
// empty the lists).
const std::vector<HostCall>& ChangingCalls()
{
    // The order carries dependencies: the field is renamed to Region before SetRangeFieldByName
    // looks that name up, and RemoveValue(0) comes after AddValue. Show is itself an entry, so a
    // test that expects these calls to succeed needs a dialog runner installed.
    static const std::vector<HostCall> calls = {
        {Target::Field, u"fieldName", Kind::Put, Text(u"Region")},
        {Target::Field, u"fieldType", Kind::Put, Number(vqStringField)},
        {Target::Field, u"nBytesInField", Kind::Put, Number(30)},
        {Target::Field, u"AddValue", Kind::Method, Text(u"MEX")},
        {Target::Range, u"Operation", Kind::Put, Number(vqSelectOneOf)},
        {Target::Range, u"SelectWithinRange", Kind::Put, Flag(true)},
        {Target::Range, u"Inclusive", Kind::Put, Flag(true)},
        {Target::Range, u"AddValue", Kind::Method, Text(u"CAN")},
        {Target::Range, u"RemoveValue", Kind::Method, Number(0)},
        {Target::Range, u"SetRangeFieldByName", Kind::Method, Text(u"Region")},
        {Target::Control, u"AddField", Kind::Method, NoArgs},
        {Target::Control, u"AddRange", Kind::Method, NoArgs},
        {Target::Control, u"Show", Kind::Method, NoArgs},
        {Target::Control, u"ClearRanges", Kind::Method, NoArgs},
        {Target::Control, u"ClearFields", Kind::Method, NoArgs},
    };
    return calls;
}

const std::vector<HostCall>& ReadingCalls()
{
    // Index 0 is valid throughout because SetUp leaves one field with one value and one range with
    // one value. A new entry with another index needs SetUp extended to match.
    static const std::vector<HostCall> calls = {
        {Target::Control, u"GetSelectionString", Kind::Method, Flag(false)},
        {Target::Control, u"GetFieldCount", Kind::Method, NoArgs},
        {Target::Control, u"GetField", Kind::Method, Number(0)},
        {Target::Control, u"GetRangeCount", Kind::Method, NoArgs},
        {Target::Control, u"GetRange", Kind::Method, Number(0)},
        {Target::Field, u"fieldName", Kind::Get, NoArgs},
        {Target::Field, u"fieldType", Kind::Get, NoArgs},
        {Target::Field, u"nBytesInField", Kind::Get, NoArgs},
        {Target::Field, u"GetValueCount", Kind::Method, NoArgs},
        {Target::Field, u"GetValue", Kind::Method, Number(0)},
        {Target::Range, u"Operation", Kind::Get, NoArgs},
        {Target::Range, u"SelectWithinRange", Kind::Get, NoArgs},
        {Target::Range, u"Inclusive", Kind::Get, NoArgs},
        {Target::Range, u"RangeField", Kind::Get, NoArgs},
        {Target::Range, u"GetValueCount", Kind::Method, NoArgs},
        {Target::Range, u"GetValue", Kind::Method, Number(0)},
        {Target::Range, u"GetRangeFieldName", Kind::Method, NoArgs},
    };
    return calls;
}

// Names the call in failure messages, for example "fieldName put". The suffix array is indexed by
// the value of Kind, so it has to stay in the order Method, Get, Put. Copying char16_t units into
// a std::string works for the ASCII member names used here.
std::string Label(const HostCall& call)
{
    const char* kinds[] = {"", " get", " put"};
    return std::string(call.member.begin(), call.member.end()) + kinds[static_cast<int>(call.kind)];
}

// What the host can read of the control, to see that refused calls changed
// nothing.
struct Snapshot {
    std::u16string formula;
    LONG fields = 0;
    LONG ranges = 0;
    std::u16string fieldName;
    LONG fieldType = 0;
    LONG fieldSize = 0;
    LONG browseValues = 0;
    LONG operation = 0;
    VARIANT_BOOL selectWithinRange = 0;
    VARIANT_BOOL inclusive = 0;
    LONG rangeValues = 0;

    // Compares member by member, so a member added to Snapshot has to be added here as well, or a
    // change in it would go unnoticed.
    bool operator==(const Snapshot& o) const
    {
        return formula == o.formula && fields == o.fields && ranges == o.ranges && fieldName == o.fieldName &&
               fieldType == o.fieldType && fieldSize == o.fieldSize && browseValues == o.browseValues &&
               operation == o.operation && selectWithinRange == o.selectWithinRange && inclusive == o.inclusive &&
               rangeValues == o.rangeValues;
    }
};

// The test parameter is the call path, so each TEST_P body runs once early bound and once late
// bound with the same expectations.
class ChangesDuringShow : public ::testing::TestWithParam<CallPath> {
protected:
    // Builds one field, Country, with the browse value USA, and one range on it that selects
    // values equal to USA, which reads as {Country} = "USA". The field needs its name before
    // SetRangeFieldByName can find it. Everything is created anew, so a test may call this again
    // to start over.
    void SetUp() override
    {
        UseRecordingLocaleLibrary();
        control = NewControl();
        ASSERT_EQ(control->AddField(), S_OK);
        field = FieldAt(control.Get(), 0);
        ASSERT_EQ(field->put_fieldName(OwnedBstr::Copy(u"Country").Get()), S_OK);
        ASSERT_EQ(field->put_fieldType(vqStringField), S_OK);
        ASSERT_EQ(field->put_nBytesInField(20), S_OK);
        LONG index = -1;
        ASSERT_EQ(field->AddValue(OwnedVariant::String(u"USA").Get(), &index), S_OK);
        ASSERT_EQ(control->AddRange(), S_OK);
        range = RangeAt(control.Get(), 0);
        ComPtr<IDualIDBFieldDef> chosen;
        ASSERT_EQ(range->SetRangeFieldByName(OwnedBstr::Copy(u"Country").Get(), chosen.Put()), S_OK);
        ASSERT_EQ(range->put_Operation(vqSelectEqual), S_OK);
        ASSERT_EQ(range->AddValue(OwnedVariant::String(u"USA").Get(), &index), S_OK);
    }
    CallPath path() const { return GetParam(); }

    // Returns a borrowed pointer; the fixture's ComPtr members hold the references, so the result
    // is good only while they keep their objects.
    IUnknown* ObjectFor(Target target) const
    {
        switch (target) {
        case Target::Control:
            return control.Get();
        case Target::Field:
            return field.Get();
        case Target::Range:
            return range.Get();
        }
        return nullptr;
    }
    Outcome Make(const HostCall& call)
    {
        return Call(path(), ObjectFor(call.target), call.member, call.kind, call.args());
    }
    Outcome Show() { return Method(path(), control.Get(), u"Show"); }

    // Reads through the dual interfaces whichever path is under test, so a snapshot taken on one
    // path means the same as on the other.
    Snapshot Read() const
    {
        Snapshot s;
        OwnedBstr text;
        control->GetSelectionString(0, text.Put());
        s.formula = text.ToU16String();
        control->GetFieldCount(&s.fields);
        control->GetRangeCount(&s.ranges);
        field->get_fieldName(text.Put());
        s.fieldName = text.ToU16String();
        // The getters write through enum pointers, so a typed local receives the value before it
        // is stored as a LONG. The same goes for the operation below.
        VQFieldValueType type = vqUnknownField;
        field->get_fieldType(&type);
        s.fieldType = type;
        field->get_nBytesInField(&s.fieldSize);
        field->GetValueCount(&s.browseValues);
        VQSelectionOperation operation = vqSelectAnyChange;
        range->get_Operation(&operation);
        s.operation = operation;
        range->get_SelectWithinRange(&s.selectWithinRange);
        range->get_Inclusive(&s.inclusive);
        range->GetValueCount(&s.rangeValues);
        return s;
    }

    // Expects the call refused as a change under the running dialog.
    void ExpectRefused(const Outcome& outcome, const HostCall& call)
    {
        EXPECT_EQ(outcome.error, kDialogRunning) << Label(call);
        // Late bound, Invoke itself returns DISP_E_EXCEPTION and the real code travels in the
        // EXCEPINFO, so hr depends on the path while error above does not.
        EXPECT_EQ(outcome.hr, path() == CallPath::Early ? kDialogRunning : DISP_E_EXCEPTION) << Label(call);
        // A Show inside a running Show has its own message; the other changing calls share one.
        EXPECT_EQ(outcome.description, call.member == u"Show" ? kDialogRunningAlreadyText : kDialogRunningText)
            << Label(call);
        EXPECT_EQ(outcome.source, u"libmovrel") << Label(call);
        // An EXCEPINFO has no place for an interface identifier, so only the early bound path can
        // check which dual interface reported the error.
        if (path() == CallPath::Early) {
            const GUID expected = call.target == Target::Control ? IID_IDualVQuarrin
                                  : call.target == Target::Field ? IID_IDualIDBFieldDef
                                                                 : IID_IDualIDBFieldRange;
            EXPECT_EQ(outcome.errorInterface, expected) << Label(call);
        }
    }

    ComPtr<IDualVQuarrin> control;
    ComPtr<IDualIDBFieldDef> field;
    ComPtr<IDualIDBFieldRange> range;
};

TEST_P(ChangesDuringShow, ChangingCallsFailAndChangeNothingWhileTheDialogRuns)
{
    const Snapshot before = Read();
    int runs = 0;
    ScopedDialogRunner runner([&](CVQuarrinCtrl&, const std::optional<std::u16string>&) {
        // The table contains Show, so if the nested call ran a dialog it would enter this callback
        // again and runs would end at 2 instead of 1.
        ++runs;
        for (const HostCall& call : ChangingCalls())
            ExpectRefused(Make(call), call);
        // Compared while the dialog is still open, and again after Show, so a change applied at
        // once and one put off until closing would both be noticed.
        EXPECT_EQ(Read(), before);
        return true;
    });
    const Outcome shown = Show();
    ASSERT_EQ(shown.hr, S_OK);
    EXPECT_NE(shown.Long(), 0) << "the refusals inside do not fail the dialog's own result";
    EXPECT_EQ(runs, 1) << "the second Show did not run a dialog";
    EXPECT_EQ(Read(), before);
}

TEST_P(ChangesDuringShow, ObjectsObtainedWhileTheDialogRunsAreRefusedToo)
{
    ScopedDialogRunner runner([&](CVQuarrinCtrl&, const std::optional<std::u16string>&) {
        // Reading calls hand out new objects; what they show cannot be changed either.
        const Outcome newField = Method(path(), control.Get(), u"GetField", Args(OwnedVariant::Int32(0)));
        const Outcome newRange = Method(path(), control.Get(), u"GetRange", Args(OwnedVariant::Int32(0)));
        // Reaches the field by a second route, through the range, so that both ways of obtaining a
        // field object are tried.
        const Outcome rangeField = Get(path(), newRange.Object(), u"RangeField");
        for (IUnknown* object : {newField.Object(), rangeField.Object()}) {
            // Only supplies the label and the expected error interface to ExpectRefused; the call
            // itself is the Put on the next line, since Make would address the fixture's own
            // objects instead of the new ones.
            const HostCall rename{Target::Field, u"fieldName", Kind::Put, Text(u"Region")};
            ExpectRefused(Put(path(), object, u"fieldName", OwnedVariant::String(u"Region")), rename);
        }
        const HostCall operation{Target::Range, u"Operation", Kind::Put, Number(vqSelectOneOf)};
        ExpectRefused(Put(path(), newRange.Object(), u"Operation", OwnedVariant::Int32(vqSelectOneOf)), operation);
        return false;
    });
    ASSERT_EQ(Show().hr, S_OK);
    // Read goes through the fixture's objects, not those handed out during Show, and finds the
    // name and operation that SetUp gave them.
    EXPECT_EQ(Read().fieldName, u"Country");
    EXPECT_EQ(Read().operation, vqSelectEqual);
}

TEST_P(ChangesDuringShow, ReadingCallsWorkWhileTheDialogRuns)
{
    ScopedDialogRunner runner([&](CVQuarrinCtrl&, const std::optional<std::u16string>&) {
        for (const HostCall& call : ReadingCalls()) {
            const Outcome outcome = Make(call);
            EXPECT_EQ(outcome.hr, S_OK) << Label(call);
            EXPECT_EQ(outcome.error, S_OK) << Label(call);
        }
        // A success code alone would not show that the right data came back, so one value from
        // each of the three objects is compared with what SetUp stored.
        EXPECT_EQ(Get(path(), field.Get(), u"fieldName").Text(), u"Country");
        EXPECT_EQ(Method(path(), range.Get(), u"GetValue", Args(OwnedVariant::Int32(0))).Text(), u"USA");
        EXPECT_EQ(Method(path(), control.Get(), u"GetSelectionString", Args(OwnedVariant::Bool(false))).Text(),
                  u"{Country} = \"USA\"");
        return true;
    });
    ASSERT_EQ(Show().hr, S_OK);
}

TEST_P(ChangesDuringShow, TheDialogItselfStillEditsTheRanges)
{
    // The callback receives the control's C++ object and edits it directly, without passing
    // through the host's interfaces that refuse changes.
    ScopedDialogRunner runner([&](CVQuarrinCtrl& edited, const std::optional<std::u16string>&) {
        // The new range goes to the end of the list, so index 0 below is still the range from
        // SetUp, the one the fixture's range object shows.
        FieldRange* added = edited.AppendNewRange();
        added->SetField(edited.Fields().FieldAt(0));
        added->SetOperation(OperationFromPublic(vqSelectEqual));
        added->AddValue(u"CAN");
        edited.Ranges().GetAt(0)->SetOperation(OperationFromPublic(vqSelectNotEqual));
        // The host sees the dialog's edits at once.
        EXPECT_EQ(Method(path(), control.Get(), u"GetRangeCount").Long(), 2);
        EXPECT_EQ(Get(path(), range.Get(), u"Operation").Long(), vqSelectNotEqual);
        // Removes the first range, Country not equal to USA, and leaves the appended one, Country
        // equal to CAN. That is why the count falls from 2 to 1 and the formula after Show names
        // only CAN.
        edited.DestroyRange(edited.Ranges().GetAt(0));
        EXPECT_EQ(Method(path(), control.Get(), u"GetRangeCount").Long(), 1);
        return true;
    });
    ASSERT_EQ(Show().hr, S_OK);
    EXPECT_EQ(Method(path(), control.Get(), u"GetSelectionString", Args(OwnedVariant::Bool(false))).Text(),
              u"{Country} = \"CAN\"");
    // The host's object outlives the record it showed; it reports an error of its own instead of
    // reading a deleted record.
    EXPECT_EQ(Get(path(), range.Get(), u"Operation").error, kObjectNoLongerValid) << "its range was deleted";
}

TEST_P(ChangesDuringShow, EverythingWorksAgainAfterShowReturns)
{
    // One way for the dialog to end: run either returns the dialog's answer or throws, and
    // showError is the error the host should then get from Show.
    struct Ending {
        const char* name;
        std::function<bool()> run;
        HRESULT showError;
    };
    // Cancelling is not an error, so it expects S_OK just as OK does. The throwing lambdas state
    // their bool return type because it would otherwise be deduced as void, which
    // std::function<bool()> does not accept.
    const Ending endings[] = {
        {"OK", [] { return true; }, S_OK},
        {"Cancel", [] { return false; }, S_OK},
        {"out of memory", []() -> bool { throw std::bad_alloc(); }, E_OUTOFMEMORY},
        {"automation error", []() -> bool { throw com::AutomationError(E_ABORT, u"gone"); }, E_ABORT},
    };
    for (const Ending& ending : endings) {
        // Each pass ends by emptying the lists, so the next ending needs a fresh control, field
        // and range.
        SetUp();
        {
            // The inner scope removes this runner before the second one is installed.
            ScopedDialogRunner runner(
                [&](CVQuarrinCtrl&, const std::optional<std::u16string>&) { return ending.run(); });
            EXPECT_EQ(Show().error, ending.showError) << ending.name;
        }
        bool ranAgain = false;
        // Serves the Show entry of the table. ranAgain proves that this Show really reached a
        // dialog and did not merely return success.
        ScopedDialogRunner runner([&](CVQuarrinCtrl&, const std::optional<std::u16string>&) {
            ranAgain = true;
            return false;
        });
        // The same entries that were refused during Show now have to succeed, even after an ending
        // by exception, so the running state must be cleared on that way out too.
        for (const HostCall& call : ChangingCalls()) {
            const Outcome outcome = Make(call);
            EXPECT_EQ(outcome.hr, S_OK) << ending.name << ": " << Label(call);
            EXPECT_EQ(outcome.error, S_OK) << ending.name << ": " << Label(call);
        }
        EXPECT_TRUE(ranAgain) << ending.name;
        // ClearFields is the table's last entry, so a count of 0 shows that the calls took effect.
        EXPECT_EQ(Method(path(), control.Get(), u"GetFieldCount").Long(), 0) << ending.name;
    }
}

// The name generator prints the parameter through its stream operator, so the tests end in /Early
// and /Late.
INSTANTIATE_TEST_SUITE_P(BothPaths, ChangesDuringShow, ::testing::Values(CallPath::Early, CallPath::Late),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace movrel::testing
