// Hosts call the interfaces by slot number, so each method must sit in its
// fixed slot. Under the Itanium C++ ABI (GCC, Clang) a pointer to a virtual
// member function holds 1 + the byte offset of its slot.
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <unordered_set>

#include <gtest/gtest.h>

#include "automation/MovrelInterfaces.h"
#include "testing/VtableSlot.h"

namespace {

using movrel::testing::SlotOf;

// Checks that the automation interfaces keep the binary shape a compiled host depends on. The size
// and destructor tests establish that an interface is one vtable pointer with no extra slots, and
// the slot tests then pin methods by number, counting on from the inherited ones: own methods
// start at 7 after IDispatch and at 3 after plain IUnknown. A last test keeps the GUIDs apart. The
// tests share no state, so their order does not matter.
TEST(AutomationInterfaceLayout, EachInterfaceIsOneVtablePointerWithoutVirtualDestructor)
{
    EXPECT_EQ(sizeof(IDualVQuarrin), sizeof(void*));
    EXPECT_EQ(sizeof(IQuarrinMode), sizeof(void*));
    EXPECT_EQ(sizeof(IDualIDBFieldDef), sizeof(void*));
    EXPECT_EQ(sizeof(IDualIDBFieldRange), sizeof(void*));
    // A virtual destructor takes two vtable slots under this ABI. Declared ahead of the methods,
    // it would move Show from slot 7 to slot 9.
    EXPECT_FALSE(std::has_virtual_destructor<IDualVQuarrin>::value);
    EXPECT_FALSE(std::has_virtual_destructor<IQuarrinMode>::value);
    EXPECT_FALSE(std::has_virtual_destructor<IDualIDBFieldDef>::value);
    EXPECT_FALSE(std::has_virtual_destructor<IDualIDBFieldRange>::value);
    EXPECT_TRUE((std::is_base_of<IDispatch, IDualVQuarrin>::value));
    EXPECT_TRUE((std::is_base_of<IDispatch, IQuarrinMode>::value));
}

TEST(AutomationInterfaceLayout, ControlSlotsFollowTheDispatchIdentifiers)
{
    // Invoke is the last of the seven inherited slots, 0 to 6. After it, a control method's slot
    // is its DISPID plus 6: Show is 1 and 7, GetRange is 10 and 16. A method inserted in the
    // middle would shift every slot behind it.
    EXPECT_EQ(SlotOf(&IDualVQuarrin::Invoke), 6);
    EXPECT_EQ(SlotOf(&IDualVQuarrin::Show), 7);
    EXPECT_EQ(SlotOf(&IDualVQuarrin::GetSelectionString), 8);
    EXPECT_EQ(SlotOf(&IDualVQuarrin::GetFieldCount), 9);
    EXPECT_EQ(SlotOf(&IDualVQuarrin::AddField), 10);
    EXPECT_EQ(SlotOf(&IDualVQuarrin::ClearFields), 11);
    EXPECT_EQ(SlotOf(&IDualVQuarrin::GetField), 12);
    EXPECT_EQ(SlotOf(&IDualVQuarrin::GetRangeCount), 13);
    EXPECT_EQ(SlotOf(&IDualVQuarrin::AddRange), 14);
    EXPECT_EQ(SlotOf(&IDualVQuarrin::ClearRanges), 15);
    EXPECT_EQ(SlotOf(&IDualVQuarrin::GetRange), 16);
    // This interface derives from IDispatch separately, so its count starts again at 7 instead of
    // going on after GetRange.
    EXPECT_EQ(SlotOf(&IQuarrinMode::SetSearchMode), 7);
}

// The embedding and language interfaces are plain IUnknown interfaces: their
// methods follow the three IUnknown slots.
TEST(AutomationInterfaceLayout, EmbeddingAndLanguageSlotsFollowIUnknown)
{
    EXPECT_EQ(sizeof(IQuarrinEmbedding), sizeof(void*));
    EXPECT_EQ(sizeof(IQuarrinLanguage), sizeof(void*));
    EXPECT_FALSE(std::has_virtual_destructor<IQuarrinEmbedding>::value);
    EXPECT_FALSE(std::has_virtual_destructor<IQuarrinLanguage>::value);
    // With IDispatch as a base, the first own method would move from slot 3 to slot 7.
    EXPECT_FALSE((std::is_base_of<IDispatch, IQuarrinEmbedding>::value));
    EXPECT_FALSE((std::is_base_of<IDispatch, IQuarrinLanguage>::value));
    EXPECT_EQ(SlotOf(&IQuarrinEmbedding::Release), 2);
    EXPECT_EQ(SlotOf(&IQuarrinEmbedding::SetClientSite), 3);
    EXPECT_EQ(SlotOf(&IQuarrinEmbedding::GetClientSite), 4);
    EXPECT_EQ(SlotOf(&IQuarrinLanguage::GetLocaleId), 3);
    EXPECT_EQ(SlotOf(&IQuarrinLanguage::GetResourceDirectory), 4);
    EXPECT_EQ(SlotOf(&IQuarrinLanguage::GetResourceModule), 5);
    EXPECT_EQ(SlotOf(&IQuarrinLanguage::GetResourceString), 6);
    EXPECT_EQ(SlotOf(&IQuarrinLanguage::GetMissingResources), 7);
}

TEST(AutomationInterfaceLayout, FieldDefinitionSlotsPutBeforeGet)
{
    // A read-write property fills two slots under one DISPID, so slots run ahead of DISPIDs here:
    // the three properties take 7 to 12, and GetValueCount, DISPID 4, lands in 13.
    EXPECT_EQ(SlotOf(&IDualIDBFieldDef::put_fieldName), 7);
    EXPECT_EQ(SlotOf(&IDualIDBFieldDef::get_fieldName), 8);
    EXPECT_EQ(SlotOf(&IDualIDBFieldDef::put_fieldType), 9);
    EXPECT_EQ(SlotOf(&IDualIDBFieldDef::get_fieldType), 10);
    EXPECT_EQ(SlotOf(&IDualIDBFieldDef::put_nBytesInField), 11);
    EXPECT_EQ(SlotOf(&IDualIDBFieldDef::get_nBytesInField), 12);
    EXPECT_EQ(SlotOf(&IDualIDBFieldDef::GetValueCount), 13);
    EXPECT_EQ(SlotOf(&IDualIDBFieldDef::GetValue), 14);
    EXPECT_EQ(SlotOf(&IDualIDBFieldDef::AddValue), 15);
}

TEST(AutomationInterfaceLayout, RangeSlotsPutBeforeGet)
{
    EXPECT_EQ(SlotOf(&IDualIDBFieldRange::put_Operation), 7);
    EXPECT_EQ(SlotOf(&IDualIDBFieldRange::get_Operation), 8);
    EXPECT_EQ(SlotOf(&IDualIDBFieldRange::put_SelectWithinRange), 9);
    EXPECT_EQ(SlotOf(&IDualIDBFieldRange::get_SelectWithinRange), 10);
    EXPECT_EQ(SlotOf(&IDualIDBFieldRange::put_Inclusive), 11);
    EXPECT_EQ(SlotOf(&IDualIDBFieldRange::get_Inclusive), 12);
    // RangeField can only be read, so it takes one slot, not two. The methods after it sit at
    // DISPID plus 9, from GetValueCount (5, slot 14) to SetRangeFieldByName (10, slot 19).
    EXPECT_EQ(SlotOf(&IDualIDBFieldRange::get_RangeField), 13);
    EXPECT_EQ(SlotOf(&IDualIDBFieldRange::GetValueCount), 14);
    EXPECT_EQ(SlotOf(&IDualIDBFieldRange::GetValue), 15);
    EXPECT_EQ(SlotOf(&IDualIDBFieldRange::AddValue), 16);
    EXPECT_EQ(SlotOf(&IDualIDBFieldRange::RemoveValue), 17);
    EXPECT_EQ(SlotOf(&IDualIDBFieldRange::GetRangeFieldName), 18);
    EXPECT_EQ(SlotOf(&IDualIDBFieldRange::SetRangeFieldByName), 19);
}

TEST(AutomationIdentifiers, AreAllDistinct)
{
    const GUID all[] = {LIBID_MOVRELLib,        CLSID_VQuarrin,         DIID__DVQuarrin,         IID_IDualVQuarrin,
                        IID_IQuarrinMode,       DIID__DVQuarrinEvents,  IID_IDualVQuarrinEvents, CLSID_IDBFIELDDEF,
                        DIID_IIDBFieldDef,      IID_IDualIDBFieldDef,   CLSID_IDBFIELDRANGE,     DIID_IIDBFieldRange,
                        IID_IDualIDBFieldRange, CLSID_VQuarrinPropPage, IID_IQuarrinEmbedding,   IID_IQuarrinLanguage};
    // Equal GUIDs collapse in the set, so one repeated value among the 16 leaves a size of 15.
    std::unordered_set<GUID> seen(std::begin(all), std::end(all));
    EXPECT_EQ(seen.size(), std::size(all));
    // One null identifier would still be distinct from the rest, so the size check alone would let
    // it pass.
    EXPECT_EQ(seen.count(GUID_NULL), 0u);
    EXPECT_EQ(seen.count(IID_IDispatch), 0u);
}

}  // namespace
