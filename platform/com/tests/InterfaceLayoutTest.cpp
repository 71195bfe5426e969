// The interfaces must have exactly the vtable slots of their definition, in
// order, and nothing else: a host built by another compiler calls them by
// slot number. Under the Itanium C++ ABI (GCC, Clang) a pointer to a virtual
// member function holds 1 + the byte offset of its slot, which lets the test
// read the slot numbers.
#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>

#include <gtest/gtest.h>

#include "platform/com/Dispatch.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/ObjectSafety.h"
#include "platform/com/TypeInfo.h"
#include "testing/VtableSlot.h"

namespace {

using movrel::testing::SlotOf;

// A data member would make an interface larger than its vtable pointer. A virtual destructor would
// take vtable slots of its own (two under the Itanium ABI) and shift the methods that follow it,
// so a caller going by slot number would reach the wrong function.
TEST(InterfaceLayout, InterfacesAreOneVtablePointer)
{
    EXPECT_EQ(sizeof(IUnknown), sizeof(void*));
    EXPECT_EQ(sizeof(IDispatch), sizeof(void*));
    EXPECT_EQ(sizeof(IErrorInfo), sizeof(void*));
    EXPECT_FALSE(std::has_virtual_destructor<IUnknown>::value);
    EXPECT_FALSE(std::has_virtual_destructor<IDispatch>::value);
}

// SlotOf yields an index, not a byte offset. A derived interface continues the table of its base,
// and the three IUnknown methods fill slots 0 to 2, so the first method an interface adds here has
// slot 3.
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

TEST(InterfaceLayout, TypeInformationSlotsFollowTheDeclarationOrder)
{
    // The order of this list is the expected vtable order: entry i must sit in slot 3 + i.
    // GetTypeAttr, entry 0, has slot 3, and ReleaseVarDesc, entry 18, has slot 21. A new entry
    // must go in at its place in the interface, not at a convenient spot.
    const std::ptrdiff_t typeInfoSlots[] = {
        SlotOf(&ITypeInfo::GetTypeAttr),      SlotOf(&ITypeInfo::GetTypeComp),
        SlotOf(&ITypeInfo::GetFuncDesc),      SlotOf(&ITypeInfo::GetVarDesc),
        SlotOf(&ITypeInfo::GetNames),         SlotOf(&ITypeInfo::GetRefTypeOfImplType),
        SlotOf(&ITypeInfo::GetImplTypeFlags), SlotOf(&ITypeInfo::GetIDsOfNames),
        SlotOf(&ITypeInfo::Invoke),           SlotOf(&ITypeInfo::GetDocumentation),
        SlotOf(&ITypeInfo::GetDllEntry),      SlotOf(&ITypeInfo::GetRefTypeInfo),
        SlotOf(&ITypeInfo::AddressOfMember),  SlotOf(&ITypeInfo::CreateInstance),
        SlotOf(&ITypeInfo::GetMops),          SlotOf(&ITypeInfo::GetContainingTypeLib),
        SlotOf(&ITypeInfo::ReleaseTypeAttr),  SlotOf(&ITypeInfo::ReleaseFuncDesc),
        SlotOf(&ITypeInfo::ReleaseVarDesc),
    };
    for (std::size_t i = 0; i < std::size(typeInfoSlots); ++i)
        EXPECT_EQ(typeInfoSlots[i], static_cast<std::ptrdiff_t>(3 + i)) << "ITypeInfo method " << i;

    // The same rule for ten methods, which gives slots 3 to 12.
    const std::ptrdiff_t typeLibSlots[] = {
        SlotOf(&ITypeLib::GetTypeInfoCount),  SlotOf(&ITypeLib::GetTypeInfo), SlotOf(&ITypeLib::GetTypeInfoType),
        SlotOf(&ITypeLib::GetTypeInfoOfGuid), SlotOf(&ITypeLib::GetLibAttr),  SlotOf(&ITypeLib::GetTypeComp),
        SlotOf(&ITypeLib::GetDocumentation),  SlotOf(&ITypeLib::IsName),      SlotOf(&ITypeLib::FindName),
        SlotOf(&ITypeLib::ReleaseTLibAttr),
    };
    for (std::size_t i = 0; i < std::size(typeLibSlots); ++i)
        EXPECT_EQ(typeLibSlots[i], static_cast<std::ptrdiff_t>(3 + i)) << "ITypeLib method " << i;
    // Slot 3 means the method comes directly after those of IUnknown. If the interface extended
    // ITypeInfo, its first own slot would be 22.
    EXPECT_EQ(SlotOf(&ITypeInfoFunctionNames::GetFuncNames), 3);
    EXPECT_EQ(sizeof(ITypeInfo), sizeof(void*));
    EXPECT_FALSE(std::has_virtual_destructor<ITypeInfo>::value);
}

// The offsets every 64-bit automation peer uses.
TEST(InterfaceLayout, TypeInformationStructuresHaveTheirFixedShape)
{
    // The numbers below count 8-byte pointers and their padding, so a build with other pointers
    // skips the test instead of failing it.
    if (sizeof(void*) != 8)
        GTEST_SKIP() << "the offsets checked are those of 64-bit peers";
    // An 8-byte union comes first, then the 2-byte vt at 8, padded to 16 so that the pointer stays
    // aligned in arrays. ELEMDESC is a TYPEDESC followed by a 16-byte PARAMDESC, hence 16 and 32.
    EXPECT_EQ(sizeof(TYPEDESC), 16u);
    EXPECT_EQ(offsetof(TYPEDESC, vt), 8u);
    EXPECT_EQ(sizeof(ELEMDESC), 32u);
    EXPECT_EQ(offsetof(ELEMDESC, paramdesc), 16u);
    EXPECT_EQ(offsetof(PARAMDESC, wParamFlags), 8u);

    // The 16-byte GUID comes first, which puts lcid at 16. Towards the end, tdescAlias at 64 takes
    // 16 bytes, so idldescType starts at 80, and its own 16 bytes bring the size to 96.
    EXPECT_EQ(offsetof(TYPEATTR, lcid), 16u);
    EXPECT_EQ(offsetof(TYPEATTR, lpstrSchema), 32u);
    EXPECT_EQ(offsetof(TYPEATTR, typekind), 44u);
    EXPECT_EQ(offsetof(TYPEATTR, cFuncs), 48u);
    EXPECT_EQ(offsetof(TYPEATTR, wTypeFlags), 58u);
    EXPECT_EQ(offsetof(TYPEATTR, tdescAlias), 64u);
    EXPECT_EQ(offsetof(TYPEATTR, idldescType), 80u);
    EXPECT_EQ(sizeof(TYPEATTR), 96u);

    EXPECT_EQ(offsetof(FUNCDESC, lprgscode), 8u);
    EXPECT_EQ(offsetof(FUNCDESC, funckind), 24u);
    EXPECT_EQ(offsetof(FUNCDESC, cParams), 36u);
    EXPECT_EQ(offsetof(FUNCDESC, oVft), 40u);
    // The embedded ELEMDESC takes 32 bytes, so the flags follow at 48 + 32 = 80. Their 2 bytes are
    // padded to the next multiple of 8, giving 88.
    EXPECT_EQ(offsetof(FUNCDESC, elemdescFunc), 48u);
    EXPECT_EQ(offsetof(FUNCDESC, wFuncFlags), 80u);
    EXPECT_EQ(sizeof(FUNCDESC), 88u);

    EXPECT_EQ(offsetof(VARDESC, lpvarValue), 16u);
    // Here 24 + 32 = 56 places the 2-byte flags; the 4-byte varkind is then aligned up from 58 to
    // 60.
    EXPECT_EQ(offsetof(VARDESC, elemdescVar), 24u);
    EXPECT_EQ(offsetof(VARDESC, wVarFlags), 56u);
    EXPECT_EQ(offsetof(VARDESC, varkind), 60u);
    EXPECT_EQ(sizeof(VARDESC), 64u);

    // A 16-byte GUID and a 4-byte lcid come before syskind. There is no pointer in this structure,
    // so it is padded only to a multiple of 4.
    EXPECT_EQ(offsetof(TLIBATTR, syskind), 20u);
    EXPECT_EQ(offsetof(TLIBATTR, wLibFlags), 28u);
    EXPECT_EQ(sizeof(TLIBATTR), 32u);
}

TEST(InterfaceLayout, StructuresOfACallHaveTheirFixedShape)
{
    EXPECT_EQ(offsetof(DISPPARAMS, rgvarg), 0u);
    // These offsets are written in pointer sizes, so they hold for 32-bit builds too and need no
    // skip. The two counts are 4 bytes each and follow both pointers without a gap.
    EXPECT_EQ(offsetof(DISPPARAMS, rgdispidNamedArgs), sizeof(void*));
    EXPECT_EQ(offsetof(DISPPARAMS, cArgs), 2 * sizeof(void*));
    EXPECT_EQ(offsetof(DISPPARAMS, cNamedArgs), 2 * sizeof(void*) + 4);
    EXPECT_EQ(offsetof(EXCEPINFO, wCode), 0u);
    EXPECT_EQ(offsetof(EXCEPINFO, bstrSource), sizeof(void*));
    // Seven pointer-sized places come before scode, which gives 56 with 8-byte pointers and 28
    // with 4-byte ones. The two leading words share one place, and the help context takes another,
    // padded where pointers are wider.
    EXPECT_EQ(offsetof(EXCEPINFO, scode), 7 * sizeof(void*));
    EXPECT_EQ(sizeof(GUID), 16u);
}

}  // namespace
