// Misuse that hosts commit: objects used after their records are gone, and
// the control released before the objects it handed out. Under the
// sanitizer build these tests also prove that no freed memory is touched.
#include <gtest/gtest.h>

#include "automation/CVQuarrinCtrl.h"
#include "automation/ControlErrors.h"
#include "automation/ControlFactory.h"
#include "automation/DialogRunner.h"
#include "automation/tests/AutomationTestSupport.h"

namespace movrel::testing {
namespace {

using com::ComPtr;
using com::OwnedVariant;

// Checks what the objects handed out by a control do once their record is gone or the control has
// been released. SetUp builds a control with a field named Country and a range that selects on it;
// the parameterized tests then clear, delete or release something and probe objects held from
// before. The two ExpectStale helpers pass each outcome to ExpectNoLongerValid, which knows how a
// refusal looks on either call path. A plain test at the end checks the count of live objects
// without the fixture.
class ObjectLifetime : public ::testing::TestWithParam<CallPath> {
protected:
    void SetUp() override
    {
        UseRecordingLocaleLibrary();
        control = NewControl();
        ASSERT_EQ(control->AddField(), S_OK);
        ASSERT_EQ(control->AddRange(), S_OK);
        field = FieldAt(control.Get(), 0);
        range = RangeAt(control.Get(), 0);
        field->put_fieldName(com::OwnedBstr::Copy(u"Country").Get());
        field->put_fieldType(vqStringField);
        ComPtr<IDualIDBFieldDef> chosen;
        // The range needs a field before it takes values, so this choice has to come before
        // AddValue.
        range->SetRangeFieldByName(com::OwnedBstr::Copy(u"Country").Get(), chosen.Put());
        LONG index = 0;
        range->AddValue(OwnedVariant::String(u"USA").Get(), &index);
    }
    CallPath path() const { return GetParam(); }

    // The refusal's code is the same on both paths but travels differently. An early call returns
    // it as the HRESULT, while a late call returns DISP_E_EXCEPTION and carries it in the
    // exception details. The interface is compared on the early path alone, because an EXCEPINFO
    // has no place for an IID.
    void ExpectNoLongerValid(const Outcome& outcome, const GUID& dualInterface)
    {
        EXPECT_EQ(outcome.error, kObjectNoLongerValid);
        EXPECT_EQ(outcome.hr, path() == CallPath::Early ? kObjectNoLongerValid : DISP_E_EXCEPTION);
        EXPECT_EQ(outcome.description, kObjectNoLongerValidText);
        if (path() == CallPath::Early) {
            EXPECT_EQ(outcome.errorInterface, dualInterface);
        }
    }

    // Every member of the field object, each expected to refuse.
    void ExpectStaleField(IUnknown* stale)
    {
        ExpectNoLongerValid(Get(path(), stale, u"fieldName"), IID_IDualIDBFieldDef);
        ExpectNoLongerValid(Put(path(), stale, u"fieldName", OwnedVariant::String(u"x")), IID_IDualIDBFieldDef);
        ExpectNoLongerValid(Get(path(), stale, u"fieldType"), IID_IDualIDBFieldDef);
        ExpectNoLongerValid(Put(path(), stale, u"fieldType", OwnedVariant::Int32(12)), IID_IDualIDBFieldDef);
        ExpectNoLongerValid(Get(path(), stale, u"nBytesInField"), IID_IDualIDBFieldDef);
        ExpectNoLongerValid(Put(path(), stale, u"nBytesInField", OwnedVariant::Int32(3)), IID_IDualIDBFieldDef);
        ExpectNoLongerValid(Method(path(), stale, u"GetValueCount"), IID_IDualIDBFieldDef);
        ExpectNoLongerValid(Method(path(), stale, u"GetValue", Args(OwnedVariant::Int32(0))), IID_IDualIDBFieldDef);
        ExpectNoLongerValid(Method(path(), stale, u"AddValue", Args(OwnedVariant::String(u"x"))), IID_IDualIDBFieldDef);
    }

    // A live range takes these arguments without an exception, so a refusal can only come from the
    // missing record. RangeField is read but not written, since the dual interface cannot set it.
    void ExpectStaleRange(IUnknown* stale)
    {
        const GUID& iid = IID_IDualIDBFieldRange;
        ExpectNoLongerValid(Get(path(), stale, u"Operation"), iid);
        ExpectNoLongerValid(Put(path(), stale, u"Operation", OwnedVariant::Int32(2)), iid);
        ExpectNoLongerValid(Get(path(), stale, u"SelectWithinRange"), iid);
        ExpectNoLongerValid(Put(path(), stale, u"SelectWithinRange", OwnedVariant::Bool(true)), iid);
        ExpectNoLongerValid(Get(path(), stale, u"Inclusive"), iid);
        ExpectNoLongerValid(Put(path(), stale, u"Inclusive", OwnedVariant::Bool(true)), iid);
        ExpectNoLongerValid(Get(path(), stale, u"RangeField"), iid);
        ExpectNoLongerValid(Method(path(), stale, u"GetValueCount"), iid);
        ExpectNoLongerValid(Method(path(), stale, u"GetValue", Args(OwnedVariant::Int32(0))), iid);
        ExpectNoLongerValid(Method(path(), stale, u"AddValue", Args(OwnedVariant::String(u"x"))), iid);
        ExpectNoLongerValid(Method(path(), stale, u"RemoveValue", Args(OwnedVariant::Int32(0))), iid);
        ExpectNoLongerValid(Method(path(), stale, u"GetRangeFieldName"), iid);
        ExpectNoLongerValid(Method(path(), stale, u"SetRangeFieldByName", Args(OwnedVariant::String(u"Country"))), iid);
    }

    // Members are destroyed in reverse order, so the control goes last by default. A test that
    // wants it gone earlier has to call Reset.
    ComPtr<IDualVQuarrin> control;
    ComPtr<IDualIDBFieldDef> field;
    ComPtr<IDualIDBFieldRange> range;
};

TEST_P(ObjectLifetime, FieldObjectAfterClearFieldsRefusesEveryCall)
{
    ASSERT_EQ(control->ClearFields(), S_OK);
    ExpectStaleField(field.Get());
    // The range lost its field instead of keeping a dangling one.
    EXPECT_EQ(Method(path(), range.Get(), u"GetRangeFieldName").Text(), u"");
    Outcome rangeField = Get(path(), range.Get(), u"RangeField");
    EXPECT_EQ(rangeField.Object(), nullptr);
    EXPECT_EQ(Method(path(), range.Get(), u"AddValue", Args(OwnedVariant::String(u"CAN"))).Long(), -1);
}

TEST_P(ObjectLifetime, RangeObjectAfterClearRangesRefusesEveryCall)
{
    ASSERT_EQ(control->ClearRanges(), S_OK);
    ExpectStaleRange(range.Get());
    // The field is untouched.
    EXPECT_EQ(Get(path(), field.Get(), u"fieldName").Text(), u"Country");
}

TEST_P(ObjectLifetime, ANewRecordInTheSameSlotDoesNotReviveAStaleObject)
{
    ASSERT_EQ(control->ClearFields(), S_OK);
    ASSERT_EQ(control->ClearRanges(), S_OK);
    // New records may well land at the freed addresses.
    for (int i = 0; i < 8; ++i) {
        // Eight of each raise the chance that a freed address is used again. An object that knew
        // its record by address alone would then wake up on a stranger's record.
        ASSERT_EQ(control->AddField(), S_OK);
        ASSERT_EQ(control->AddRange(), S_OK);
    }
    ExpectStaleField(field.Get());
    ExpectStaleRange(range.Get());
    // A fresh object for slot 0 works while the old one keeps refusing, so validity belongs to the
    // record and not to the index.
    ComPtr<IDualIDBFieldDef> fresh = FieldAt(control.Get(), 0);
    LONG count = -1;
    EXPECT_EQ(fresh->GetValueCount(&count), S_OK);
    EXPECT_EQ(count, 0);
}

TEST_P(ObjectLifetime, RangeDeletedByTheDialogInvalidatesItsObjects)
{
    // Show calls this in place of the dialog; it deletes the first range and returns true.
    ScopedDialogRunner runner([](CVQuarrinCtrl& edited, const std::optional<std::u16string>&) {
        edited.DestroyRange(edited.Ranges().GetAt(0));
        return true;
    });
    ComPtr<IDualIDBFieldRange> second;
    ASSERT_EQ(control->AddRange(), S_OK);
    // This object is taken while its range is at index 1. The deletion moves that range to index
    // 0, and the object must still reach it.
    second = RangeAt(control.Get(), 1);
    LONG accepted = 0;
    ASSERT_EQ(control->Show(&accepted), S_OK);
    ExpectStaleRange(range.Get());
    LONG count = -1;
    EXPECT_EQ(second->GetValueCount(&count), S_OK);
    LONG ranges = 0;
    control->GetRangeCount(&ranges);
    EXPECT_EQ(ranges, 1);
}

TEST_P(ObjectLifetime, DestroyRangeIgnoresARangeNotInTheList)
{
    auto* inner = static_cast<CVQuarrinCtrl*>(control.Get());
    // This range lives on the stack, so a DestroyRange that freed whatever it was given would
    // delete memory that never came from the heap.
    FieldRange stranger;
    inner->DestroyRange(&stranger);
    inner->DestroyRange(nullptr);
    LONG ranges = 0;
    control->GetRangeCount(&ranges);
    EXPECT_EQ(ranges, 1);
}

TEST_P(ObjectLifetime, ObjectsOutliveTheReleasedControl)
{
    ComPtr<IDualIDBFieldDef> rangeField;
    ASSERT_EQ(range->get_RangeField(rangeField.Put()), S_OK);
    // Taken while control, field, range and rangeField are all alive, which is where the 4 in the
    // last check comes from.
    const long objectsBefore = LiveObjectCount();
    control.Reset();  // the host's last reference to the control
    // The control stays alive for the objects: they still work.
    EXPECT_EQ(Get(path(), field.Get(), u"fieldName").Text(), u"Country");
    EXPECT_EQ(Method(path(), range.Get(), u"GetRangeFieldName").Text(), u"Country");
    EXPECT_EQ(Method(path(), range.Get(), u"SetRangeFieldByName", Args(OwnedVariant::String(u"Country"))).hr, S_OK);
    // Index 0 shows that the field keeps a value list of its own, since the USA added in SetUp
    // went to the range.
    EXPECT_EQ(Method(path(), rangeField.Get(), u"AddValue", Args(OwnedVariant::String(u"USA"))).Long(), 0);
    field.Reset();
    range.Reset();
    EXPECT_EQ(Get(path(), rangeField.Get(), u"fieldName").Text(), u"Country");
    rangeField.Reset();
    // The control and its three objects are gone.
    EXPECT_EQ(LiveObjectCount(), objectsBefore - 4);
}

TEST_P(ObjectLifetime, ReleasingTheControlFirstThenClearedObjects)
{
    ASSERT_EQ(control->ClearFields(), S_OK);
    ASSERT_EQ(control->ClearRanges(), S_OK);
    control.Reset();
    ExpectStaleField(field.Get());
    ExpectStaleRange(range.Get());
    field.Reset();
    range.Reset();
}

TEST(ObjectCount, EveryObjectCountsWhileAlive)
{
    UseRecordingLocaleLibrary();
    const long before = LiveObjectCount();
    {
        ComPtr<IDualVQuarrin> control = NewControl();
        EXPECT_EQ(LiveObjectCount(), before + 1);
        // AddField and AddRange make records, which the count leaves out. Only the objects fetched
        // for them below add to it.
        control->AddField();
        control->AddRange();
        ComPtr<IDualIDBFieldDef> field = FieldAt(control.Get(), 0);
        ComPtr<IDualIDBFieldRange> range = RangeAt(control.Get(), 0);
        ComPtr<IUnknown> page;
        // The property page is made without the control yet counts too: control, field, range and
        // page give before + 4.
        ASSERT_EQ(CreateVQuarrinPropPage(nullptr, IID_IUnknown, page.PutVoid()), S_OK);
        EXPECT_EQ(LiveObjectCount(), before + 4);
    }
    // The inner scope has released its pointers by now, so a surplus would mean a leaked
    // reference.
    EXPECT_EQ(LiveObjectCount(), before);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, ObjectLifetime, ::testing::Values(CallPath::Early, CallPath::Late),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace movrel::testing
