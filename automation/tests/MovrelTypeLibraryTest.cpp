// The built-in MOVRELLib: its entries, identifiers and members as the
// automation objects and the hosts rely on them.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "model/SelectionOperation.h"
#include "model/ValueTypes.h"
#include "platform/typelib/DispatchInterface.h"
#include "platform/typelib/MovrelTypeLibrary.h"

namespace {

using namespace movrel::typelib;

// Holds the built-in type library to the tables written out here. One group of tests reads the raw
// entries through Lib(): attributes, order, identifiers and class interfaces. The next builds a
// DispatchInterface from the same library and has ExpectShapes compare it, member by member, with
// lists of MemberShape. The last ties the enumerations to the model's constants. The tests only
// read the library, so they can run in any order.
const TypeLibrary& Lib()
{
    return MovrelTypeLibrary();
}

TEST(MovrelTypeLibrary, LibraryAttributes)
{
    const LibraryAttributes& lib = Lib().library;
    EXPECT_EQ(lib.name, "MOVRELLib");
    EXPECT_EQ(lib.majorVersion, 12);
    EXPECT_EQ(lib.minorVersion, 0);
    EXPECT_EQ(lib.lcid, 0x409u);
    // Compares the whole list, so an additional flag fails as well as a missing one.
    EXPECT_EQ(lib.flags, std::vector<std::string>{"control"});
    EXPECT_EQ(lib.helpString, "Velquin Quarrin Library 12.0");
}

TEST(MovrelTypeLibrary, EntriesInTheirOrder)
{
    struct Expected {
        const char* name;
        EntryKind kind;
        const char* help;
    };
    // The order of this table is part of the check, since entries are compared by position. An
    // empty help text means the entry must have none.
    const Expected expected[] = {
        {"_DVQuarrin", EntryKind::DispatchInterface, "Dispatch interface for VQuarrin Control"},
        {"IDualIDBFieldDef", EntryKind::Interface, ""},
        {"VQFieldValueType", EntryKind::Enumeration, ""},
        {"IDualIDBFieldRange", EntryKind::Interface, ""},
        {"VQSelectionOperation", EntryKind::Enumeration, ""},
        {"IDualVQuarrin", EntryKind::Interface, ""},
        {"IQuarrinMode", EntryKind::Interface, ""},
        {"_DVQuarrinEvents", EntryKind::DispatchInterface, "Event interface for VQuarrin Control"},
        {"IDualVQuarrinEvents", EntryKind::Interface, ""},
        {"VQuarrin", EntryKind::Class, "Velquin Quarrin Control 12.0"},
        {"IIDBFieldDef", EntryKind::DispatchInterface, ""},
        {"IDBFIELDDEF", EntryKind::Class, ""},
        {"IIDBFieldRange", EntryKind::DispatchInterface, ""},
        {"IDBFIELDRANGE", EntryKind::Class, ""},
    };
    // Stops the test on a different count, because the loop below indexes the library's entries by
    // the length of this table.
    ASSERT_EQ(Lib().entries.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(Lib().entries[i].name, expected[i].name);
        EXPECT_EQ(Lib().entries[i].kind, expected[i].kind);
        EXPECT_EQ(Lib().entries[i].helpString, expected[i].help);
    }
    EXPECT_TRUE(Lib().Find("_DVQuarrin")->HasFlag("hidden"));
    // These five are callable both through the vtable and through Invoke, hence the IDispatch base
    // together with both flags. The dispatch-only entries are left out of this list.
    for (const char* dual :
         {"IDualIDBFieldDef", "IDualIDBFieldRange", "IDualVQuarrin", "IQuarrinMode", "IDualVQuarrinEvents"}) {
        const Entry* entry = Lib().Find(dual);
        EXPECT_EQ(entry->base, "IDispatch") << dual;
        EXPECT_TRUE(entry->HasFlag("dual") && entry->HasFlag("oleautomation")) << dual;
    }
    // The event interfaces are declared without members, so an event added to either one has to be
    // reflected here.
    EXPECT_TRUE(Lib().Find("_DVQuarrinEvents")->members.empty());
    EXPECT_TRUE(Lib().Find("IDualVQuarrinEvents")->members.empty());
}

TEST(MovrelTypeLibrary, EveryIdentifierIsDistinct)
{
    // Starts with the library's own identifier, so an entry that reuses it is caught too. With the
    // 12 entries that are not enumerations and the one class identifier, the set ends at 14.
    std::set<std::string> seen{movrel::com::GuidToString(Lib().library.uuid)};
    for (const Entry& entry : Lib().entries) {
        // Enumerations are not required to carry an identifier, and the check below would fail on
        // one without it.
        if (entry.kind == EntryKind::Enumeration)
            continue;
        // The identifier is optional and is dereferenced on the next line, so a missing one must
        // end the test here.
        ASSERT_TRUE(entry.uuid) << entry.name;
        // The second part of insert's result is false when the value was already in the set, which
        // makes this the duplicate check and names the entry at fault.
        EXPECT_TRUE(seen.insert(movrel::com::GuidToString(*entry.uuid)).second) << entry.name;
    }
    // The property page has an identifier but no entry of its own, so the loop above does not
    // reach it.
    ASSERT_EQ(Lib().classIdentifiers.size(), 1u);
    EXPECT_EQ(Lib().classIdentifiers[0].name, "VQuarrinPropPage");
    EXPECT_TRUE(seen.insert(movrel::com::GuidToString(Lib().classIdentifiers[0].uuid)).second);
}

TEST(MovrelTypeLibrary, ClassesImplementTheirInterfaces)
{
    const Entry* control = Lib().Find("VQuarrin");
    EXPECT_TRUE(control->HasFlag("control"));
    EXPECT_FALSE(control->HasFlag("noncreatable"));
    // The interfaces are looked up by position below, so both their number and their order matter.
    ASSERT_EQ(control->classInterfaces.size(), 5u);
    const ClassInterface& first = control->classInterfaces[0];
    EXPECT_EQ(first.name, "_DVQuarrin");
    EXPECT_FALSE(first.isDefault);
    EXPECT_EQ(control->classInterfaces[1].name, "IDualVQuarrin");
    // A class has separate defaults for the interfaces it implements and for its event sources.
    // Here position 1 is the default for calls and position 3 the default for events.
    EXPECT_TRUE(control->classInterfaces[1].isDefault);
    EXPECT_TRUE(control->classInterfaces[3].isDefault && control->classInterfaces[3].isSource);
    EXPECT_TRUE(!control->classInterfaces[4].isDefault && control->classInterfaces[4].isSource);
    for (const char* name : {"IDBFIELDDEF", "IDBFIELDRANGE"}) {
        const Entry* entry = Lib().Find(name);
        EXPECT_FALSE(entry->HasFlag("noncreatable")) << name;
        ASSERT_EQ(entry->classInterfaces.size(), 2u);
        // As with the control, the default is the second interface listed, not the first.
        EXPECT_TRUE(entry->classInterfaces[1].isDefault);
    }
}

// The dispatch view of each interface, as the objects' tables see it.
struct MemberShape {
    DISPID id;
    const char16_t* name;
    // A read-write property sets both get and put under a single DISPID. A method sets neither.
    bool method, get, put;
    VARTYPE result;  // of the method or the get
    std::vector<VARTYPE> parameters;
};

// Compares the dispatch view of one interface with the expected members. The counts are compared
// first and each shape is then looked up by DISPID, so with distinct ids in the list no extra
// member can go unnoticed. A failed ASSERT leaves only this function, and the calling test goes on
// to its next interface.
void ExpectShapes(const char* interfaceName, const std::vector<MemberShape>& shapes)
{
    SCOPED_TRACE(interfaceName);
    const DispatchInterface view = DispatchInterface::FromLibrary(Lib(), interfaceName);
    ASSERT_EQ(view.Members().size(), shapes.size());
    for (const MemberShape& shape : shapes) {
        const DispatchMember* member = view.FindById(shape.id);
        ASSERT_NE(member, nullptr) << shape.id;
        EXPECT_EQ(member->name, shape.name);
        // All three forms are asked for on every member, so a property that gains a put, or a
        // method also exposed as a get, shows up as a difference.
        EXPECT_EQ(member->Form(InvokeKind::Method).present, shape.method) << shape.id;
        EXPECT_EQ(member->Form(InvokeKind::PropertyGet).present, shape.get) << shape.id;
        EXPECT_EQ(member->Form(InvokeKind::PropertyPut).present, shape.put) << shape.id;
        // Result and parameters are compared for one form only: the method, or the get of a
        // property. A put is checked just for being present. RangeField, for example, is compared
        // through its get and must yield VT_DISPATCH.
        const DispatchForm& main = member->Form(shape.method ? InvokeKind::Method : InvokeKind::PropertyGet);
        EXPECT_EQ(main.result, shape.result) << shape.id;
        // Collects the bare types so that number, order and type are settled in one comparison.
        std::vector<VARTYPE> parameters;
        for (const DispatchParameter& p : main.parameters)
            parameters.push_back(p.type);
        EXPECT_EQ(parameters, shape.parameters) << shape.id;
    }
}

TEST(MovrelTypeLibrary, ControlDispatchTable)
{
    const std::vector<MemberShape> control = {
        {1, u"Show", true, false, false, VT_BOOL, {}},
        {2, u"GetSelectionString", true, false, false, VT_BSTR, {VT_BOOL}},
        {3, u"GetFieldCount", true, false, false, VT_I4, {}},
        {4, u"AddField", true, false, false, VT_EMPTY, {}},
        {5, u"ClearFields", true, false, false, VT_EMPTY, {}},
        {6, u"GetField", true, false, false, VT_DISPATCH, {VT_I4}},
        {7, u"GetRangeCount", true, false, false, VT_I4, {}},
        {8, u"AddRange", true, false, false, VT_EMPTY, {}},
        {9, u"ClearRanges", true, false, false, VT_EMPTY, {}},
        {10, u"GetRange", true, false, false, VT_DISPATCH, {VT_I4}},
    };
    ExpectShapes("_DVQuarrin", control);
    // The dual interface has the same DISPIDs; its 32-bit boolean flags become longs.
    std::vector<MemberShape> dual = control;
    // Show's result and GetSelectionString's parameter are the only VT_BOOL uses in the control's
    // table, so these two changes cover the whole difference.
    dual[0].result = VT_I4;
    dual[1].parameters = {VT_I4};
    ExpectShapes("IDualVQuarrin", dual);
    // DISPIDs are unique only within an interface: SetSearchMode has 1 here, as Show does on the
    // control.
    ExpectShapes("IQuarrinMode", {{1, u"SetSearchMode", true, false, false, VT_EMPTY, {VT_I4}}});
}

TEST(MovrelTypeLibrary, FieldDefinitionDispatchTable)
{
    const std::vector<MemberShape> field = {
        {1, u"fieldName", false, true, true, VT_BSTR, {}},
        {2, u"fieldType", false, true, true, VT_I4, {}},
        {3, u"nBytesInField", false, true, true, VT_I4, {}},
        {4, u"GetValueCount", true, false, false, VT_I4, {}},
        {5, u"GetValue", true, false, false, VT_VARIANT, {VT_I4}},
        {6, u"AddValue", true, false, false, VT_I4, {VT_VARIANT}},
    };
    // Both views are held to one list, so a change to a member has to be made in the dispatch
    // interface and the dual interface alike.
    ExpectShapes("IIDBFieldDef", field);
    ExpectShapes("IDualIDBFieldDef", field);
}

TEST(MovrelTypeLibrary, RangeDispatchTable)
{
    const std::vector<MemberShape> range = {
        {1, u"Operation", false, true, true, VT_I4, {}},
        {2, u"SelectWithinRange", false, true, true, VT_BOOL, {}},
        {3, u"Inclusive", false, true, true, VT_BOOL, {}},
        {4, u"RangeField", false, true, false, VT_DISPATCH, {}},
        {5, u"GetValueCount", true, false, false, VT_I4, {}},
        {6, u"GetValue", true, false, false, VT_VARIANT, {VT_I4}},
        {7, u"AddValue", true, false, false, VT_I4, {VT_VARIANT}},
        {8, u"RemoveValue", true, false, false, VT_EMPTY, {VT_I4}},
        {9, u"GetRangeFieldName", true, false, false, VT_BSTR, {}},
        {10, u"SetRangeFieldByName", true, false, false, VT_DISPATCH, {VT_BSTR}},
    };
    // Unlike on the control, the two boolean properties stay VT_BOOL in the dual interface, so one
    // list serves both. RangeField has no put; SetRangeFieldByName takes a name and returns an
    // object.
    ExpectShapes("IIDBFieldRange", range);
    ExpectShapes("IDualIDBFieldRange", range);
}

// The enumerations of the library and of the model are one set of values.
TEST(MovrelTypeLibrary, EnumerationsMatchTheModel)
{
    // Each row pairs the name in the type library with the model's constant. Rows must stay in
    // numeric order, because the position is checked as well as the value.
    const std::pair<const char*, std::int32_t> fieldTypes[] = {
        {"vqInt8sField", vqInt8sField},
        {"vqInt8uField", vqInt8uField},
        {"vqInt16sField", vqInt16sField},
        {"vqInt16uField", vqInt16uField},
        {"vqInt32sField", vqInt32sField},
        {"vqInt32uField", vqInt32uField},
        {"vqNumberField", vqNumberField},
        {"vqCurrencyField", vqCurrencyField},
        {"vqBooleanField", vqBooleanField},
        {"vqDateField", vqDateField},
        {"vqTimeField", vqTimeField},
        {"vqStringField", vqStringField},
        {"vqTransientMemoField", vqTransientMemoField},
        {"vqPersistentMemoField", vqPersistentMemoField},
        {"vqBlobField", vqBlobField},
        {"vqDateTimeField", vqDateTimeField},
        {"vqBitmapField", vqBitmapField},
        {"vqIconField", vqIconField},
        {"vqPictureField", vqPictureField},
        {"vqOleField", vqOleField},
        {"vqChartField", vqChartField},
        {"vqUnknownField", vqUnknownField},
    };
    const std::pair<const char*, std::int32_t> operations[] = {
        {"vqSelectAnyChange", vqSelectAnyChange},
        {"vqSelectEqual", vqSelectEqual},
        {"vqSelectNotEqual", vqSelectNotEqual},
        {"vqSelectLessThan", vqSelectLessThan},
        {"vqSelectNotLessThan", vqSelectNotLessThan},
        {"vqSelectGreaterThan", vqSelectGreaterThan},
        {"vqSelectNotGreaterThan", vqSelectNotGreaterThan},
        {"vqSelectInRange", vqSelectInRange},
        {"vqSelectNotInRange", vqSelectNotInRange},
        {"vqSelectOneOf", vqSelectOneOf},
        {"vqSelectNotOneOf", vqSelectNotOneOf},
        {"vqSelectInPeriod", vqSelectInPeriod},
        {"vqSelectNotInPeriod", vqSelectNotInPeriod},
        {"vqSelectStartWith", vqSelectStartWith},
        {"vqSelectNotStartWith", vqSelectNotStartWith},
        {"vqSelectLike", vqSelectLike},
        {"vqSelectNotLike", vqSelectNotLike},
        {"vqSelectExpression", vqSelectExpression},
    };
    // The model parameter is generic because the two tables differ in length, 22 and 18 rows, and
    // std::size needs the real array type. A failed ASSERT ends only the current call, so the
    // second enumeration is still checked.
    auto expectSame = [](const Entry* entry, const auto& model) {
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->enumMembers.size(), std::size(model)) << entry->name;
        for (std::size_t i = 0; i < std::size(model); ++i) {
            EXPECT_EQ(entry->enumMembers[i].name, model[i].first);
            EXPECT_EQ(entry->enumMembers[i].value, model[i].second) << model[i].first;
            // Values run from 1 without gaps. vqStringField is at index 11 and must be 12, both in
            // the library and in the model. A constant inserted in the middle fails here even if
            // both sides agree on it.
            EXPECT_EQ(entry->enumMembers[i].value, static_cast<std::int32_t>(i + 1));
        }
    };
    expectSame(Lib().Find("VQFieldValueType"), fieldTypes);
    expectSame(Lib().Find("VQSelectionOperation"), operations);
}

}  // namespace
