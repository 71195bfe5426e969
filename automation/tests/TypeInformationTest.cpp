// The type information that the control, field and range objects hand out
// to script hosts: each ITypeInfo method on each object, checked against
// the type library's description and against the object's own IDispatch.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "automation/ControlFactory.h"
#include "automation/tests/AutomationTestSupport.h"
#include "platform/com/OwnedBstr.h"
#include "platform/com/TypeInfo.h"
#include "platform/typelib/IdlWriter.h"
#include "platform/typelib/MovrelTypeLibrary.h"
#include "platform/typelib/TypeDescriptions.h"
#include "platform/typelib/TypeInfoReader.h"

namespace movrel::testing {
namespace {

using com::ComPtr;
using com::OwnedBstr;
using com::OwnedVariant;

// Reads the type information of the control, field and range objects and compares it with two
// references: the library's description, and what the object's own IDispatch answers.
// TypeInformation runs its checks once per row of kObjects, walking functions, variables, names
// and bad lookups. TypeInformationInvoke makes calls both through ITypeInfo::Invoke and directly,
// using the Invoke helper, and expects equal results and equal failures. Everything fetched as a
// FUNCDESC, VARDESC or TYPEATTR is given back to the interface it came from, after the last read
// of it.
enum class Object { Control, Field, Range };

// One row per object kind. The counts are literals, so the description and the type information
// are both held against a third source.
struct Expected {
    Object object;
    const char* interfaceName;
    IID iid;
    WORD functions;
    WORD variables;
    const char16_t* help;
};

// gtest prints a test's parameter with this operator, so a failing row shows up by its interface
// name and not as raw bytes.
std::ostream& operator<<(std::ostream& out, const Expected& e)
{
    return out << e.interfaceName;
}

const Expected kObjects[] = {
    {Object::Control, "_DVQuarrin", DIID__DVQuarrin, 10, 0, u"Dispatch interface for VQuarrin Control"},
    {Object::Field, "IIDBFieldDef", DIID_IIDBFieldDef, 3, 3, u""},
    {Object::Range, "IIDBFieldRange", DIID_IIDBFieldRange, 6, 4, u""},
};

std::u16string Wide(const std::string& text)
{
    return typelib::WidenUtf8(text);
}

class TypeInformation : public ::testing::TestWithParam<Expected> {
protected:
    void SetUp() override
    {
        UseRecordingLocaleLibrary();
        control = NewControl();
        ASSERT_EQ(control->AddField(), S_OK);
        ASSERT_EQ(control->AddRange(), S_OK);
        field = FieldAt(control.Get(), 0);
        range = RangeAt(control.Get(), 0);
        ASSERT_TRUE(field && range);
        // The type information comes from the object's own IDispatch, as a script host would get
        // it, while entry below is looked up by name in the description. Keeping the two sources
        // apart is what gives the comparisons their meaning.
        ASSERT_EQ(ObjectDispatch()->GetTypeInfo(0, 0, info.Put()), S_OK);
        ASSERT_TRUE(info);
        entry = typelib::MovrelTypeLibrary().Find(GetParam().interfaceName);
        ASSERT_NE(entry, nullptr);
    }

    // The pointer is borrowed: the fixture's members keep the reference, and callers must not
    // release it.
    IDispatch* ObjectDispatch() const
    {
        switch (GetParam().object) {
        case Object::Control:
            return control.Get();
        case Object::Field:
            return field.Get();
        case Object::Range:
            return range.Get();
        }
        return nullptr;
    }

    // The description's members as the type information lists them:
    // properties as variables, methods as functions.
    std::vector<const typelib::Member*> Members(bool properties) const
    {
        std::vector<const typelib::Member*> members;
        for (const typelib::Member& m : entry->members) {
            // Equal truth values select the member, so true yields the properties and false
            // everything else. Order is kept, because a member's position in the result serves as
            // the index for GetVarDesc or GetFuncDesc.
            if ((m.kind == typelib::MemberKind::Property) == properties)
                members.push_back(&m);
        }
        return members;
    }

    ComPtr<IDualVQuarrin> control;
    ComPtr<IDualIDBFieldDef> field;
    ComPtr<IDualIDBFieldRange> range;
    ComPtr<ITypeInfo> info;
    // Points into the library's description and is not owned; null until SetUp finds the
    // interface.
    const typelib::Entry* entry = nullptr;
};

// The type tag a description's type has in a TYPEDESC (pointers to the
// library's enumerations are user-defined types).
VARTYPE TagOf(const typelib::TypeName& type)
{
    // A single-pointer IDispatch has a tag of its own and is tested first. Other names are looked
    // up as scalars, and one that is no scalar, such as VQFieldValueType, falls back to
    // VT_USERDEFINED.
    if (type.name == "IDispatch" && type.pointers == 1)
        return VT_DISPATCH;
    return typelib::ScalarTypeTag(type.name).value_or(VT_USERDEFINED);
}

TEST_P(TypeInformation, EachObjectHandsOutItsDispatchInterface)
{
    UINT count = 0;
    EXPECT_EQ(ObjectDispatch()->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->guid, GetParam().iid);
    EXPECT_EQ(attributes->typekind, TKIND_DISPATCH);
    EXPECT_EQ(attributes->cFuncs, GetParam().functions);
    EXPECT_EQ(attributes->cVars, GetParam().variables);
    EXPECT_EQ(attributes->cImplTypes, 1);
    EXPECT_EQ(attributes->lcid, 0x0409u);
    EXPECT_EQ(attributes->wMajorVerNum, 12);
    EXPECT_NE(attributes->wTypeFlags & TYPEFLAG_FDISPATCHABLE, 0);
    // Both sides are bools, so this demands the hidden flag on the control's interface and its
    // absence on the other two.
    EXPECT_EQ((attributes->wTypeFlags & TYPEFLAG_FHIDDEN) != 0, GetParam().object == Object::Control);
    info->ReleaseTypeAttr(attributes);

    OwnedBstr name, help;
    // The 7 and the non-null pointer are marks that GetDocumentation has to overwrite; with zeros
    // here, untouched outputs would pass unnoticed.
    DWORD context = 7;
    BSTR helpFile = reinterpret_cast<BSTR>(1);
    ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, name.Put(), help.Put(), &context, &helpFile), S_OK);
    EXPECT_EQ(name.View(), Wide(GetParam().interfaceName));
    EXPECT_EQ(help.View(), GetParam().help);
    EXPECT_EQ(context, 0u);
    EXPECT_EQ(helpFile, nullptr);

    ComPtr<ITypeLib> library;
    ASSERT_EQ(info->GetContainingTypeLib(library.Put(), nullptr), S_OK);
    TLIBATTR* libraryAttributes = nullptr;
    ASSERT_EQ(library->GetLibAttr(&libraryAttributes), S_OK);
    EXPECT_EQ(libraryAttributes->guid, LIBID_MOVRELLib);
    EXPECT_EQ(libraryAttributes->wLibFlags, LIBFLAG_FCONTROL);
    library->ReleaseTLibAttr(libraryAttributes);

    // Index 0 is the only type information. The bogus start value shows that a failed call still
    // sets the output to null, so a caller cannot release garbage.
    ITypeInfo* none = reinterpret_cast<ITypeInfo*>(1);
    EXPECT_EQ(ObjectDispatch()->GetTypeInfo(1, 0, &none), DISP_E_BADINDEX);
    EXPECT_EQ(none, nullptr);
}

TEST_P(TypeInformation, FunctionsNamesAndTypesFollowTheDescription)
{
    const std::vector<const typelib::Member*> methods = Members(false);
    ASSERT_EQ(methods.size(), GetParam().functions);
    for (UINT i = 0; i < methods.size(); ++i) {
        const typelib::Member& m = *methods[i];
        FUNCDESC* desc = nullptr;
        ASSERT_EQ(info->GetFuncDesc(i, &desc), S_OK);
        EXPECT_EQ(desc->memid, m.id) << m.name;
        EXPECT_EQ(desc->invkind, INVOKE_FUNC) << m.name;
        EXPECT_EQ(desc->funckind, FUNC_DISPATCH) << m.name;
        EXPECT_EQ(desc->elemdescFunc.tdesc.vt, TagOf(m.result)) << m.name;
        // Has to stop the test on a mismatch, since the loop below indexes lprgelemdescParam by
        // the described parameters and could read past its end.
        ASSERT_EQ(desc->cParams, static_cast<SHORT>(m.parameters.size())) << m.name;
        for (std::size_t p = 0; p < m.parameters.size(); ++p)
            EXPECT_EQ(desc->lprgelemdescParam[p].tdesc.vt, TagOf(m.parameters[p].type)) << m.name;
        info->ReleaseFuncDesc(desc);

        // GetNames: the member, then its parameters.
        std::vector<std::u16string> expected{Wide(m.name)};
        for (const typelib::Parameter& p : m.parameters)
            expected.push_back(Wide(p.name));
        BSTR raw[4] = {};
        UINT count = 0;
        ASSERT_EQ(info->GetNames(m.id, raw, 4, &count), S_OK);
        std::vector<std::u16string> names;
        for (UINT n = 0; n < count; ++n)
            names.push_back(OwnedBstr::Adopt(raw[n]).ToU16String());
        EXPECT_EQ(names, expected);

        // The names lead back to the identifiers, as the object's own
        // GetIDsOfNames gives them.
        std::vector<LPOLESTR> lookup;
        // The lookup array points into the strings of names, which therefore must stay unchanged
        // until both calls are done.
        for (std::u16string& n : names)
            lookup.push_back(n.data());
        std::vector<MEMBERID> viaTypeInfo(names.size(), 0), viaDispatch(names.size(), 0);
        EXPECT_EQ(info->GetIDsOfNames(lookup.data(), count, viaTypeInfo.data()), S_OK);
        EXPECT_EQ(ObjectDispatch()->GetIDsOfNames(IID_NULL, lookup.data(), count, 0, viaDispatch.data()), S_OK);
        EXPECT_EQ(viaTypeInfo, viaDispatch);
        EXPECT_EQ(viaTypeInfo[0], m.id);
        // Parameters are numbered from 0 in their own right: the name at position 1 has identifier
        // 0, the one at position 2 identifier 1.
        for (std::size_t p = 1; p < viaTypeInfo.size(); ++p)
            EXPECT_EQ(viaTypeInfo[p], static_cast<MEMBERID>(p - 1));
    }
}

TEST_P(TypeInformation, PropertiesAreVariablesWithTheirTypes)
{
    const std::vector<const typelib::Member*> properties = Members(true);
    ASSERT_EQ(properties.size(), GetParam().variables);
    for (UINT i = 0; i < properties.size(); ++i) {
        const typelib::Member& m = *properties[i];
        VARDESC* desc = nullptr;
        ASSERT_EQ(info->GetVarDesc(i, &desc), S_OK);
        EXPECT_EQ(desc->memid, m.id);
        EXPECT_EQ(desc->varkind, VAR_DISPATCH);
        EXPECT_EQ(desc->elemdescVar.tdesc.vt, TagOf(m.result)) << m.name;
        // The description's readOnly has to surface as VARFLAG_FREADONLY, as with the range's
        // RangeField.
        EXPECT_EQ((desc->wVarFlags & VARFLAG_FREADONLY) != 0, m.readOnly) << m.name;
        info->ReleaseVarDesc(desc);
        OwnedBstr name;
        ASSERT_EQ(info->GetDocumentation(m.id, name.Put(), nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(name.View(), Wide(m.name));
    }
}

TEST_P(TypeInformation, BadIndicesAndIdentifiersAreErrors)
{
    FUNCDESC* func = nullptr;
    // With n functions the valid indices are 0 to n - 1, so n is the first bad one. 0xFFFFFFFF
    // would turn into -1 in a signed comparison and slip past an upper bound.
    EXPECT_EQ(info->GetFuncDesc(GetParam().functions, &func), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(info->GetFuncDesc(0xFFFFFFFFu, &func), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(func, nullptr);
    VARDESC* var = nullptr;
    EXPECT_EQ(info->GetVarDesc(GetParam().variables, &var), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(var, nullptr);
    BSTR names[2] = {};
    // Starts at 5 so that the 0 afterwards can only come from the call.
    UINT count = 5;
    EXPECT_EQ(info->GetNames(999, names, 2, &count), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(info->GetDocumentation(999, nullptr, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
    HREFTYPE reference = 0;
    // The attributes report one implemented type in cImplTypes, so index 1 is the first that does
    // not exist.
    EXPECT_EQ(info->GetRefTypeOfImplType(1, &reference), TYPE_E_ELEMENTNOTFOUND);
    const char16_t* unknown[] = {u"NoSuchMember"};
    MEMBERID id = 0;
    EXPECT_EQ(info->GetIDsOfNames(const_cast<LPOLESTR*>(unknown), 1, &id), DISP_E_UNKNOWNNAME);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(info->Invoke(ObjectDispatch(), 999, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
}

INSTANTIATE_TEST_SUITE_P(Objects, TypeInformation, ::testing::ValuesIn(kObjects));

// One late-bound call, made through ITypeInfo::Invoke or IDispatch::Invoke.
struct Late {
    HRESULT hr = E_FAIL;
    OwnedVariant result;
    SCODE scode = 0;
    std::u16string description;
};

// A null through selects the object's own IDispatch. Failures come back inside Late, with the
// scode and text filled in only for DISP_E_EXCEPTION, so that two outcomes can be compared field
// by field.
Late Invoke(ITypeInfo* through, IDispatch* object, DISPID member, WORD flags, std::vector<OwnedVariant> args = {})
{
    // DISPPARAMS wants the last argument first: (a, b) is passed as b, a. The VARIANTs are plain
    // struct copies, so args still owns their contents and must outlive the call.
    std::vector<VARIANT> reversed;
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        reversed.push_back(it->Get());
    // Automation requires the new value of a property put to be passed as the named argument
    // DISPID_PROPERTYPUT; the other calls carry no named arguments.
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = flags == DISPATCH_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), isPut ? &put : nullptr, static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
    Late out;
    EXCEPINFO info;
    // Zeroed so that strings the callee leaves out stay null, which SysFreeString accepts.
    std::memset(&info, 0, sizeof info);
    UINT argumentError = 0;
    out.hr = through != nullptr
                 ? through->Invoke(object, member, flags, &params, out.result.Put(), &info, &argumentError)
                 : object->Invoke(member, IID_NULL, 0, flags, &params, out.result.Put(), &info, &argumentError);
    if (out.hr == DISP_E_EXCEPTION) {
        out.scode = info.scode;
        // The caller owns the three strings of an EXCEPINFO. Adopt takes the description, and the
        // other two are freed below.
        out.description = OwnedBstr::Adopt(info.bstrDescription).ToU16String();
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrHelpFile);
    }
    return out;
}

ComPtr<ITypeInfo> TypeInfoOf(IDispatch* object)
{
    ComPtr<ITypeInfo> info;
    // EXPECT is used because an ASSERT returns without a value and cannot stand in a function that
    // has a result.
    EXPECT_EQ(object->GetTypeInfo(0, 0, info.Put()), S_OK);
    return info;
}

class TypeInformationInvoke : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseRecordingLocaleLibrary();
        control = NewControl();
        controlInfo = TypeInfoOf(control.Get());
    }
    ComPtr<IDualVQuarrin> control;
    ComPtr<ITypeInfo> controlInfo;
};

TEST_F(TypeInformationInvoke, CallsThroughTypeInformationActAsIDispatchCalls)
{
    // Fill the control through its type information, read it through IDispatch.
    ASSERT_EQ(Invoke(controlInfo.Get(), control.Get(), 4, DISPATCH_METHOD).hr, S_OK);    // AddField
    ASSERT_EQ(Invoke(controlInfo.Get(), control.Get(), 8, DISPATCH_METHOD).hr, S_OK);    // AddRange
    EXPECT_EQ(Invoke(nullptr, control.Get(), 3, DISPATCH_METHOD).result.Get().lVal, 1);  // GetFieldCount

    Late fieldObject = Invoke(controlInfo.Get(), control.Get(), 6, DISPATCH_METHOD, Args(OwnedVariant::Int32(0)));
    ASSERT_EQ(fieldObject.result.Type(), VT_DISPATCH);
    // Borrowed from fieldObject's variant, which has to live as long as fieldDispatch is used.
    IDispatch* fieldDispatch = fieldObject.result.Get().pdispVal;
    ComPtr<ITypeInfo> fieldInfo = TypeInfoOf(fieldDispatch);
    ASSERT_EQ(
        Invoke(fieldInfo.Get(), fieldDispatch, 1, DISPATCH_PROPERTYPUT, Args(OwnedVariant::String(u"Country"))).hr,
        S_OK);
    ASSERT_EQ(Invoke(fieldInfo.Get(), fieldDispatch, 2, DISPATCH_PROPERTYPUT, Args(OwnedVariant::Int32(12))).hr, S_OK);
    ASSERT_EQ(Invoke(fieldInfo.Get(), fieldDispatch, 3, DISPATCH_PROPERTYPUT, Args(OwnedVariant::Int32(20))).hr, S_OK);

    Late rangeObject = Invoke(controlInfo.Get(), control.Get(), 10, DISPATCH_METHOD, Args(OwnedVariant::Int32(0)));
    ASSERT_EQ(rangeObject.result.Type(), VT_DISPATCH);
    IDispatch* rangeDispatch = rangeObject.result.Get().pdispVal;
    ComPtr<ITypeInfo> rangeInfo = TypeInfoOf(rangeDispatch);
    ASSERT_EQ(Invoke(rangeInfo.Get(), rangeDispatch, 10, DISPATCH_METHOD, Args(OwnedVariant::String(u"Country")))
                  .result.Type(),
              VT_DISPATCH);
    ASSERT_EQ(Invoke(rangeInfo.Get(), rangeDispatch, 1, DISPATCH_PROPERTYPUT, Args(OwnedVariant::Int32(2))).hr, S_OK);
    ASSERT_EQ(Invoke(rangeInfo.Get(), rangeDispatch, 7, DISPATCH_METHOD, Args(OwnedVariant::String(u"USA"))).hr, S_OK);

    // Each reading call gives the same on both paths.
    const struct {
        ITypeInfo* info;
        IDispatch* object;
        DISPID member;
        WORD flags;
    } reads[] = {
        {fieldInfo.Get(), fieldDispatch, 1, DISPATCH_PROPERTYGET},  // fieldName
        {fieldInfo.Get(), fieldDispatch, 3, DISPATCH_PROPERTYGET},  // nBytesInField
        {rangeInfo.Get(), rangeDispatch, 1, DISPATCH_PROPERTYGET},  // Operation
        {rangeInfo.Get(), rangeDispatch, 9, DISPATCH_METHOD},       // GetRangeFieldName
        {controlInfo.Get(), control.Get(), 7, DISPATCH_METHOD},     // GetRangeCount
        {rangeInfo.Get(), rangeDispatch, 4, DISPATCH_PROPERTYPUT},  // RangeField is read-only
        {controlInfo.Get(), control.Get(), 2, DISPATCH_METHOD},     // GetSelectionString without its argument
        {fieldInfo.Get(), fieldDispatch, 5, DISPATCH_METHOD},       // GetValue without its index
    };
    for (const auto& r : reads) {
        // Each call takes its argument vector over, so two equal ones are built. Only the put gets
        // an argument; the two calls listed as lacking theirs go out empty on purpose, to compare
        // how they fail.
        std::vector<OwnedVariant> args;
        if (r.flags == DISPATCH_PROPERTYPUT)
            args.push_back(OwnedVariant::Int32(0));
        std::vector<OwnedVariant> same;
        if (r.flags == DISPATCH_PROPERTYPUT)
            same.push_back(OwnedVariant::Int32(0));
        const Late viaTypeInfo = Invoke(r.info, r.object, r.member, r.flags, std::move(args));
        const Late direct = Invoke(nullptr, r.object, r.member, r.flags, std::move(same));
        EXPECT_EQ(viaTypeInfo.hr, direct.hr) << r.member;
        EXPECT_EQ(viaTypeInfo.scode, direct.scode) << r.member;
        EXPECT_EQ(viaTypeInfo.description, direct.description) << r.member;
        // The types must match before the union is read, or the branches below could read a member
        // the variant does not hold.
        ASSERT_EQ(viaTypeInfo.result.Type(), direct.result.Type()) << r.member;
        if (direct.result.Type() == VT_BSTR)
            EXPECT_EQ(com::BstrView(viaTypeInfo.result.Get().bstrVal), com::BstrView(direct.result.Get().bstrVal));
        else
            EXPECT_EQ(viaTypeInfo.result.Get().lVal, direct.result.Get().lVal) << r.member;
    }
    // Equality alone would also hold if both paths failed alike, so two reads are checked for a
    // real value.
    EXPECT_EQ(Invoke(nullptr, fieldDispatch, 1, DISPATCH_PROPERTYGET).result.Type(), VT_BSTR);
    EXPECT_EQ(Invoke(nullptr, rangeDispatch, 1, DISPATCH_PROPERTYGET).result.Get().lVal, 2);
}

TEST_F(TypeInformationInvoke, AStaleObjectFailsAlikeOnBothPaths)
{
    ASSERT_EQ(control->AddField(), S_OK);
    ComPtr<IDualIDBFieldDef> field = FieldAt(control.Get(), 0);
    // Fetched while the field still exists, then used after ClearFields: the type information
    // stays usable and the refusal comes from the object.
    ComPtr<ITypeInfo> fieldInfo = TypeInfoOf(field.Get());
    ASSERT_EQ(control->ClearFields(), S_OK);
    const Late viaTypeInfo = Invoke(fieldInfo.Get(), field.Get(), 1, DISPATCH_PROPERTYGET);
    const Late direct = Invoke(nullptr, field.Get(), 1, DISPATCH_PROPERTYGET);
    EXPECT_EQ(viaTypeInfo.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(viaTypeInfo.scode, static_cast<SCODE>(0x80010108u));
    EXPECT_EQ(viaTypeInfo.scode, direct.scode);
    EXPECT_EQ(viaTypeInfo.description, direct.description);
}

TEST_F(TypeInformationInvoke, EnumerationsAreReachedThroughParameterTypes)
{
    ASSERT_EQ(control->AddField(), S_OK);
    ComPtr<ITypeInfo> fieldInfo = TypeInfoOf(FieldAt(control.Get(), 0).Get());
    VARDESC* fieldType = nullptr;
    ASSERT_EQ(fieldInfo->GetVarDesc(1, &fieldType), S_OK);  // fieldType : VQFieldValueType
    ASSERT_EQ(fieldType->elemdescVar.tdesc.vt, VT_USERDEFINED);
    ComPtr<ITypeInfo> enumeration;
    // The reference is read from the VARDESC and means something only to the type information it
    // came from, so this call goes to fieldInfo and precedes ReleaseVarDesc.
    ASSERT_EQ(fieldInfo->GetRefTypeInfo(fieldType->elemdescVar.tdesc.hreftype, enumeration.Put()), S_OK);
    fieldInfo->ReleaseVarDesc(fieldType);

    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(enumeration->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->typekind, TKIND_ENUM);
    EXPECT_EQ(attributes->cVars, 22);
    enumeration->ReleaseTypeAttr(attributes);
    const char16_t* name[] = {u"vqStringField"};
    MEMBERID id = 0;
    ASSERT_EQ(enumeration->GetIDsOfNames(const_cast<LPOLESTR*>(name), 1, &id), S_OK);
    VARDESC* constant = nullptr;
    // The constants' identifiers are 0x40000000 plus their position, so an id of 0x40000003 would
    // lead to index 3.
    ASSERT_EQ(enumeration->GetVarDesc(static_cast<UINT>(id - 0x40000000), &constant), S_OK);
    EXPECT_EQ(constant->memid, id);
    EXPECT_EQ(constant->lpvarValue->lVal, 12);
    enumeration->ReleaseVarDesc(constant);
}

TEST_F(TypeInformationInvoke, TheObjectsTypeInformationReadsBackAsTheDescription)
{
    ASSERT_EQ(control->AddField(), S_OK);
    ASSERT_EQ(control->AddRange(), S_OK);
    // FieldAt and RangeAt return temporaries, so each entry has to keep a reference of its own for
    // the loop.
    const ComPtr<IDispatch> objects[] = {ComPtr<IDispatch>(control.Get()),
                                         ComPtr<IDispatch>(FieldAt(control.Get(), 0).Get()),
                                         ComPtr<IDispatch>(RangeAt(control.Get(), 0).Get())};
    // Comparing the written IDL covers the whole library in one string, and a mismatch shows as
    // readable text.
    const std::string expected = typelib::WriteIdl(typelib::MovrelTypeLibrary());
    for (const ComPtr<IDispatch>& object : objects) {
        ComPtr<ITypeLib> library;
        ASSERT_EQ(TypeInfoOf(object.Get())->GetContainingTypeLib(library.Put(), nullptr), S_OK);
        EXPECT_EQ(typelib::WriteIdl(typelib::ReadTypeLibrary(*library.Get())), expected);
    }
}

TEST_F(TypeInformationInvoke, HeldTypeInformationKeepsTheModuleInUse)
{
    // SetUp has run, so this count includes the control, its type information and the library
    // behind it.
    const long before = LiveObjectCount();
    ComPtr<ITypeInfo> held = controlInfo;
    // The copy in held keeps the type information alive when the fixture's pointer goes.
    controlInfo.Reset();
    control.Reset();
    EXPECT_EQ(LiveObjectCount(), before - 1);  // the control is gone, its type and library are not
    held.Reset();
    EXPECT_EQ(LiveObjectCount(), before - 3);  // the control, its type and its library
}

}  // namespace
}  // namespace movrel::testing
