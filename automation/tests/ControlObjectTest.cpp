// The control's members, each on both paths (vtable and Invoke).
#include <gtest/gtest.h>

#include "automation/ControlErrors.h"
#include "automation/DialogRunner.h"
#include "automation/AutomationTesting.h"
#include "automation/ControlFactory.h"
#include "automation/tests/AutomationTestSupport.h"
#include "automation/CVQuarrinCtrl.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ComTesting.h"

namespace movrel::testing {
namespace {

using com::ComPtr;
using com::OwnedVariant;

// Parameterised by CallPath, so a test body runs once early bound and once late bound with the
// same expectations. gtest builds a new fixture for each run, so counts and indexes start from an
// empty control.
class ControlObject : public ::testing::TestWithParam<CallPath> {
protected:
    void SetUp() override
    {
        // Comes before NewControl because constructing a control already calls into the locale
        // library, as the construction test in ControlSiteTest shows by counting those calls.
        UseRecordingLocaleLibrary();
        control = NewControl();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use control
        // without checking it again.
        ASSERT_TRUE(control);
    }
    CallPath path() const { return GetParam(); }
    // Sends the call down the path of the current run. Tests therefore mention path() only where
    // the two paths are expected to answer differently.
    Outcome Do(std::u16string_view member, std::vector<OwnedVariant> args = {})
    {
        return Method(path(), control.Get(), member, std::move(args));
    }
    // Adds a field named name of a public type, and a range on it with one value.
    void AddFieldAndRange(std::u16string_view name, LONG type, LONG operation, std::u16string_view value)
    {
        // The set-up goes straight through the vtable on both paths; the member under test is the
        // one that goes through Do.
        ASSERT_EQ(control->AddField(), S_OK);
        LONG count = 0;
        control->GetFieldCount(&count);
        // The new record is the last one: with one field already present, count reads 2 here and
        // the index is 1.
        ComPtr<IDualIDBFieldDef> field = FieldAt(control.Get(), count - 1);
        com::OwnedBstr text = com::OwnedBstr::Copy(name);
        field->put_fieldName(text.Get());
        field->put_fieldType(static_cast<VQFieldValueType>(type));
        ASSERT_EQ(control->AddRange(), S_OK);
        control->GetRangeCount(&count);
        ComPtr<IDualIDBFieldRange> range = RangeAt(control.Get(), count - 1);
        ComPtr<IDualIDBFieldDef> chosen;
        // The range finds its field by name, so the field must already carry the name. The field
        // object handed back in chosen is not needed and is released on return.
        ASSERT_EQ(range->SetRangeFieldByName(text.Get(), chosen.Put()), S_OK);
        range->put_Operation(static_cast<VQSelectionOperation>(operation));
        LONG index = -1;
        // The value is passed as text even for numeric fields: for Qty the text "5" ends up in the
        // selection string as a bare 5, without quotes.
        range->AddValue(OwnedVariant::String(value).Get(), &index);
    }

    ComPtr<IDualVQuarrin> control;
};

TEST_P(ControlObject, NewControlIsEmpty)
{
    EXPECT_EQ(Do(u"GetFieldCount").Long(), 0);
    EXPECT_EQ(Do(u"GetRangeCount").Long(), 0);
    EXPECT_EQ(Do(u"GetSelectionString", Args(OwnedVariant::Bool(false))).Text(), u"");
    EXPECT_EQ(Do(u"GetSelectionString", Args(OwnedVariant::Bool(true))).Text(), u"");
}

// Two fields against one range, so a counter that looked at the wrong list would give itself away.
TEST_P(ControlObject, AddFieldAndAddRangeGrowTheLists)
{
    EXPECT_EQ(Do(u"AddField").hr, S_OK);
    EXPECT_EQ(Do(u"AddField").hr, S_OK);
    EXPECT_EQ(Do(u"AddRange").hr, S_OK);
    EXPECT_EQ(Do(u"GetFieldCount").Long(), 2);
    EXPECT_EQ(Do(u"GetRangeCount").Long(), 1);
}

TEST_P(ControlObject, GetFieldShowsTheRecordAtIndex)
{
    Do(u"AddField");
    Do(u"AddField");
    // With two records, index 1 is the last valid one.
    Outcome second = Do(u"GetField", Args(OwnedVariant::Int32(1)));
    ASSERT_EQ(second.hr, S_OK);
    ASSERT_NE(second.Object(), nullptr);
    EXPECT_EQ(Get(path(), second.Object(), u"fieldName").Text(), u"");
    EXPECT_EQ(Get(path(), second.Object(), u"fieldType").Long(), vqUnknownField);
    EXPECT_EQ(Get(path(), second.Object(), u"nBytesInField").Long(), 0);
}

TEST_P(ControlObject, EachGetFieldMakesANewObjectOnTheSameRecord)
{
    Do(u"AddField");
    Outcome first = Do(u"GetField", Args(OwnedVariant::Int32(0)));
    Outcome second = Do(u"GetField", Args(OwnedVariant::Int32(0)));
    ASSERT_NE(first.Object(), nullptr);
    // Different pointers show that no cached object is handed out. The name written through the
    // first and read through the second shows that neither object works on a private copy.
    EXPECT_NE(first.Object(), second.Object());
    ASSERT_EQ(Put(path(), first.Object(), u"fieldName", OwnedVariant::String(u"Country")).hr, S_OK);
    EXPECT_EQ(Get(path(), second.Object(), u"fieldName").Text(), u"Country");
}

TEST_P(ControlObject, IndexOutsideTheListGivesNoObject)
{
    Do(u"AddField");
    Do(u"AddRange");
    // With one entry in each list only index 0 is valid: -1 lies just below it, 1 equals the
    // count, and 1000 is far outside.
    for (LONG index : {-1, 1, 1000}) {
        Outcome field = Do(u"GetField", Args(OwnedVariant::Int32(index)));
        Outcome range = Do(u"GetRange", Args(OwnedVariant::Int32(index)));
        EXPECT_EQ(field.Object(), nullptr);
        EXPECT_EQ(range.Object(), nullptr);
        // Early bound the missing object is E_FAIL; late bound it is Nothing.
        const HRESULT expected = path() == CallPath::Early ? E_FAIL : S_OK;
        EXPECT_EQ(field.hr, expected) << index;
        EXPECT_EQ(range.hr, expected) << index;
    }
}

TEST_P(ControlObject, SelectionStringFollowsTheFormatFlag)
{
    AddFieldAndRange(u"Country", vqStringField, vqSelectEqual, u"USA");
    AddFieldAndRange(u"Qty", vqInt32sField, vqSelectGreaterThan, u"5");
    // With false the field names stand in braces, with true they stand bare. In both formats text
    // values are quoted, numbers are not, and the ranges are joined by AND in the order they were
    // added.
    EXPECT_EQ(Do(u"GetSelectionString", Args(OwnedVariant::Bool(false))).Text(), u"{Country} = \"USA\" AND {Qty} > 5");
    EXPECT_EQ(Do(u"GetSelectionString", Args(OwnedVariant::Bool(true))).Text(), u"Country = \"USA\" AND Qty > 5");
}

TEST_P(ControlObject, UnfilledRangeAddsNothingToTheSelection)
{
    // This range has neither a field nor a value, so it must leave no trace, not even a joining
    // operator.
    Do(u"AddRange");
    EXPECT_EQ(Do(u"GetSelectionString", Args(OwnedVariant::Bool(false))).Text(), u"");
}

TEST_P(ControlObject, ClearRangesEmptiesTheRangeList)
{
    AddFieldAndRange(u"Country", vqStringField, vqSelectEqual, u"USA");
    EXPECT_EQ(Do(u"ClearRanges").hr, S_OK);
    EXPECT_EQ(Do(u"GetRangeCount").Long(), 0);
    // Clearing goes one way: the fields survive the loss of the ranges that used them.
    EXPECT_EQ(Do(u"GetFieldCount").Long(), 1);
    EXPECT_EQ(Do(u"GetSelectionString", Args(OwnedVariant::Bool(false))).Text(), u"");
}

TEST_P(ControlObject, ClearFieldsDetachesTheRanges)
{
    AddFieldAndRange(u"Country", vqStringField, vqSelectEqual, u"USA");
    EXPECT_EQ(Do(u"ClearFields").hr, S_OK);
    EXPECT_EQ(Do(u"GetFieldCount").Long(), 0);
    EXPECT_EQ(Do(u"GetRangeCount").Long(), 1);
    // The range stays, without its field: it no longer constrains anything.
    EXPECT_EQ(Do(u"GetSelectionString", Args(OwnedVariant::Bool(false))).Text(), u"");
    Outcome range = Do(u"GetRange", Args(OwnedVariant::Int32(0)));
    EXPECT_EQ(Method(path(), range.Object(), u"GetRangeFieldName").Text(), u"");
    // The range loses its field but not its values: "USA" is still counted although the selection
    // string is empty.
    EXPECT_EQ(Method(path(), range.Object(), u"GetValueCount").Long(), 1);
}

TEST_P(ControlObject, ShowWithoutADialogIsNotImplemented)
{
    Outcome shown = Do(u"Show");
    EXPECT_EQ(shown.error, E_NOTIMPL);
    // Outcome keeps two codes. hr is what the call itself returned, which late bound is the
    // general DISP_E_EXCEPTION; error is the underlying failure and is the same on both paths.
    EXPECT_EQ(shown.hr, path() == CallPath::Early ? E_NOTIMPL : DISP_E_EXCEPTION);
    EXPECT_FALSE(shown.description.empty());
}

TEST_P(ControlObject, ShowReportsWhatTheDialogAnswered)
{
    int runs = 0;
    bool answer = true;
    // The lambda captures answer by reference, so changing the variable between the calls changes
    // what the second Show gets from the same runner.
    ScopedDialogRunner runner([&](CVQuarrinCtrl&, const std::optional<std::u16string>&) {
        ++runs;
        return answer;
    });
    Outcome accepted = Do(u"Show");
    ASSERT_EQ(accepted.hr, S_OK);
    // Any non-zero result counts as accepted; the test does not tie callers to one particular
    // value.
    EXPECT_NE(accepted.Long(), 0);
    answer = false;
    Outcome cancelled = Do(u"Show");
    // Cancelling is not an error. The call still succeeds with S_OK, so a caller has to look at
    // the result to tell the two answers apart.
    ASSERT_EQ(cancelled.hr, S_OK);
    EXPECT_EQ(cancelled.Long(), 0);
    EXPECT_EQ(runs, 2);
}

TEST_P(ControlObject, ShowHandsTheDialogTheControlAndItsRanges)
{
    AddFieldAndRange(u"Country", vqStringField, vqSelectEqual, u"USA");
    ScopedDialogRunner runner([](CVQuarrinCtrl& edited, const std::optional<std::u16string>&) {
        // What a user would do: change the operation and add a value.
        FieldRange* range = edited.Ranges().GetAt(0);
        // FieldRange takes the internal operation code, so the public constant has to be converted
        // first.
        range->SetOperation(OperationFromPublic(vqSelectOneOf));
        range->AddValue(u"CAN");
        return true;
    });
    ASSERT_EQ(Do(u"Show").hr, S_OK);
    // The dialog edited the control's own range, so "USA" from the set-up comes first and "CAN"
    // follows it. The comparison is exact, including the double space after IN and the space at
    // the end.
    EXPECT_EQ(Do(u"GetSelectionString", Args(OwnedVariant::Bool(false))).Text(), u"{Country} IN  [ \"USA\",\"CAN\" ] ");
}

TEST_P(ControlObject, SearchModeChoosesTheSearchCaption)
{
    // Overwritten by each Show, so the empty value after the last one shows that the caption was
    // taken away again.
    std::optional<std::u16string> seen;
    ScopedDialogRunner runner([&](CVQuarrinCtrl&, const std::optional<std::u16string>& caption) {
        seen = caption;
        // The answer does not matter here: a cancelled dialog still lets Show return S_OK.
        return false;
    });
    ASSERT_EQ(Do(u"Show").hr, S_OK);
    EXPECT_FALSE(seen.has_value());
    // SetSearchMode has no DISPID: it is reached through IQuarrinMode only.
    ComPtr<IQuarrinMode> mode;
    ASSERT_EQ(control->QueryInterface(IID_IQuarrinMode, mode.PutVoid()), S_OK);
    ASSERT_EQ(mode->SetSearchMode(5), S_OK);
    ASSERT_EQ(Do(u"Show").hr, S_OK);
    EXPECT_EQ(seen, std::optional<std::u16string>(u"Dorvane"));
    // Going back to 0 must undo the effect of the earlier mode, not just leave the caption as it
    // was.
    ASSERT_EQ(mode->SetSearchMode(0), S_OK);
    ASSERT_EQ(Do(u"Show").hr, S_OK);
    EXPECT_FALSE(seen.has_value());
}

TEST_P(ControlObject, FailureInsideTheDialogIsReported)
{
    ScopedDialogRunner runner(
        [](CVQuarrinCtrl&, const std::optional<std::u16string>&) -> bool { throw std::bad_alloc(); });
    // The C++ exception must not cross the COM boundary: Show turns std::bad_alloc into an error
    // code and a description. hr is not compared because it depends on the path.
    Outcome shown = Do(u"Show");
    EXPECT_EQ(shown.error, E_OUTOFMEMORY);
    EXPECT_EQ(shown.description, u"Out of memory.");
}

TEST_P(ControlObject, OutOfMemoryInGetSelectionString)
{
    AddFieldAndRange(u"Country", vqStringField, vqSelectEqual, u"USA");
    Outcome text;
    {
        // The failure is switched on for this one call only, since the set-up before it needs
        // strings of its own. text is declared outside the block so that it can be examined once
        // strings are available again.
        com::testing::ScopedBstrAllocationFailure noStrings;
        text = Do(u"GetSelectionString", Args(OwnedVariant::Bool(false)));
    }
    // With no string to be had, even the description may be missing.
    EXPECT_EQ(text.error, E_OUTOFMEMORY);
    if (path() == CallPath::Early) {
        // GUID_NULL means that no interface put its name to this error, unlike the failure to make
        // an object, which names IID_IDualVQuarrin.
        EXPECT_EQ(text.errorInterface, GUID_NULL);
    }
}

TEST_P(ControlObject, ObjectThatCannotBeMadeIsControlOutOfMemory)
{
    Do(u"AddField");
    Do(u"AddRange");
    Outcome field;
    Outcome range;
    {
        // Both lists hold a record at index 0, so the error can come only from making the object
        // and not from the index.
        ScopedViewCreationFailure noViews;
        field = Do(u"GetField", Args(OwnedVariant::Int32(0)));
        range = Do(u"GetRange", Args(OwnedVariant::Int32(0)));
    }
    // The code is CTL_E_OUTOFMEMORY here, not the E_OUTOFMEMORY of a failed string, although the
    // description reads the same as for other memory failures.
    EXPECT_EQ(field.error, CTL_E_OUTOFMEMORY);
    EXPECT_EQ(range.error, CTL_E_OUTOFMEMORY);
    EXPECT_EQ(field.description, u"Out of memory.");
    if (path() == CallPath::Early) {
        EXPECT_EQ(field.errorInterface, IID_IDualVQuarrin);
    }
}

TEST_P(ControlObject, ObjectsHandedOutCarryOneReferenceForTheCaller)
{
    Do(u"AddField");
    // Taken after AddField, so whatever the control and its record add to the count is part of the
    // baseline.
    const long before = LiveObjectCount();
    {
        Outcome field = Do(u"GetField", Args(OwnedVariant::Int32(0)));
        ASSERT_NE(field.Object(), nullptr);
        EXPECT_EQ(LiveObjectCount(), before + 1);
        // One AddRef/Release pair leaves it alive; the Outcome's VARIANT holds the only reference.
        EXPECT_EQ(field.Object()->AddRef(), 2u);
        EXPECT_EQ(field.Object()->Release(), 1u);
    }
    // The end of the block destroys the Outcome and with it the last reference. A surplus
    // reference would keep the count at before + 1.
    EXPECT_EQ(LiveObjectCount(), before);
}

TEST(ControlObjectEarlyBound, IndexFailureDescribesItself)
{
    UseRecordingLocaleLibrary();
    ComPtr<IDualVQuarrin> control = NewControl();
    // No field was added, so even index 0 is outside the list. The test is early bound only
    // because late bound a bad index succeeds without an object and leaves no error to describe.
    Outcome field = Method(CallPath::Early, control.Get(), u"GetField", Args(OwnedVariant::Int32(0)));
    EXPECT_EQ(field.hr, E_FAIL);
    EXPECT_EQ(field.errorInterface, IID_IDualVQuarrin);
    EXPECT_EQ(field.description, u"There is no field at this index.");
    Outcome range = Method(CallPath::Early, control.Get(), u"GetRange", Args(OwnedVariant::Int32(-1)));
    EXPECT_EQ(range.hr, E_FAIL);
    EXPECT_EQ(range.description, u"There is no range at this index.");
}

// Without this line gtest would not run the TEST_P bodies. The printed CallPath becomes the end of
// each test name, so it must consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothPaths, ControlObject, ::testing::Values(CallPath::Early, CallPath::Late),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace movrel::testing
