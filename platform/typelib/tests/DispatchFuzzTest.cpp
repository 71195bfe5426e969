// Random late-bound calls on the test object: the dispatcher must answer
// each with a proper result and leave nothing behind (the sanitizer build
// checks leaks and every access).
#include <gtest/gtest.h>

#include "TestThing.h"
#include "platform/com/ComPtr.h"
#include "platform/typelib/testing/DispatchFuzzer.h"

namespace {

using namespace movrel::typelib::testing;

TEST(DispatchFuzz, RandomCallsOnTheTestObject)
{
    auto thing = movrel::com::ComPtr<TestThing>::Adopt(TestThing::Create());
    DispatchFuzzOptions options;
    options.seed = 0x5EED;
    options.calls = 40000;
    options.highestMember = kFlag;
    options.objectArgument = thing.Get();
    options.memberNames = {u"Count", u"Label", u"Add",    u"Scale", u"Describe", u"Fail", u"Self",
                           u"Echo",  u"Stamp", u"Rename", u"Flag",  u"a",        u"b"};
    const DispatchFuzzReport report = FuzzInvoke(thing.Get(), options);

    // The calls reached every part of the dispatcher.
    EXPECT_GT(report.Count(S_OK), 500);
    for (HRESULT hr : {DISP_E_MEMBERNOTFOUND, DISP_E_TYPEMISMATCH, DISP_E_BADPARAMCOUNT, DISP_E_PARAMNOTOPTIONAL,
                       DISP_E_PARAMNOTFOUND, DISP_E_EXCEPTION, DISP_E_OVERFLOW, DISP_E_BADVARTYPE, E_INVALIDARG}) {
        EXPECT_GT(report.Count(hr), 0) << std::hex << hr;
    }
    EXPECT_GT(thing->calls, 30000);
    // Every reference handed out (Self, Echo of an object) was given back.
    EXPECT_EQ(thing->AddRef(), 2u);
    thing->Release();
}

}  // namespace
