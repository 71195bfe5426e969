// A small automation object for the dispatcher's tests: the interface
// DTestThing of a test library, served by a DispatchTable, covering every
// parameter and result type, a read-only property, an optional parameter
// and handlers that fail in each way a real object can.
#pragma once

#include <atomic>
#include <string>

#include "platform/com/Dispatch.h"
#include "platform/typelib/Dispatcher.h"
#include "platform/typelib/TypeLibrary.h"

namespace movrel::typelib::testing {

// The test library's text and its parsed form.
const char* TestLibraryText();
const TypeLibrary& TestLibrary();

// Member identifiers of DTestThing.
enum TestThingMember : DISPID {
    kCount = 1,     // property long
    kLabel = 2,     // read-only property BSTR
    kAdd = 3,       // long Add(long a, short b)
    kScale = 4,     // double Scale(double factor, VARIANT_BOOL negate)
    kDescribe = 5,  // BSTR Describe(VARIANT value, [optional] VARIANT extra)
    kFail = 6,      // void Fail(long how)
    kSelf = 7,      // IDispatch* Self()
    kEcho = 8,      // VARIANT Echo(VARIANT value)
    kStamp = 9,     // DATE Stamp(DATE when)
    kRename = 10,   // void Rename(BSTR name)
    kFlag = 11,     // property VARIANT_BOOL
};

// How Fail(how) fails.
enum FailureKind : LONG {
    kFailAutomationScode = 1,
    kFailAutomationCode = 2,
    kFailOutOfMemory = 3,
    kFailInvalidArgument = 4,
    kFailOther = 5,
    kFailWithHelp = 6,
    kFailMisreadArgument = 7,
    kFailWrongResult = 8,
};

class TestThing final : public IDispatch {
public:
    // A new object with one reference, for the caller.
    static TestThing* Create();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override;

    LONG count = 0;
    bool flag = false;
    std::u16string label = u"thing";
    int calls = 0;

private:
    TestThing() = default;
    ~TestThing() = default;
    static const DispatchTable<TestThing>& Table();

    std::atomic<ULONG> references_{1};
};

}  // namespace movrel::typelib::testing
