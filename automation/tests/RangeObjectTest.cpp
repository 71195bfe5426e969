// The range object on both paths.
#include <gtest/gtest.h>

#include "automation/AutomationTesting.h"
#include "automation/ControlFactory.h"
#include "automation/tests/AutomationTestSupport.h"
#include "platform/com/ComTesting.h"

namespace movrel::testing {
namespace {

using com::ComPtr;
using com::OwnedVariant;

// Exercises the range object's members through the early and the late path. SetUp leaves a control
// with one range and no field; tests that need values add a field with AddNamedField and select it
// with Choose, because a range without a field takes no values. Do, AddText and TextAt wrap single
// calls on that range, so a test reads as a sequence of edits and the state they must leave
// behind.
class RangeObject : public ::testing::TestWithParam<CallPath> {
protected:
    void SetUp() override
    {
        UseRecordingLocaleLibrary();
        control = NewControl();
        ASSERT_EQ(control->AddRange(), S_OK);
        range = RangeAt(control.Get(), 0);
        ASSERT_TRUE(range);
    }
    CallPath path() const { return GetParam(); }
    Outcome Do(std::u16string_view member, std::vector<OwnedVariant> args = {})
    {
        return Method(path(), range.Get(), member, std::move(args));
    }
    // The new field is found at the end of the list: after a second AddField the count is 2 and
    // the field sits at index 1. A failing ASSERT leaves only this helper, and the test goes on.
    void AddNamedField(std::u16string_view name, LONG type = vqStringField)
    {
        ASSERT_EQ(control->AddField(), S_OK);
        LONG count = 0;
        control->GetFieldCount(&count);
        ComPtr<IDualIDBFieldDef> field = FieldAt(control.Get(), count - 1);
        field->put_fieldName(com::OwnedBstr::Copy(name).Get());
        field->put_fieldType(static_cast<VQFieldValueType>(type));
    }
    Outcome Choose(std::u16string_view name) { return Do(u"SetRangeFieldByName", Args(OwnedVariant::String(name))); }
    // A refused value is no failed call: the HRESULT is still S_OK and the returned index is -1.
    LONG AddText(std::u16string_view text)
    {
        Outcome added = Do(u"AddValue", Args(OwnedVariant::String(text)));
        EXPECT_EQ(added.hr, S_OK);
        return added.Long();
    }
    std::u16string TextAt(LONG index) { return Do(u"GetValue", Args(OwnedVariant::Int32(index))).Text(); }

    ComPtr<IDualVQuarrin> control;
    ComPtr<IDualIDBFieldRange> range;
};

TEST_P(RangeObject, NewRangeReadsAnyChangeWithoutFieldFlagsOrValues)
{
    EXPECT_EQ(Get(path(), range.Get(), u"Operation").Long(), vqSelectAnyChange);
    EXPECT_EQ(Get(path(), range.Get(), u"SelectWithinRange").Long(), 0);
    EXPECT_EQ(Get(path(), range.Get(), u"Inclusive").Long(), 0);
    EXPECT_EQ(Do(u"GetValueCount").Long(), 0);
    EXPECT_EQ(Do(u"GetRangeFieldName").Text(), u"");
}

TEST_P(RangeObject, OperationReadsBackWhatWasWritten)
{
    // 99 and -4 come back as written, so the setter stores the number without checking it.
    for (LONG operation : {2, 18, 0, 99, -4}) {
        ASSERT_EQ(Put(path(), range.Get(), u"Operation", OwnedVariant::Int32(operation)).hr, S_OK);
        EXPECT_EQ(Get(path(), range.Get(), u"Operation").Long(), operation);
    }
}

TEST_P(RangeObject, FlagsAreStoredAsGiven)
{
    ASSERT_EQ(Put(path(), range.Get(), u"SelectWithinRange", OwnedVariant::Bool(true)).hr, S_OK);
    // Only nonzero is demanded, because a true VARIANT_BOOL is -1 and not 1.
    EXPECT_NE(Get(path(), range.Get(), u"SelectWithinRange").Long(), 0);
    EXPECT_EQ(Get(path(), range.Get(), u"Inclusive").Long(), 0);
    // Setting one flag and clearing the other ends with their values swapped, which shows that
    // they are stored apart.
    ASSERT_EQ(Put(path(), range.Get(), u"Inclusive", OwnedVariant::Bool(true)).hr, S_OK);
    ASSERT_EQ(Put(path(), range.Get(), u"SelectWithinRange", OwnedVariant::Bool(false)).hr, S_OK);
    EXPECT_EQ(Get(path(), range.Get(), u"SelectWithinRange").Long(), 0);
    EXPECT_NE(Get(path(), range.Get(), u"Inclusive").Long(), 0);
}

TEST_P(RangeObject, RangeWithoutFieldRefusesValues)
{
    EXPECT_EQ(AddText(u"USA"), -1);
    EXPECT_EQ(Do(u"GetValueCount").Long(), 0);
}

TEST_P(RangeObject, OnlyStringsAreValues)
{
    AddNamedField(u"Qty", vqInt32sField);
    // Without a selected field the numbers below would be refused anyway and prove nothing about
    // their type.
    ASSERT_NE(Choose(u"Qty").Object(), nullptr);
    EXPECT_EQ(Do(u"AddValue", Args(OwnedVariant::Int32(5))).Long(), -1);
    EXPECT_EQ(Do(u"AddValue", Args(OwnedVariant::Double(5))).Long(), -1);
    EXPECT_EQ(AddText(u"5"), 0);
    EXPECT_EQ(AddText(u"6"), 1);
    BSTR byReference = SysAllocString(u"7");
    OwnedVariant reference;
    // The variant now points at the test's own BSTR, and clearing a VT_BYREF variant frees
    // nothing, so the test frees the string itself. Reading the value after that shows that the
    // range kept a copy.
    reference.Put()->vt = VT_BSTR | VT_BYREF;
    reference.Get().pbstrVal = &byReference;
    EXPECT_EQ(Do(u"AddValue", Args(std::move(reference))).Long(), 2);
    SysFreeString(byReference);
    EXPECT_EQ(TextAt(2), u"7");
}

TEST_P(RangeObject, ValuesAreWholeTextsUpToAZeroUnit)
{
    AddNamedField(u"Name");
    Choose(u"Name");
    const std::u16string longText(1000, u'x');
    EXPECT_EQ(AddText(longText), 0);
    // The length of 5 keeps the zero unit inside the string; the range stores what precedes it,
    // two units.
    EXPECT_EQ(AddText(std::u16string(u"ab\0cd", 5)), 1);
    EXPECT_EQ(TextAt(0), longText);
    EXPECT_EQ(TextAt(1), u"ab");
}

TEST_P(RangeObject, GetValueOutsideTheListIsAnEmptyString)
{
    AddNamedField(u"Name");
    Choose(u"Name");
    AddText(u"a");
    for (LONG index : {-1, 1, 50}) {
        Outcome read = Do(u"GetValue", Args(OwnedVariant::Int32(index)));
        ASSERT_EQ(read.hr, S_OK);
        EXPECT_EQ(read.Text(), u"");
    }
}

TEST_P(RangeObject, RemoveValueMovesTheLaterOnesDown)
{
    AddNamedField(u"Name");
    Choose(u"Name");
    AddText(u"a");
    AddText(u"b");
    AddText(u"c");
    // Indices 3 and -1 miss the three values; both calls succeed and the count stays 3.
    EXPECT_EQ(Do(u"RemoveValue", Args(OwnedVariant::Int32(3))).hr, S_OK);
    EXPECT_EQ(Do(u"RemoveValue", Args(OwnedVariant::Int32(-1))).hr, S_OK);
    EXPECT_EQ(Do(u"GetValueCount").Long(), 3);
    EXPECT_EQ(Do(u"RemoveValue", Args(OwnedVariant::Int32(0))).hr, S_OK);
    EXPECT_EQ(Do(u"GetValueCount").Long(), 2);
    EXPECT_EQ(TextAt(0), u"b");
    EXPECT_EQ(TextAt(1), u"c");
}

TEST_P(RangeObject, SetRangeFieldByNameTakesTheFirstExactMatch)
{
    AddNamedField(u"Country");
    // The second field differs only in type, so the type read back tells which of the two was
    // taken.
    AddNamedField(u"Country", vqInt32sField);
    Outcome wrongCase = Choose(u"country");
    EXPECT_EQ(wrongCase.Object(), nullptr);
    // On the early path a missing object becomes E_FAIL; on the late path the call succeeds and
    // returns no object.
    EXPECT_EQ(wrongCase.hr, path() == CallPath::Early ? E_FAIL : S_OK);
    EXPECT_EQ(Do(u"GetRangeFieldName").Text(), u"");

    Outcome chosen = Choose(u"Country");
    ASSERT_EQ(chosen.hr, S_OK);
    ASSERT_NE(chosen.Object(), nullptr);
    EXPECT_EQ(Get(path(), chosen.Object(), u"fieldType").Long(), vqStringField);
    EXPECT_EQ(Do(u"GetRangeFieldName").Text(), u"Country");
    // The trailing space makes the name unknown, and a failed search keeps the field chosen
    // before.
    EXPECT_EQ(Choose(u"Country ").Object(), nullptr);
    EXPECT_EQ(Do(u"GetRangeFieldName").Text(), u"Country");
}

TEST_P(RangeObject, RangeFieldShowsTheFieldRecord)
{
    AddNamedField(u"Country");
    Choose(u"Country");
    Outcome field = Get(path(), range.Get(), u"RangeField");
    ASSERT_EQ(field.hr, S_OK);
    ASSERT_NE(field.Object(), nullptr);
    // Renaming through the returned object shows up in the range and in the field list, so all of
    // them look at one record.
    ASSERT_EQ(Put(path(), field.Object(), u"fieldName", OwnedVariant::String(u"Nation")).hr, S_OK);
    EXPECT_EQ(Do(u"GetRangeFieldName").Text(), u"Nation");
    ComPtr<IDualIDBFieldDef> listed = FieldAt(control.Get(), 0);
    com::OwnedBstr name;
    listed->get_fieldName(name.Put());
    EXPECT_EQ(name.ToU16String(), u"Nation");
}

TEST_P(RangeObject, RangeFieldOfARangeWithoutFieldIsNoObject)
{
    Outcome field = Get(path(), range.Get(), u"RangeField");
    EXPECT_EQ(field.Object(), nullptr);
    EXPECT_EQ(field.hr, path() == CallPath::Early ? E_FAIL : S_OK);
}

TEST_P(RangeObject, FieldObjectThatCannotBeMadeLeavesTheFieldSet)
{
    AddNamedField(u"Country");
    Outcome chosen;
    {
        // The scope covers just the call under test. The field is set before its object is made,
        // so the range stays on Country even though the caller gets an error.
        ScopedViewCreationFailure noViews;
        chosen = Choose(u"Country");
    }
    EXPECT_EQ(chosen.error, CTL_E_OUTOFMEMORY);
    EXPECT_EQ(Do(u"GetRangeFieldName").Text(), u"Country");
    if (path() == CallPath::Early) {
        EXPECT_EQ(chosen.errorInterface, IID_IDualIDBFieldRange);
    }
}

TEST_P(RangeObject, OutOfMemoryWhileCopyingAName)
{
    AddNamedField(u"Country");
    Choose(u"Country");
    Outcome name;
    {
        com::testing::ScopedBstrAllocationFailure noStrings;
        name = Do(u"GetRangeFieldName");
    }
    EXPECT_EQ(name.error, E_OUTOFMEMORY);
}

// The dual interface has no slot to put RangeField; late bound it is refused.
TEST(RangeObjectLateBound, RangeFieldCannotBeSet)
{
    UseRecordingLocaleLibrary();
    ComPtr<IDualVQuarrin> control = NewControl();
    control->AddRange();
    control->AddField();
    ComPtr<IDualIDBFieldRange> range = RangeAt(control.Get(), 0);
    ComPtr<IDualIDBFieldDef> field = FieldAt(control.Get(), 0);
    // AdoptDispatch takes over a reference, so one is added first; otherwise the variant and field
    // would both release the same one.
    field->AddRef();
    Outcome put = Put(CallPath::Late, range.Get(), u"RangeField", OwnedVariant::AdoptDispatch(field.Get()));
    EXPECT_EQ(put.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(put.error, CTL_E_SETNOTSUPPORTED);
    EXPECT_EQ(Method(CallPath::Late, range.Get(), u"GetRangeFieldName").Text(), u"");
}

INSTANTIATE_TEST_SUITE_P(BothPaths, RangeObject, ::testing::Values(CallPath::Early, CallPath::Late),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace movrel::testing
