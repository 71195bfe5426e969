// The interfaces must have exactly the vtable slots of their definition, in
// order, and nothing else: a host built by another compiler calls them by
// slot number. Under the Itanium C++ ABI (GCC, Clang) a pointer to a virtual
// member function holds 1 + the byte offset of its slot, which lets the test
// read the slot numbers.
#include <cstddef>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/com/Dispatch.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/ObjectSafety.h"
#include "testing/VtableSlot.h"

namespace {

using movrel::testing::SlotOf;

TEST(InterfaceLayout, InterfacesAreOneVtablePointer)
{
    EXPECT_EQ(sizeof(IUnknown), sizeof(void*));
    EXPECT_EQ(sizeof(IDispatch), sizeof(void*));
    EXPECT_EQ(sizeof(IErrorInfo), sizeof(void*));
    EXPECT_FALSE(std::has_virtual_destructor<IUnknown>::value);
    EXPECT_FALSE(std::has_virtual_destructor<IDispatch>::value);
}

TEST(InterfaceLayout, SlotsFollowTheDeclarationOrder)
{
    EXPECT_EQ(SlotOf(&IUnknown::QueryInterface), 0);
    EXPECT_EQ(SlotOf(&IUnknown::AddRef), 1);
    EXPECT_EQ(SlotOf(&IUnknown::Release), 2);

    EXPECT_EQ(SlotOf(&IClassFactory::CreateInstance), 3);
    EXPECT_EQ(SlotOf(&IClassFactory::LockServer), 4);

    EXPECT_EQ(SlotOf(&IDispatch::GetTypeInfoCount), 3);
    EXPECT_EQ(SlotOf(&IDispatch::GetTypeInfo), 4);
    EXPECT_EQ(SlotOf(&IDispatch::GetIDsOfNames), 5);
    EXPECT_EQ(SlotOf(&IDispatch::Invoke), 6);

    EXPECT_EQ(SlotOf(&ISupportErrorInfo::InterfaceSupportsErrorInfo), 3);

    EXPECT_EQ(SlotOf(&IErrorInfo::GetGUID), 3);
    EXPECT_EQ(SlotOf(&IErrorInfo::GetSource), 4);
    EXPECT_EQ(SlotOf(&IErrorInfo::GetDescription), 5);
    EXPECT_EQ(SlotOf(&IErrorInfo::GetHelpFile), 6);
    EXPECT_EQ(SlotOf(&IErrorInfo::GetHelpContext), 7);

    EXPECT_EQ(SlotOf(&ICreateErrorInfo::SetGUID), 3);
    EXPECT_EQ(SlotOf(&ICreateErrorInfo::SetSource), 4);
    EXPECT_EQ(SlotOf(&ICreateErrorInfo::SetDescription), 5);
    EXPECT_EQ(SlotOf(&ICreateErrorInfo::SetHelpFile), 6);
    EXPECT_EQ(SlotOf(&ICreateErrorInfo::SetHelpContext), 7);

    EXPECT_EQ(SlotOf(&IObjectSafety::GetInterfaceSafetyOptions), 3);
    EXPECT_EQ(SlotOf(&IObjectSafety::SetInterfaceSafetyOptions), 4);
}

TEST(InterfaceLayout, StructuresOfACallHaveTheirFixedShape)
{
    EXPECT_EQ(offsetof(DISPPARAMS, rgvarg), 0u);
    EXPECT_EQ(offsetof(DISPPARAMS, rgdispidNamedArgs), sizeof(void*));
    EXPECT_EQ(offsetof(DISPPARAMS, cArgs), 2 * sizeof(void*));
    EXPECT_EQ(offsetof(DISPPARAMS, cNamedArgs), 2 * sizeof(void*) + 4);
    EXPECT_EQ(offsetof(EXCEPINFO, wCode), 0u);
    EXPECT_EQ(offsetof(EXCEPINFO, bstrSource), sizeof(void*));
    EXPECT_EQ(offsetof(EXCEPINFO, scode), 7 * sizeof(void*));
    EXPECT_EQ(sizeof(GUID), 16u);
}

}  // namespace
