// The C++ header that hosts and the objects compile in (automation/) and the
// type library description must tell the same: the same identifiers, and
// each dual interface's vtable slots in the description's member order.
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "automation/MovrelIdentifiers.h"
#include "automation/MovrelInterfaces.h"
#include "platform/typelib/MovrelTypeLibrary.h"
#include "testing/VtableSlot.h"

namespace {

using namespace movrel::typelib;

// The identifier that the description gives the entry of this name. A missing entry, or one
// without a uuid, gives GUID_NULL, so the comparison fails as a test failure instead of a null
// being read.
GUID EntryId(const char* name)
{
    const Entry* entry = MovrelTypeLibrary().Find(name);
    return entry != nullptr && entry->uuid ? *entry->uuid : GUID_NULL;
}

// Compares each constant of the header with the description, looked up by entry name. The
// library's own identifier and that of the property page are not reached through Find: the first
// is read from the library record, the second from the separate list of class identifiers.
TEST(AutomationHeaderAgreement, Identifiers)
{
    EXPECT_EQ(LIBID_MOVRELLib, MovrelTypeLibrary().library.uuid);
    EXPECT_EQ(DIID__DVQuarrin, EntryId("_DVQuarrin"));
    EXPECT_EQ(DIID__DVQuarrinEvents, EntryId("_DVQuarrinEvents"));
    EXPECT_EQ(DIID_IIDBFieldDef, EntryId("IIDBFieldDef"));
    EXPECT_EQ(DIID_IIDBFieldRange, EntryId("IIDBFieldRange"));
    EXPECT_EQ(IID_IDualIDBFieldDef, EntryId("IDualIDBFieldDef"));
    EXPECT_EQ(IID_IDualIDBFieldRange, EntryId("IDualIDBFieldRange"));
    EXPECT_EQ(IID_IDualVQuarrin, EntryId("IDualVQuarrin"));
    EXPECT_EQ(IID_IQuarrinMode, EntryId("IQuarrinMode"));
    EXPECT_EQ(IID_IDualVQuarrinEvents, EntryId("IDualVQuarrinEvents"));
    EXPECT_EQ(CLSID_VQuarrin, EntryId("VQuarrin"));
    EXPECT_EQ(CLSID_IDBFIELDDEF, EntryId("IDBFIELDDEF"));
    EXPECT_EQ(CLSID_IDBFIELDRANGE, EntryId("IDBFIELDRANGE"));
    // Stops the test here when the list has another size, since the next line reads its first
    // element. A second class identifier in the description therefore also fails until it is
    // compared here.
    ASSERT_EQ(MovrelTypeLibrary().classIdentifiers.size(), 1u);
    EXPECT_EQ(CLSID_VQuarrinPropPage, MovrelTypeLibrary().classIdentifiers[0].uuid);
}

// Under the Itanium C++ ABI (GCC, Clang) a pointer to a virtual member
// function holds 1 + the byte offset of its vtable slot.
using movrel::testing::SlotOf;

using Slots = std::vector<std::pair<std::string, std::ptrdiff_t>>;

// The members after IDispatch's seven slots, named as the header names them.
void ExpectVtable(const char* interfaceName, const Slots& header)
{
    // Names the interface in every failure below, as the same checks run for several interfaces.
    SCOPED_TRACE(interfaceName);
    const Entry* entry = MovrelTypeLibrary().Find(interfaceName);
    // A failed ASSERT leaves only this helper, not the test, so the remaining interfaces are still
    // compared.
    ASSERT_NE(entry, nullptr);
    // Equal sizes make the index into the description's members valid for the whole loop, and show
    // a member that only one side has.
    ASSERT_EQ(entry->members.size(), header.size());
    for (std::size_t i = 0; i < header.size(); ++i) {
        const Member& member = entry->members[i];
        // The description gives the get and the put of a property the same name and tells them
        // apart by kind; the header has two functions. A PropertyPut member fieldName is thus
        // compared as put_fieldName, while a method keeps its bare name.
        const std::string prefix = member.kind == MemberKind::PropertyGet   ? "get_"
                                   : member.kind == MemberKind::PropertyPut ? "put_"
                                                                            : "";
        EXPECT_EQ(header[i].first, prefix + member.name);
        // Slots 0 to 2 are IUnknown's and 3 to 6 IDispatch's, so member i must lie in slot 7 + i.
        // GetValue of IDualIDBFieldDef is member 7 and belongs in slot 14.
        EXPECT_EQ(header[i].second, static_cast<std::ptrdiff_t>(7 + i)) << header[i].first;
    }
}

// The order of each list is the order the description must have. A new member goes into the
// header, the description and this list at the same place; put anywhere but at the end, it moves
// the slots that early-bound hosts were compiled against.
TEST(AutomationHeaderAgreement, VtablesFollowTheDescription)
{
    // A put and a get share one DISPID but take two slots, so the two numberings drift apart:
    // AddValue is DISPID 6 and lies in slot 15.
    ExpectVtable("IDualIDBFieldDef", {
                                         {"put_fieldName", SlotOf(&IDualIDBFieldDef::put_fieldName)},
                                         {"get_fieldName", SlotOf(&IDualIDBFieldDef::get_fieldName)},
                                         {"put_fieldType", SlotOf(&IDualIDBFieldDef::put_fieldType)},
                                         {"get_fieldType", SlotOf(&IDualIDBFieldDef::get_fieldType)},
                                         {"put_nBytesInField", SlotOf(&IDualIDBFieldDef::put_nBytesInField)},
                                         {"get_nBytesInField", SlotOf(&IDualIDBFieldDef::get_nBytesInField)},
                                         {"GetValueCount", SlotOf(&IDualIDBFieldDef::GetValueCount)},
                                         {"GetValue", SlotOf(&IDualIDBFieldDef::GetValue)},
                                         {"AddValue", SlotOf(&IDualIDBFieldDef::AddValue)},
                                     });
    // RangeField has a get alone and so takes a single slot, 13; the thirteen members fill slots 7
    // to 19.
    ExpectVtable("IDualIDBFieldRange",
                 {
                     {"put_Operation", SlotOf(&IDualIDBFieldRange::put_Operation)},
                     {"get_Operation", SlotOf(&IDualIDBFieldRange::get_Operation)},
                     {"put_SelectWithinRange", SlotOf(&IDualIDBFieldRange::put_SelectWithinRange)},
                     {"get_SelectWithinRange", SlotOf(&IDualIDBFieldRange::get_SelectWithinRange)},
                     {"put_Inclusive", SlotOf(&IDualIDBFieldRange::put_Inclusive)},
                     {"get_Inclusive", SlotOf(&IDualIDBFieldRange::get_Inclusive)},
                     {"get_RangeField", SlotOf(&IDualIDBFieldRange::get_RangeField)},
                     {"GetValueCount", SlotOf(&IDualIDBFieldRange::GetValueCount)},
                     {"GetValue", SlotOf(&IDualIDBFieldRange::GetValue)},
                     {"AddValue", SlotOf(&IDualIDBFieldRange::AddValue)},
                     {"RemoveValue", SlotOf(&IDualIDBFieldRange::RemoveValue)},
                     {"GetRangeFieldName", SlotOf(&IDualIDBFieldRange::GetRangeFieldName)},
                     {"SetRangeFieldByName", SlotOf(&IDualIDBFieldRange::SetRangeFieldByName)},
                 });
    // Methods only, so slot and DISPID keep a fixed distance here: Show is DISPID 1 in slot 7,
    // GetRange DISPID 10 in slot 16.
    ExpectVtable("IDualVQuarrin", {
                                      {"Show", SlotOf(&IDualVQuarrin::Show)},
                                      {"GetSelectionString", SlotOf(&IDualVQuarrin::GetSelectionString)},
                                      {"GetFieldCount", SlotOf(&IDualVQuarrin::GetFieldCount)},
                                      {"AddField", SlotOf(&IDualVQuarrin::AddField)},
                                      {"ClearFields", SlotOf(&IDualVQuarrin::ClearFields)},
                                      {"GetField", SlotOf(&IDualVQuarrin::GetField)},
                                      {"GetRangeCount", SlotOf(&IDualVQuarrin::GetRangeCount)},
                                      {"AddRange", SlotOf(&IDualVQuarrin::AddRange)},
                                      {"ClearRanges", SlotOf(&IDualVQuarrin::ClearRanges)},
                                      {"GetRange", SlotOf(&IDualVQuarrin::GetRange)},
                                  });
    // The single member lies directly after the inherited slots, in slot 7.
    ExpectVtable("IQuarrinMode", {{"SetSearchMode", SlotOf(&IQuarrinMode::SetSearchMode)}});
}

// The parameter types, checked by assigning the member pointers to them.
TEST(AutomationHeaderAgreement, SignaturesUseTheDescriptionsTypes)
{
    // The compiler does the checking: a parameter of another type, such as LONG in place of an
    // enumeration, makes the assignment ill-formed and the test no longer builds.
    HRESULT (IDualVQuarrin::*show)(LONG*) = &IDualVQuarrin::Show;
    HRESULT (IDualVQuarrin::*text)(LONG, BSTR*) = &IDualVQuarrin::GetSelectionString;
    HRESULT (IDualVQuarrin::*range)(LONG, IDualIDBFieldRange**) = &IDualVQuarrin::GetRange;
    HRESULT (IDualIDBFieldDef::*type)(VQFieldValueType) = &IDualIDBFieldDef::put_fieldType;
    HRESULT (IDualIDBFieldDef::*add)(VARIANT, LONG*) = &IDualIDBFieldDef::AddValue;
    HRESULT (IDualIDBFieldRange::*flag)(VARIANT_BOOL*) = &IDualIDBFieldRange::get_Inclusive;
    HRESULT (IDualIDBFieldRange::*operation)(VQSelectionOperation*) = &IDualIDBFieldRange::get_Operation;
    HRESULT (IDualIDBFieldRange::*byName)(BSTR, IDualIDBFieldDef**) = &IDualIDBFieldRange::SetRangeFieldByName;
    // Uses every pointer once; what counts has already been settled when this line runs.
    EXPECT_TRUE(show && text && range && type && add && flag && operation && byName);
}

}  // namespace
