// Random late-bound calls on the three real objects: random DISPIDs, call
// kinds and argument arrays of random VARIANTs. The calls run into every
// state the objects have, stale ones included (the control's own random
// calls clear its fields and ranges under the field and range objects).
// Under the sanitizer build a crash, a leak or a wrong access is the finding.
#include <gtest/gtest.h>

#include "automation/ControlFactory.h"
#include "automation/tests/AutomationTestSupport.h"
#include "platform/typelib/testing/DispatchFuzzer.h"

namespace movrel::testing {
namespace {

using com::ComPtr;
using typelib::testing::DispatchFuzzOptions;
using typelib::testing::DispatchFuzzReport;
using typelib::testing::FuzzInvoke;

DispatchFuzzOptions Options(std::uint64_t seed, IDispatch* objectArgument, std::vector<std::u16string> names)
{
    DispatchFuzzOptions options;
    options.seed = seed;
    options.calls = 15000;
    options.highestMember = 10;
    options.objectArgument = objectArgument;
    options.memberNames = std::move(names);
    return options;
}

const std::vector<std::u16string> kControlNames = {u"Show",        u"GetSelectionString", u"GetFieldCount", u"AddField",
                                                   u"ClearFields", u"GetField",           u"GetRangeCount", u"AddRange",
                                                   u"ClearRanges", u"GetRange",           u"SetSearchMode", u"Index"};
const std::vector<std::u16string> kFieldNames = {u"fieldName", u"fieldType", u"nBytesInField", u"GetValueCount",
                                                 u"GetValue",  u"AddValue",  u"value"};
const std::vector<std::u16string> kRangeNames = {
    u"Operation", u"SelectWithinRange", u"Inclusive",         u"RangeField",          u"GetValueCount", u"GetValue",
    u"AddValue",  u"RemoveValue",       u"GetRangeFieldName", u"SetRangeFieldByName", u"name"};

// A control with a few fields of assorted types and ranges on them.
ComPtr<IDualVQuarrin> FilledControl()
{
    ComPtr<IDualVQuarrin> control = NewControl();
    const struct {
        const char16_t* name;
        VQFieldValueType type;
    } fields[] = {
        {u"Name", vqStringField}, {u"Qty", vqInt16uField}, {u"Price", vqCurrencyField}, {u"When", vqDateTimeField}};
    for (const auto& f : fields) {
        control->AddField();
        LONG count = 0;
        control->GetFieldCount(&count);
        ComPtr<IDualIDBFieldDef> field = FieldAt(control.Get(), count - 1);
        field->put_fieldName(com::OwnedBstr::Copy(f.name).Get());
        field->put_fieldType(f.type);
        field->put_nBytesInField(8);
        control->AddRange();
        ComPtr<IDualIDBFieldRange> range = RangeAt(control.Get(), count - 1);
        ComPtr<IDualIDBFieldDef> chosen;
        range->SetRangeFieldByName(com::OwnedBstr::Copy(f.name).Get(), chosen.Put());
    }
    return control;
}

class InvokeFuzz : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseRecordingLocaleLibrary();
        objectsBefore = LiveObjectCount();
    }
    void TearDown() override { EXPECT_EQ(LiveObjectCount(), objectsBefore) << "objects left alive"; }
    long objectsBefore = 0;
};

TEST_F(InvokeFuzz, FieldAndRangeObjectsOfLiveRecords)
{
    ComPtr<IDualVQuarrin> control = FilledControl();
    for (LONG index = 0; index < 4; ++index) {
        ComPtr<IDualIDBFieldDef> field = FieldAt(control.Get(), index);
        ComPtr<IDualIDBFieldRange> range = RangeAt(control.Get(), index);
        const DispatchFuzzReport onField = FuzzInvoke(field.Get(), Options(100 + index, range.Get(), kFieldNames));
        const DispatchFuzzReport onRange = FuzzInvoke(range.Get(), Options(200 + index, field.Get(), kRangeNames));
        EXPECT_GT(onField.Count(S_OK), 150);
        EXPECT_GT(onRange.Count(S_OK), 150);
        // Index errors of GetValue come back as automation exceptions.
        EXPECT_GT(onField.Count(DISP_E_EXCEPTION), 0);
    }
}

TEST_F(InvokeFuzz, ControlWhileItsObjectsAreHeld)
{
    ComPtr<IDualVQuarrin> control = FilledControl();
    ComPtr<IDualIDBFieldDef> field = FieldAt(control.Get(), 0);
    ComPtr<IDualIDBFieldRange> range = RangeAt(control.Get(), 0);
    const DispatchFuzzReport onControl = FuzzInvoke(control.Get(), Options(7, field.Get(), kControlNames));
    EXPECT_GT(onControl.Count(S_OK), 150);
    EXPECT_GT(onControl.Count(DISP_E_MEMBERNOTFOUND), 0);
    // Show has no dialog in this program: an automation exception.
    EXPECT_GT(onControl.Count(DISP_E_EXCEPTION), 0);
    // The random ClearFields / ClearRanges left the held objects stale (or
    // not); either way every call on them is answered.
    FuzzInvoke(field.Get(), Options(8, control.Get(), kFieldNames));
    FuzzInvoke(range.Get(), Options(9, control.Get(), kRangeNames));
}

TEST_F(InvokeFuzz, StaleObjectsAfterTheControlWasReleased)
{
    ComPtr<IDualVQuarrin> control = FilledControl();
    ComPtr<IDualIDBFieldDef> field = FieldAt(control.Get(), 1);
    ComPtr<IDualIDBFieldRange> range = RangeAt(control.Get(), 1);
    control->ClearFields();
    control->ClearRanges();
    control.Reset();
    const DispatchFuzzReport onField = FuzzInvoke(field.Get(), Options(11, range.Get(), kFieldNames));
    const DispatchFuzzReport onRange = FuzzInvoke(range.Get(), Options(12, field.Get(), kRangeNames));
    // Nothing but refusals: every call that reached a member raised.
    EXPECT_EQ(onField.Count(S_OK), 0);
    EXPECT_EQ(onRange.Count(S_OK), 0);
    EXPECT_GT(onField.Count(DISP_E_EXCEPTION), 150);
    EXPECT_GT(onRange.Count(DISP_E_EXCEPTION), 150);
}

}  // namespace
}  // namespace movrel::testing
