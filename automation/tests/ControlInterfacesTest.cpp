// What the control answers besides its members: its interfaces, object
// safety, error-information support, the creation functions, its language.
#include <gtest/gtest.h>

#include "automation/CVQuarrinCtrl.h"
#include "automation/ControlFactory.h"
#include "automation/Persist.h"
#include "automation/tests/AutomationTestSupport.h"
#include "language/LocaleLibrary.h"
#include "language/testing/RecordingLocaleLibrary.h"
#include "platform/com/ObjectSafety.h"

namespace movrel::testing {
namespace {

using com::ComPtr;

// These tests check the COM contract around the control instead of its data: which interfaces the
// control, field and range objects answer, how object safety options are kept, and how null
// pointers and unknown interfaces are refused. The ControlInterfaces fixture makes a fresh control
// for each test, so options set in one never reach another. The ControlFactory tests use no
// fixture and call the creation functions directly. The identifier below stands for an interface
// that none of the objects implement, and several tests use it to provoke E_NOINTERFACE.
constexpr IID kForeignInterface{0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

class ControlInterfaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseRecordingLocaleLibrary();
        control = NewControl();
        ASSERT_EQ(control->QueryInterface(IID_IObjectSafety, safety.PutVoid()), S_OK);
    }
    ComPtr<IDualVQuarrin> control;
    ComPtr<IObjectSafety> safety;
};

TEST_F(ControlInterfaces, AnswersItsInterfacesWithOneIdentity)
{
    // COM promises a stable pointer only for IUnknown; other interfaces of one object may have
    // different addresses. Each interface is therefore asked for IUnknown again, and those
    // pointers are compared.
    ComPtr<IUnknown> identity;
    ASSERT_EQ(control->QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
    for (const IID& iid : {IID_IDispatch, DIID__DVQuarrin, IID_IDualVQuarrin, IID_IQuarrinMode, IID_ISupportErrorInfo,
                           IID_IObjectSafety, IID_IQuarrinEmbedding, IID_IQuarrinLanguage}) {
        ComPtr<IUnknown> asked;
        ASSERT_EQ(control->QueryInterface(iid, asked.PutVoid()), S_OK);
        ComPtr<IUnknown> back;
        ASSERT_EQ(asked->QueryInterface(IID_IUnknown, back.PutVoid()), S_OK);
        EXPECT_EQ(back.Get(), identity.Get());
    }
    // Starts as a non-null value so that the null check below proves the failing call cleared the
    // pointer.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(control->QueryInterface(kForeignInterface, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(control->QueryInterface(IID_IDualVQuarrin, nullptr), E_POINTER);
}

TEST_F(ControlInterfaces, SupportsErrorInfoForItsDualInterfaceOnly)
{
    ComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(control->QueryInterface(IID_ISupportErrorInfo, support.PutVoid()), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDualVQuarrin), S_OK);
    // S_FALSE does not mean the interface is missing: the control implements IDispatch and
    // IQuarrinMode, yet promises rich error information only for its dual interface.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IQuarrinMode), S_FALSE);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDualIDBFieldDef), S_FALSE);

    control->AddField();
    control->AddRange();
    ComPtr<ISupportErrorInfo> fieldSupport;
    // The ComPtr returned by FieldAt is a temporary that lasts to the end of this statement;
    // fieldSupport holds its own reference and keeps the object alive after that.
    ASSERT_EQ(FieldAt(control.Get(), 0)->QueryInterface(IID_ISupportErrorInfo, fieldSupport.PutVoid()), S_OK);
    EXPECT_EQ(fieldSupport->InterfaceSupportsErrorInfo(IID_IDualIDBFieldDef), S_OK);
    EXPECT_EQ(fieldSupport->InterfaceSupportsErrorInfo(IID_IDualVQuarrin), S_FALSE);
    ComPtr<ISupportErrorInfo> rangeSupport;
    ASSERT_EQ(RangeAt(control.Get(), 0)->QueryInterface(IID_ISupportErrorInfo, rangeSupport.PutVoid()), S_OK);
    EXPECT_EQ(rangeSupport->InterfaceSupportsErrorInfo(IID_IDualIDBFieldRange), S_OK);
    EXPECT_EQ(rangeSupport->InterfaceSupportsErrorInfo(IID_IDualIDBFieldDef), S_FALSE);
}

TEST_F(ControlInterfaces, FieldAndRangeObjectsAnswerTheirInterfaces)
{
    // The lists start empty, and FieldAt and RangeAt return null without an entry, so one of each
    // is added first.
    control->AddField();
    control->AddRange();
    ComPtr<IDualIDBFieldDef> field = FieldAt(control.Get(), 0);
    ComPtr<IDualIDBFieldRange> range = RangeAt(control.Get(), 0);
    for (const IID& iid :
         {IID_IUnknown, IID_IDispatch, DIID_IIDBFieldDef, IID_IDualIDBFieldDef, IID_ISupportErrorInfo}) {
        ComPtr<IUnknown> asked;
        EXPECT_EQ(field->QueryInterface(iid, asked.PutVoid()), S_OK);
    }
    for (const IID& iid :
         {IID_IUnknown, IID_IDispatch, DIID_IIDBFieldRange, IID_IDualIDBFieldRange, IID_ISupportErrorInfo}) {
        ComPtr<IUnknown> asked;
        EXPECT_EQ(range->QueryInterface(iid, asked.PutVoid()), S_OK);
    }
    // One pointer can serve all three queries because each is expected to fail and hand out
    // nothing.
    ComPtr<IUnknown> wrong;
    EXPECT_EQ(field->QueryInterface(IID_IDualIDBFieldRange, wrong.PutVoid()), E_NOINTERFACE);
    EXPECT_EQ(range->QueryInterface(IID_IDualIDBFieldDef, wrong.PutVoid()), E_NOINTERFACE);
    EXPECT_EQ(field->QueryInterface(IID_IObjectSafety, wrong.PutVoid()), E_NOINTERFACE);
}

TEST_F(ControlInterfaces, SafetyOptionsReportTheUntrustedCallerBitOnly)
{
    // 9 is neither expected result, so the checks show that both values were really written.
    DWORD supported = 9;
    DWORD enabled = 9;
    ASSERT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
    EXPECT_EQ(supported, INTERFACESAFE_FOR_UNTRUSTED_CALLER);
    EXPECT_EQ(enabled, 0u);
    // Asks for two bits, 3 = 1 + 2. The call succeeds but only the supported bit is kept, so both
    // values read back as 1.
    ASSERT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, 3, 3), S_OK);
    ASSERT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
    EXPECT_EQ(supported, 1u);
    EXPECT_EQ(enabled, 1u);
    // The options are the control's, whichever interface was named.
    ASSERT_EQ(safety->GetInterfaceSafetyOptions(IID_IDualVQuarrin, &supported, &enabled), S_OK);
    EXPECT_EQ(enabled, 1u);
}

TEST_F(ControlInterfaces, SafetyOptionsAreMaskAndEnabled)
{
    DWORD supported = 0;
    DWORD enabled = 0;
    // The first argument selects the bits and the second gives their values: mask 1 with value 0
    // leaves 0, mask 0 with value 1 touches nothing and leaves 0, and mask 1 with value 1 gives 1.
    ASSERT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, 1, 0), S_OK);
    safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled);
    EXPECT_EQ(enabled, 0u);
    ASSERT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, 0, 1), S_OK);
    safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled);
    EXPECT_EQ(enabled, 0u);
    // Set under IUnknown and read back under IDispatch, which works because the control keeps one
    // set of options for its interfaces.
    ASSERT_EQ(safety->SetInterfaceSafetyOptions(IID_IUnknown, 1, 1), S_OK);
    safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled);
    EXPECT_EQ(enabled, 1u);
}

TEST_F(ControlInterfaces, SafetyOfAnInterfaceTheControlLacks)
{
    // Non-zero on entry, so the zeros below show that the failing call still writes both results.
    DWORD supported = 9;
    DWORD enabled = 9;
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(kForeignInterface, &supported, &enabled), E_NOINTERFACE);
    EXPECT_EQ(supported, 0u);
    EXPECT_EQ(enabled, 0u);
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(kForeignInterface, 1, 1), E_NOINTERFACE);
    // The refused setting must leave no trace: read through an interface the control does have,
    // the options are still off.
    safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled);
    EXPECT_EQ(enabled, 0u);
    // Each result pointer is checked separately, so leaving out either one is enough for
    // E_POINTER.
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, nullptr, &enabled), E_POINTER);
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, nullptr), E_POINTER);
}

TEST_F(ControlInterfaces, ModeInterfaceDispatchesToTheControlTable)
{
    ComPtr<IQuarrinMode> mode;
    ASSERT_EQ(control->QueryInterface(IID_IQuarrinMode, mode.PutVoid()), S_OK);
    std::u16string name = u"getfieldcount";  // names are matched without regard to case
    // GetIDsOfNames takes non-const strings, so the names live in std::u16string buffers that have
    // to outlast the calls.
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    ASSERT_EQ(mode->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 3);
    // With one field added, invoking the identifier found above has to give 1, which shows that
    // the call reaches this control's own list and not just a matching table.
    control->AddField();
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    com::OwnedVariant result;
    ASSERT_EQ(mode->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, result.Put(), nullptr, nullptr), S_OK);
    EXPECT_EQ(result.Get().lVal, 1);
    std::u16string modeName = u"SetSearchMode";
    // Reuses the names array for a name that the control's dispatch table does not hold. The
    // lookup fails, and invoking identifier 11 as a method is refused as well, each with its own
    // error code.
    names[0] = modeName.data();
    EXPECT_EQ(mode->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(mode->Invoke(11, IID_NULL, 0, DISPATCH_METHOD, &none, result.Put(), nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
}

TEST_F(ControlInterfaces, NullResultPointersAreRefused)
{
    // With one field and one range present, index 0 is valid, so E_POINTER below can only come
    // from the null result pointer and not from a bad index.
    control->AddField();
    control->AddRange();
    EXPECT_EQ(control->Show(nullptr), E_POINTER);
    EXPECT_EQ(control->GetSelectionString(0, nullptr), E_POINTER);
    EXPECT_EQ(control->GetFieldCount(nullptr), E_POINTER);
    EXPECT_EQ(control->GetField(0, nullptr), E_POINTER);
    EXPECT_EQ(control->GetRange(0, nullptr), E_POINTER);
    ComPtr<IDualIDBFieldDef> field = FieldAt(control.Get(), 0);
    EXPECT_EQ(field->get_fieldName(nullptr), E_POINTER);
    EXPECT_EQ(field->GetValue(0, nullptr), E_POINTER);
    EXPECT_EQ(field->AddValue(com::OwnedVariant::Int32(1).Get(), nullptr), E_POINTER);
    ComPtr<IDualIDBFieldRange> range = RangeAt(control.Get(), 0);
    EXPECT_EQ(range->get_RangeField(nullptr), E_POINTER);
    // Both pointers are null here, the name as well as the result, and the answer is still
    // E_POINTER.
    EXPECT_EQ(range->SetRangeFieldByName(nullptr, nullptr), E_POINTER);
    EXPECT_EQ(range->GetRangeFieldName(nullptr), E_POINTER);
}

TEST(ControlFactory, CreationFunctionsFollowTheFactoryRules)
{
    UseRecordingLocaleLibrary();
    ComPtr<IUnknown> made;
    EXPECT_EQ(CreateVQuarrinControl(nullptr, IID_IDualVQuarrin, nullptr), E_POINTER);
    void* out = reinterpret_cast<void*>(1);
    // The outer pointer is just the address of a local variable, not a COM object. The creation
    // function has to refuse aggregation before calling anything through it, and still clear the
    // result.
    EXPECT_EQ(CreateVQuarrinControl(reinterpret_cast<IUnknown*>(&out), IID_IUnknown, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    // Taken just before a creation that fails at the interface query; an equal count afterwards
    // means no control stays alive when the caller receives no pointer to release.
    const long before = LiveObjectCount();
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateVQuarrinControl(nullptr, kForeignInterface, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(LiveObjectCount(), before);  // nothing left behind
    ASSERT_EQ(CreateVQuarrinControl(nullptr, IID_IDispatch, made.PutVoid()), S_OK);
    // The counts are exact: creation hands over one reference, AddRef makes it 2 and Release
    // brings it back to 1, which the ComPtr gives up at the end.
    EXPECT_EQ(made->AddRef(), 2u);
    EXPECT_EQ(made->Release(), 1u);
}

TEST(ControlFactory, PropertyPageAnswersItsClassIdentifier)
{
    ComPtr<IPersist> page;
    ASSERT_EQ(CreateVQuarrinPropPage(nullptr, IID_IPersist, page.PutVoid()), S_OK);
    // Starts as the null identifier, so the comparison below passes only if GetClassID filled it
    // in.
    CLSID classId = GUID_NULL;
    ASSERT_EQ(page->GetClassID(&classId), S_OK);
    EXPECT_EQ(classId, CLSID_VQuarrinPropPage);
    EXPECT_EQ(page->GetClassID(nullptr), E_POINTER);
    ComPtr<IUnknown> other;
    EXPECT_EQ(page->QueryInterface(IID_IDispatch, other.PutVoid()), E_NOINTERFACE);
    // Any non-null outer object will do to ask for aggregation, so the page itself is passed; like
    // the control, the page refuses.
    EXPECT_EQ(CreateVQuarrinPropPage(reinterpret_cast<IUnknown*>(page.Get()), IID_IUnknown, other.PutVoid()),
              CLASS_E_NOAGGREGATION);
}

}  // namespace
}  // namespace movrel::testing
