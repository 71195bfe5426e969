// The type information objects over a description: what each ITypeLib and
// ITypeInfo method gives, the failures they answer, and the walk that reads
// a whole library back.
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestThing.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComTesting.h"
#include "platform/com/OwnedBstr.h"
#include "platform/com/OwnedVariant.h"
#include "platform/typelib/IdlWriter.h"
#include "platform/typelib/TypeInfoReader.h"
#include "platform/typelib/TypeLibraryObject.h"
#include "platform/typelib/TypeLibraryParser.h"

namespace {

using movrel::com::ComPtr;
using movrel::com::OwnedBstr;
using movrel::com::OwnedVariant;
using namespace movrel::typelib;
using namespace movrel::typelib::testing;

// Enumerations, an interface derived from another, optional parameters,
// class and library flags and a text beyond ASCII: what the test library
// of the dispatcher lacks.
constexpr const char* kRichLibraryText = R"(library RICHLib
    uuid {6D3E1A40-0000-4000-8000-0000000000A1}
    version 2.3
    lcid 0x0407
    flags hidden restricted
    helpstring "Grüße aus der Bibliothek"
end

enum Colour
    red = 1
    green = -2
end

interface IBase : IUnknown
    uuid {6D3E1A40-0000-4000-8000-0000000000A2}
    flags oleautomation
    method 1 Ping([in] long times, [in, optional] VARIANT extra) : HRESULT
end

interface IDerived : IBase
    uuid {6D3E1A40-0000-4000-8000-0000000000A3}
    flags nonextensible
    propget 2 Shade([out, retval] Colour* pValue) : HRESULT
    propput 2 Shade([in] Colour newValue) : HRESULT
    method 3 Find([in] BSTR name, [out, retval] IDerived** ppFound) : HRESULT
end

dispinterface DEvents
    uuid {6D3E1A40-0000-4000-8000-0000000000A4}
    flags hidden
    method 1 Changed(Colour now)
end

coclass Thing
    uuid {6D3E1A40-0000-4000-8000-0000000000A5}
    flags noncreatable licensed
    interface IDerived [default]
    dispinterface DEvents [default, source]
end
)";

// Wraps a library without owning it: the aliasing constructor is given an empty owner, so the
// pointer has no count and deletes nothing. The library must outlive every copy, which the static
// behind TestLibrary() does.
std::shared_ptr<const TypeLibrary> Unowned(const TypeLibrary& library)
{
    return std::shared_ptr<const TypeLibrary>(std::shared_ptr<const TypeLibrary>(), &library);
}

// Parses the text anew on each call, so two calls give two separate descriptions. A text that does
// not parse throws, which fails the calling test with the parser's message.
std::shared_ptr<const TypeLibrary> RichLibrary()
{
    ParseResult parsed = ParseTypeLibrary(kRichLibraryText);
    if (!parsed.library)
        throw std::logic_error(parsed.error);
    return std::make_shared<const TypeLibrary>(std::move(*parsed.library));
}

ComPtr<ITypeInfo> InfoOf(const std::shared_ptr<const TypeLibrary>& library, const char* name)
{
    return MakeTypeInfoObject(library, name);
}

// With the default MEMBERID_NIL it asks for the name of the type itself, otherwise for that of the
// member. The other three outputs are null, which GetDocumentation must accept.
std::u16string NameOf(ITypeInfo& info, MEMBERID member = MEMBERID_NIL)
{
    OwnedBstr name;
    EXPECT_EQ(info.GetDocumentation(member, name.Put(), nullptr, nullptr, nullptr), S_OK);
    return name.ToU16String();
}

// Collects the names the type information gives for a member identifier: the member first, then
// its parameters, cut off at maxNames.
std::vector<std::u16string> Names(ITypeInfo& info, MEMBERID member, UINT maxNames = 8)
{
    std::vector<BSTR> raw(maxNames, nullptr);
    UINT count = 99;
    EXPECT_EQ(info.GetNames(member, raw.data(), maxNames, &count), S_OK);
    std::vector<std::u16string> names;
    // The caller owns the strings handed out, so each is adopted and thereby freed once its text
    // has been copied.
    for (UINT i = 0; i < count; ++i)
        names.push_back(OwnedBstr::Adopt(raw[i]).ToU16String());
    return names;
}

// Asks by function index instead of by member identifier. The two differ for a property of a
// vtable interface, where the get and the put share one identifier but have parameters of their
// own.
std::vector<std::u16string> FunctionNames(ITypeInfo& info, UINT index)
{
    ComPtr<ITypeInfoFunctionNames> exact;
    EXPECT_EQ(info.QueryInterface(IID_ITypeInfoFunctionNames, exact.PutVoid()), S_OK);
    BSTR raw[8] = {};
    UINT count = 0;
    EXPECT_EQ(exact->GetFuncNames(index, raw, 8, &count), S_OK);
    std::vector<std::u16string> names;
    for (UINT i = 0; i < count; ++i)
        names.push_back(OwnedBstr::Adopt(raw[i]).ToU16String());
    return names;
}

// Holds a TYPEATTR for a scope and returns it to the ITypeInfo that made it, as COM requires. It
// keeps a plain reference to that object, so it must be declared after the ComPtr that owns it and
// so be destroyed first.
struct HeldAttr {
    explicit HeldAttr(ITypeInfo& owner) : info(owner) { EXPECT_EQ(info.GetTypeAttr(&attr), S_OK); }
    ~HeldAttr() { info.ReleaseTypeAttr(attr); }
    ITypeInfo& info;
    TYPEATTR* attr = nullptr;
};

// Does the same for a FUNCDESC. Pointers and references into the descriptor, such as its parameter
// types, are good only while this holder lives.
struct HeldFunc {
    HeldFunc(ITypeInfo& owner, UINT index) : info(owner) { EXPECT_EQ(info.GetFuncDesc(index, &desc), S_OK); }
    ~HeldFunc() { info.ReleaseFuncDesc(desc); }
    ITypeInfo& info;
    FUNCDESC* desc = nullptr;
};

struct HeldVar {
    HeldVar(ITypeInfo& owner, UINT index) : info(owner) { EXPECT_EQ(info.GetVarDesc(index, &desc), S_OK); }
    ~HeldVar() { info.ReleaseVarDesc(desc); }
    ITypeInfo& info;
    VARDESC* desc = nullptr;
};

TEST(TypeInfo, LibraryAttributesTypesAndDocumentation)
{
    ComPtr<ITypeLib> library = MakeTypeLibraryObject(RichLibrary());
    TLIBATTR* attributes = nullptr;
    ASSERT_EQ(library->GetLibAttr(&attributes), S_OK);
    EXPECT_EQ(movrel::com::GuidToString(attributes->guid), "{6D3E1A40-0000-4000-8000-0000000000A1}");
    EXPECT_EQ(attributes->lcid, 0x0407u);
    EXPECT_EQ(attributes->wMajorVerNum, 2);
    EXPECT_EQ(attributes->wMinorVerNum, 3);
    // An equality, not a bit test, so a flag that the text does not name would fail it too.
    EXPECT_EQ(attributes->wLibFlags, LIBFLAG_FHIDDEN | LIBFLAG_FRESTRICTED);
    library->ReleaseTLibAttr(attributes);

    OwnedBstr name, help;
    // Index -1 stands for the library itself, while 0 and up stand for its types.
    ASSERT_EQ(library->GetDocumentation(-1, name.Put(), help.Put(), nullptr, nullptr), S_OK);
    EXPECT_EQ(name.View(), u"RICHLib");
    EXPECT_EQ(help.View(), u"Grüße aus der Bibliothek");

    ASSERT_EQ(library->GetTypeInfoCount(), 5u);
    // The kinds follow the order of the entries in the text: Colour, IBase, IDerived, DEvents,
    // Thing.
    const TYPEKIND kinds[] = {TKIND_ENUM, TKIND_INTERFACE, TKIND_INTERFACE, TKIND_DISPATCH, TKIND_COCLASS};
    for (UINT i = 0; i < 5; ++i) {
        TYPEKIND kind{};
        EXPECT_EQ(library->GetTypeInfoType(i, &kind), S_OK);
        EXPECT_EQ(kind, kinds[i]) << i;
        ComPtr<ITypeInfo> info;
        ASSERT_EQ(library->GetTypeInfo(i, info.Put()), S_OK);
        ComPtr<ITypeLib> containing;
        // Starts outside the five valid indices, so a call that leaves it unset cannot pass by
        // chance.
        UINT index = 99;
        ASSERT_EQ(info->GetContainingTypeLib(containing.Put(), &index), S_OK);
        EXPECT_EQ(index, i);
    }

    ComPtr<ITypeInfo> byGuid;
    ASSERT_EQ(
        library->GetTypeInfoOfGuid(*movrel::com::ParseGuid("{6D3E1A40-0000-4000-8000-0000000000A3}"), byGuid.Put()),
        S_OK);
    EXPECT_EQ(NameOf(*byGuid.Get()), u"IDerived");

    // IsName writes the library's own spelling back into the buffer, so this must be a writable
    // array and not a pointer to a literal. The match ignores case, and "ideRIVED" comes back as
    // "IDerived".
    OLECHAR spelled[] = u"ideRIVED";
    BOOL found = 0;
    EXPECT_EQ(library->IsName(spelled, 0, &found), S_OK);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(std::u16string(spelled), u"IDerived");
    // Shade is a member of IDerived and not a type, so this shows that the search covers member
    // names as well.
    OLECHAR member[] = u"shade";
    EXPECT_EQ(library->IsName(member, 0, &found), S_OK);
    EXPECT_EQ(found, 1);
    OLECHAR unknown[] = u"Nothing";
    EXPECT_EQ(library->IsName(unknown, 0, &found), S_OK);
    EXPECT_EQ(found, 0);
}

TEST(TypeInfo, LibraryRefusesBadIndicesAndUnservedCalls)
{
    ComPtr<ITypeLib> library = MakeTypeLibraryObject(RichLibrary());
    // The pointer starts as a value that is neither null nor usable, so the null check after the
    // failed call proves that the call cleared its output. The other outputs below are prepared in
    // the same way.
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
    // The library has five types, numbered 0 to 4, so 5 is the first index past the end.
    EXPECT_EQ(library->GetTypeInfo(5, &info), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(info, nullptr);
    TYPEKIND kind{};
    EXPECT_EQ(library->GetTypeInfoType(5, &kind), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(library->GetTypeInfoOfGuid(GUID_NULL, &info), TYPE_E_ELEMENTNOTFOUND);
    BSTR name = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(library->GetDocumentation(5, &name, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(name, nullptr);
    // Only -1 is a special index; the next lower one is refused like one that is too high.
    EXPECT_EQ(library->GetDocumentation(-2, &name, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(library->GetTypeInfo(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(library->GetLibAttr(nullptr), E_INVALIDARG);
    ITypeComp* binder = reinterpret_cast<ITypeComp*>(1);
    EXPECT_EQ(library->GetTypeComp(&binder), E_NOTIMPL);
    EXPECT_EQ(binder, nullptr);
    USHORT found = 7;
    OLECHAR text[] = u"Ping";
    EXPECT_EQ(library->FindName(text, 0, nullptr, nullptr, &found), E_NOTIMPL);
    EXPECT_EQ(found, 0);
    void* object = nullptr;
    EXPECT_EQ(library->QueryInterface(IID_ITypeInfo, &object), E_NOINTERFACE);
    EXPECT_EQ(library->QueryInterface(IID_ITypeLib, &object), S_OK);
    // The successful QueryInterface added a reference, which must be given back here, since no
    // ComPtr holds this raw pointer.
    static_cast<ITypeLib*>(object)->Release();
}

TEST(TypeInfo, EnumerationConstants)
{
    ComPtr<ITypeInfo> colour = InfoOf(RichLibrary(), "Colour");
    HeldAttr attributes(*colour.Get());
    EXPECT_EQ(attributes.attr->typekind, TKIND_ENUM);
    EXPECT_EQ(attributes.attr->cVars, 2);
    EXPECT_EQ(attributes.attr->cFuncs, 0);
    // The text gives Colour no uuid, and a type without one reports the null GUID.
    EXPECT_EQ(attributes.attr->guid, GUID_NULL);
    const struct {
        const char16_t* name;
        LONG value;
    } constants[] = {{u"red", 1}, {u"green", -2}};
    // Each constant is followed in both directions: its index gives a member identifier, that
    // identifier gives the name, and the name must lead back to the same identifier. The value -2
    // also shows that the sign survives.
    for (UINT i = 0; i < 2; ++i) {
        HeldVar v(*colour.Get(), i);
        EXPECT_EQ(v.desc->varkind, VAR_CONST);
        ASSERT_NE(v.desc->lpvarValue, nullptr);
        EXPECT_EQ(v.desc->lpvarValue->vt, VT_I4);
        EXPECT_EQ(v.desc->lpvarValue->lVal, constants[i].value);
        EXPECT_EQ(v.desc->elemdescVar.tdesc.vt, VT_I4);
        EXPECT_EQ(Names(*colour.Get(), v.desc->memid), std::vector<std::u16string>{constants[i].name});
        LPOLESTR lookup[] = {const_cast<LPOLESTR>(constants[i].name)};
        MEMBERID id = 0;
        EXPECT_EQ(colour->GetIDsOfNames(lookup, 1, &id), S_OK);
        EXPECT_EQ(id, v.desc->memid);
    }
}

TEST(TypeInfo, DispatchInterfacePropertiesAndMethods)
{
    ComPtr<ITypeInfo> thing = InfoOf(Unowned(TestLibrary()), "DTestThing");
    HeldAttr attributes(*thing.Get());
    EXPECT_EQ(attributes.attr->typekind, TKIND_DISPATCH);
    // Methods and properties are counted apart: the eleven declared members split into eight
    // functions and three variables.
    EXPECT_EQ(attributes.attr->cFuncs, 8);
    EXPECT_EQ(attributes.attr->cVars, 3);
    EXPECT_EQ(attributes.attr->cImplTypes, 1);
    // The size is that of IDispatch alone, three slots from IUnknown and four more, because the
    // members of a dispinterface take no slots.
    EXPECT_EQ(attributes.attr->cbSizeVft, 7 * sizeof(void*));
    EXPECT_EQ(attributes.attr->wTypeFlags, TYPEFLAG_FDISPATCHABLE);
    EXPECT_EQ(movrel::com::GuidToString(attributes.attr->guid), "{6D3E1A40-0000-4000-8000-000000000002}");

    const struct {
        MEMBERID id;
        VARTYPE type;
        WORD flags;
    } properties[] = {{kCount, VT_I4, 0}, {kLabel, VT_BSTR, VARFLAG_FREADONLY}, {kFlag, VT_BOOL, 0}};
    for (UINT i = 0; i < 3; ++i) {
        HeldVar v(*thing.Get(), i);
        EXPECT_EQ(v.desc->memid, properties[i].id);
        EXPECT_EQ(v.desc->varkind, VAR_DISPATCH);
        EXPECT_EQ(v.desc->elemdescVar.tdesc.vt, properties[i].type);
        EXPECT_EQ(v.desc->wVarFlags, properties[i].flags);
    }

    // The index counts methods only, in declared order, so Describe is 2 and Stamp is 6 although
    // their identifiers are 5 and 9. A parameter without a passing attribute in the text has flags
    // 0.
    const struct {
        UINT index;
        MEMBERID id;
        std::vector<VARTYPE> parameters;
        std::vector<USHORT> flags;
        VARTYPE result;
        std::vector<std::u16string> names;
    } methods[] = {
        {0, kAdd, {VT_I4, VT_I2}, {0, 0}, VT_I4, {u"Add", u"a", u"b"}},
        {2, kDescribe, {VT_VARIANT, VT_VARIANT}, {0, PARAMFLAG_FOPT}, VT_BSTR, {u"Describe", u"value", u"extra"}},
        {3, kFail, {VT_I4}, {0}, VT_VOID, {u"Fail", u"how"}},
        {4, kSelf, {}, {}, VT_DISPATCH, {u"Self"}},
        {6, kStamp, {VT_DATE}, {0}, VT_DATE, {u"Stamp", u"when"}},
    };
    for (const auto& m : methods) {
        HeldFunc f(*thing.Get(), m.index);
        EXPECT_EQ(f.desc->memid, m.id);
        EXPECT_EQ(f.desc->funckind, FUNC_DISPATCH);
        EXPECT_EQ(f.desc->invkind, INVOKE_FUNC);
        EXPECT_EQ(f.desc->elemdescFunc.tdesc.vt, m.result);
        ASSERT_EQ(f.desc->cParams, static_cast<SHORT>(m.parameters.size()));
        for (std::size_t p = 0; p < m.parameters.size(); ++p) {
            EXPECT_EQ(f.desc->lprgelemdescParam[p].tdesc.vt, m.parameters[p]) << m.index << "/" << p;
            EXPECT_EQ(f.desc->lprgelemdescParam[p].paramdesc.wParamFlags, m.flags[p]) << m.index << "/" << p;
        }
        // In a dispinterface each of these methods has an identifier of its own, so asking by
        // identifier and asking by index must give the same names.
        EXPECT_EQ(Names(*thing.Get(), m.id), m.names);
        EXPECT_EQ(FunctionNames(*thing.Get(), m.index), m.names);
    }
    // At most maxNames names.
    EXPECT_EQ(Names(*thing.Get(), kAdd, 2), (std::vector<std::u16string>{u"Add", u"a"}));
    EXPECT_EQ(Names(*thing.Get(), kLabel), std::vector<std::u16string>{u"Label"});

    // The one implemented type is IDispatch itself. It is described by a different library,
    // stdole, so following the reference leads out of the test library.
    HREFTYPE base = 0;
    ASSERT_EQ(thing->GetRefTypeOfImplType(0, &base), S_OK);
    ComPtr<ITypeInfo> dispatch;
    ASSERT_EQ(thing->GetRefTypeInfo(base, dispatch.Put()), S_OK);
    EXPECT_EQ(NameOf(*dispatch.Get()), u"IDispatch");
    HeldAttr dispatchAttributes(*dispatch.Get());
    EXPECT_EQ(dispatchAttributes.attr->guid, IID_IDispatch);
    EXPECT_EQ(dispatchAttributes.attr->cbSizeVft, 7 * sizeof(void*));
    ComPtr<ITypeLib> standard;
    ASSERT_EQ(dispatch->GetContainingTypeLib(standard.Put(), nullptr), S_OK);
    OwnedBstr standardName;
    ASSERT_EQ(standard->GetDocumentation(-1, standardName.Put(), nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(standardName.View(), u"stdole");
}

TEST(TypeInfo, InterfaceFunctionsWithTheirSlotsAndPassingFlags)
{
    const std::shared_ptr<const TypeLibrary> rich = RichLibrary();
    ComPtr<ITypeInfo> derived = InfoOf(rich, "IDerived");
    HeldAttr attributes(*derived.Get());
    EXPECT_EQ(attributes.attr->typekind, TKIND_INTERFACE);
    EXPECT_EQ(attributes.attr->cFuncs, 3);
    EXPECT_EQ(attributes.attr->cbSizeVft, 7 * sizeof(void*));  // IUnknown 3, IBase 1, its own 3
    EXPECT_EQ(attributes.attr->wTypeFlags, TYPEFLAG_FNONEXTENSIBLE);

    const struct {
        UINT index;
        // The slot is the position in the whole vtable, inherited functions included: IUnknown
        // takes 0 to 2 and IBase's Ping takes 3, so IDerived begins at 4. The check multiplies by
        // the pointer size, which makes slot 4 an offset of 32 where pointers have eight bytes.
        INVOKEKIND invoke;
        int slot;
        USHORT flags;
        std::vector<std::u16string> names;
    } functions[] = {
        {0, INVOKE_PROPERTYGET, 4, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL, {u"Shade", u"pValue"}},
        {1, INVOKE_PROPERTYPUT, 5, PARAMFLAG_FIN, {u"Shade", u"newValue"}},
        {2, INVOKE_FUNC, 6, PARAMFLAG_FIN, {u"Find", u"name", u"ppFound"}},
    };
    for (const auto& expected : functions) {
        HeldFunc f(*derived.Get(), expected.index);
        EXPECT_EQ(f.desc->funckind, FUNC_PUREVIRTUAL);
        EXPECT_EQ(f.desc->invkind, expected.invoke);
        EXPECT_EQ(f.desc->callconv, CC_STDCALL);
        EXPECT_EQ(f.desc->oVft, static_cast<SHORT>(expected.slot * sizeof(void*)));
        EXPECT_EQ(f.desc->elemdescFunc.tdesc.vt, VT_HRESULT);
        // Looks at the first parameter only, so for Find the flags are those of name and not of
        // ppFound.
        EXPECT_EQ(f.desc->lprgelemdescParam[0].paramdesc.wParamFlags, expected.flags);
        EXPECT_EQ(FunctionNames(*derived.Get(), expected.index), expected.names);
    }
    // A property is named by its get; the right-hand side of a put has no name.
    EXPECT_EQ(Names(*derived.Get(), 2), (std::vector<std::u16string>{u"Shade", u"pValue"}));

    // [out, retval] Colour* is a pointer to the enumeration; IDerived** two
    // pointers to the interface.
    HeldFunc get(*derived.Get(), 0);
    // Refers into the descriptor held by get, which therefore has to stay in scope for as long as
    // this is used.
    const TYPEDESC& colourPointer = get.desc->lprgelemdescParam[0].tdesc;
    ASSERT_EQ(colourPointer.vt, VT_PTR);
    ASSERT_EQ(colourPointer.lptdesc->vt, VT_USERDEFINED);
    ComPtr<ITypeInfo> colour;
    // An HREFTYPE has meaning only to the type information that gave it, so it is resolved through
    // derived.
    ASSERT_EQ(derived->GetRefTypeInfo(colourPointer.lptdesc->hreftype, colour.Put()), S_OK);
    EXPECT_EQ(NameOf(*colour.Get()), u"Colour");
    HeldFunc find(*derived.Get(), 2);
    EXPECT_EQ(find.desc->lprgelemdescParam[0].tdesc.vt, VT_BSTR);
    const TYPEDESC& found = find.desc->lprgelemdescParam[1].tdesc;
    ASSERT_EQ(found.vt, VT_PTR);
    ASSERT_EQ(found.lptdesc->vt, VT_PTR);
    EXPECT_EQ(found.lptdesc->lptdesc->vt, VT_USERDEFINED);

    HREFTYPE baseReference = 0;
    ASSERT_EQ(derived->GetRefTypeOfImplType(0, &baseReference), S_OK);
    ComPtr<ITypeInfo> base;
    ASSERT_EQ(derived->GetRefTypeInfo(baseReference, base.Put()), S_OK);
    EXPECT_EQ(NameOf(*base.Get()), u"IBase");
    HeldFunc ping(*base.Get(), 0);
    // Ping is the first function after the three of IUnknown, hence slot 3. Its flags also show
    // that in and optional are combined on one parameter.
    EXPECT_EQ(ping.desc->oVft, static_cast<SHORT>(3 * sizeof(void*)));
    EXPECT_EQ(ping.desc->lprgelemdescParam[1].paramdesc.wParamFlags, PARAMFLAG_FIN | PARAMFLAG_FOPT);
}

TEST(TypeInfo, ClassInterfacesAndFlags)
{
    ComPtr<ITypeInfo> thing = InfoOf(RichLibrary(), "Thing");
    HeldAttr attributes(*thing.Get());
    EXPECT_EQ(attributes.attr->typekind, TKIND_COCLASS);
    EXPECT_EQ(attributes.attr->cImplTypes, 2);
    EXPECT_EQ(attributes.attr->wTypeFlags, TYPEFLAG_FLICENSED);  // noncreatable: no TYPEFLAG_FCANCREATE
    const struct {
        const char16_t* name;
        // Both interfaces are defaults, one for calls into the object and one for its events; the
        // source flag keeps them apart.
        INT flags;
    } interfaces[] = {{u"IDerived", IMPLTYPEFLAG_FDEFAULT}, {u"DEvents", IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}};
    for (UINT i = 0; i < 2; ++i) {
        HREFTYPE reference = 0;
        ASSERT_EQ(thing->GetRefTypeOfImplType(i, &reference), S_OK);
        ComPtr<ITypeInfo> implemented;
        ASSERT_EQ(thing->GetRefTypeInfo(reference, implemented.Put()), S_OK);
        EXPECT_EQ(NameOf(*implemented.Get()), interfaces[i].name);
        // Since -1 is no expected combination of flags, a call that succeeds without writing its
        // output fails the comparison.
        INT flags = -1;
        EXPECT_EQ(thing->GetImplTypeFlags(i, &flags), S_OK);
        EXPECT_EQ(flags, interfaces[i].flags);
    }
}

TEST(TypeInfo, BadIndicesAndUnservedCalls)
{
    ComPtr<ITypeInfo> thing = InfoOf(Unowned(TestLibrary()), "DTestThing");
    FUNCDESC* func = reinterpret_cast<FUNCDESC*>(1);
    // DTestThing has eight functions and three variables, so 8 here and 3 below are each the first
    // index past the end.
    EXPECT_EQ(thing->GetFuncDesc(8, &func), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(func, nullptr);
    VARDESC* var = reinterpret_cast<VARDESC*>(1);
    EXPECT_EQ(thing->GetVarDesc(3, &var), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(var, nullptr);
    BSTR names[2] = {};
    UINT count = 9;
    EXPECT_EQ(thing->GetNames(99, names, 2, &count), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(count, 0u);
    BSTR name = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(thing->GetDocumentation(99, &name, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(name, nullptr);
    HREFTYPE reference = 0;
    // The single implemented type has index 0, so 1 is already out of range, both here and for its
    // flags.
    EXPECT_EQ(thing->GetRefTypeOfImplType(1, &reference), TYPE_E_ELEMENTNOTFOUND);
    INT flags = 0;
    EXPECT_EQ(thing->GetImplTypeFlags(1, &flags), TYPE_E_ELEMENTNOTFOUND);
    ITypeInfo* none = reinterpret_cast<ITypeInfo*>(1);
    EXPECT_EQ(thing->GetRefTypeInfo(0x1234, &none), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(none, nullptr);
    ComPtr<ITypeInfoFunctionNames> exact;
    ASSERT_EQ(thing->QueryInterface(IID_ITypeInfoFunctionNames, exact.PutVoid()), S_OK);
    // Functions are asked for by index in this call, so the limit is again 8, whereas GetNames
    // above was given an unknown member identifier.
    EXPECT_EQ(exact->GetFuncNames(8, names, 2, &count), TYPE_E_ELEMENTNOTFOUND);

    EXPECT_EQ(thing->GetTypeAttr(nullptr), E_INVALIDARG);
    EXPECT_EQ(thing->GetFuncDesc(0, nullptr), E_INVALIDARG);
    EXPECT_EQ(thing->GetNames(kAdd, nullptr, 2, &count), E_INVALIDARG);
    // Refused because both outputs are null. Leaving out just the index is allowed, and other
    // tests here do so.
    EXPECT_EQ(thing->GetContainingTypeLib(nullptr, nullptr), E_INVALIDARG);

    ITypeComp* binder = reinterpret_cast<ITypeComp*>(1);
    EXPECT_EQ(thing->GetTypeComp(&binder), E_NOTIMPL);
    EXPECT_EQ(binder, nullptr);
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(thing->CreateInstance(nullptr, IID_IDispatch, &object), E_NOTIMPL);
    EXPECT_EQ(object, nullptr);
    BSTR mops = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(thing->GetMops(kAdd, &mops), E_NOTIMPL);
    EXPECT_EQ(mops, nullptr);
    BSTR dll = reinterpret_cast<BSTR>(1);
    WORD ordinal = 5;
    // These two calls concern functions exported from a DLL module, so for a dispinterface the
    // answer is the wrong kind of type rather than not implemented.
    EXPECT_EQ(thing->GetDllEntry(kAdd, INVOKE_FUNC, &dll, nullptr, &ordinal), TYPE_E_BADMODULEKIND);
    EXPECT_EQ(dll, nullptr);
    void* address = reinterpret_cast<void*>(1);
    EXPECT_EQ(thing->AddressOfMember(kAdd, INVOKE_FUNC, &address), TYPE_E_BADMODULEKIND);
    EXPECT_EQ(address, nullptr);
    EXPECT_EQ(thing->QueryInterface(IID_IDispatch, &object), E_NOINTERFACE);
}

// Every string handed out is allocated; when one allocation fails the call
// gives E_OUTOFMEMORY, hands out nothing and keeps nothing (the sanitizer
// build finds a string left behind).
TEST(TypeInfo, AStringThatCannotBeMadeFailsTheWholeCall)
{
    ComPtr<ITypeInfo> thing = InfoOf(Unowned(TestLibrary()), "DTestThing");
    ComPtr<ITypeLib> library;
    ASSERT_EQ(thing->GetContainingTypeLib(library.Put(), nullptr), S_OK);
    ComPtr<ITypeInfoFunctionNames> exact;
    ASSERT_EQ(thing->QueryInterface(IID_ITypeInfoFunctionNames, exact.PutVoid()), S_OK);

    // Each call with the strings it makes; every output is checked null.
    BSTR out[3] = {};
    UINT count = 9;
    // The number is how many strings a complete call allocates. Describe has three names, its own
    // and two parameters. Each GetDocumentation call makes two, so the documentation string is
    // allocated even though neither Add nor TESTLib has a helpstring.
    const struct {
        const char* call;
        long strings;
        std::function<HRESULT()> run;
    } calls[] = {
        {"GetNames", 3, [&] { return thing->GetNames(kDescribe, out, 3, &count); }},
        {"GetFuncNames", 3, [&] { return exact->GetFuncNames(2, out, 3, &count); }},
        {"GetDocumentation", 2, [&] { return thing->GetDocumentation(kAdd, &out[0], &out[1], nullptr, nullptr); }},
        {"ITypeLib::GetDocumentation", 2,
         [&] { return library->GetDocumentation(-1, &out[0], &out[1], nullptr, nullptr); }},
    };
    for (const auto& c : calls) {
        // Moves the failure through each allocation of the call in turn. With three strings it
        // strikes the first, then the second, then the third, so the later rounds check that
        // strings already made are withdrawn.
        for (long successes = 0; successes < c.strings; ++successes) {
            count = 9;
            {
                // The inner block ends the forced failure before the outputs are examined and
                // before the run that has to succeed.
                movrel::com::testing::ScopedBstrAllocationFailure failure(successes);
                EXPECT_EQ(c.run(), E_OUTOFMEMORY) << c.call << " " << successes;
            }
            for (BSTR text : out)
                EXPECT_EQ(text, nullptr) << c.call << " " << successes;
            // Either value is accepted: a names call may clear the count or leave it alone, and
            // the documentation calls never receive it, so there it stays 9.
            EXPECT_TRUE(count == 0 || count == 9) << c.call;
        }
        EXPECT_EQ(c.run(), S_OK) << c.call;  // and without the failure, all of them
        // The strings of the successful run belong to the test. They are set to null after being
        // freed because the next call's checks use the same array and expect null.
        for (BSTR& text : out) {
            SysFreeString(text);
            text = nullptr;
        }
    }
}

TEST(TypeInfo, NamesMapToTheDispatchIdentifiers)
{
    ComPtr<ITypeInfo> thing = InfoOf(Unowned(TestLibrary()), "DTestThing");
    // The first name is the member and the rest are its parameters, whose identifiers are their
    // positions from zero. For Add(a, b) the names "add", "B", "a" give 3, 1, 0, whatever their
    // case and order.
    const char16_t* names[] = {u"add", u"B", u"a"};
    MEMBERID ids[3] = {};
    EXPECT_EQ(thing->GetIDsOfNames(const_cast<LPOLESTR*>(names), 3, ids), S_OK);
    EXPECT_EQ(ids[0], kAdd);
    EXPECT_EQ(ids[1], 1);
    EXPECT_EQ(ids[2], 0);
    const char16_t* unknown[] = {u"Subtract"};
    EXPECT_EQ(thing->GetIDsOfNames(const_cast<LPOLESTR*>(unknown), 1, ids), DISP_E_UNKNOWNNAME);
    // A failed lookup must still write the entry, replacing the identifier left over from the call
    // before.
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);
    EXPECT_EQ(thing->GetIDsOfNames(nullptr, 1, ids), E_INVALIDARG);
}

// Builds the list by moving each value in. Braced initialisation of the vector would copy the
// elements instead, as an initializer list gives read-only access.
template <class... Values>
std::vector<OwnedVariant> Args(Values... values)
{
    std::vector<OwnedVariant> all;
    (all.push_back(std::move(values)), ...);
    return all;
}

// The outcome of one call, free of anything that needs releasing by hand. It starts as E_FAIL and
// is overwritten with whatever the call returns.
struct Invoked {
    HRESULT hr = E_FAIL;
    OwnedVariant result;
    SCODE scode = 0;
    std::u16string description;
};

// Runs the call with fresh outputs and gathers them, so that two ways of calling can be compared
// field by field. The call receives the result, the exception record and the argument error
// position, in that order.
template <class Call>
Invoked InvokeWith(Call call)
{
    Invoked out;
    EXCEPINFO info;
    // Zeroed so that strings the call does not set are null, which SysFreeString ignores.
    std::memset(&info, 0, sizeof info);
    UINT argumentError = 0;
    out.hr = call(out.result.Put(), &info, &argumentError);
    // The exception record has content only with this result. Its three strings then belong to the
    // caller: the description is adopted and the other two are freed.
    if (out.hr == DISP_E_EXCEPTION) {
        out.scode = info.scode;
        out.description = OwnedBstr::Adopt(info.bstrDescription).ToU16String();
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrHelpFile);
    }
    return out;
}

// Makes each call twice, through ITypeInfo::Invoke and directly on the object, and expects the
// same outcome. The list mixes calls that succeed with one short of an argument, one whose handler
// throws and one to an unknown member.
TEST(TypeInfo, InvokeCallsTheObjectAsIDispatchDoes)
{
    auto object = ComPtr<TestThing>::Adopt(TestThing::Create());
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(object->GetTypeInfo(0, 0, info.Put()), S_OK);
    IDispatch* dispatch = object.Get();

    const struct {
        MEMBERID member;
        std::vector<OwnedVariant> arguments;  // natural order
    } calls[] = {
        {kAdd, Args(OwnedVariant::Int32(40), OwnedVariant::Int16(2))},
        {kAdd, Args(OwnedVariant::Int32(1))},  // too few
        {kDescribe, Args(OwnedVariant::String(u"x"))},
        {kFail, Args(OwnedVariant::Int32(kFailAutomationScode))},
        {99, Args()},
    };
    for (const auto& c : calls) {
        // These are plain copies of the VARIANT structures, so strings in them still belong to
        // c.arguments and destroying this vector frees nothing.
        std::vector<VARIANT> reversed;
        // DISPPARAMS lists arguments last first, so Add(40, 2) is passed as 2, 40.
        for (auto it = c.arguments.rbegin(); it != c.arguments.rend(); ++it)
            reversed.push_back(it->Get());
        DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        const Invoked viaTypeInfo = InvokeWith([&](VARIANT* r, EXCEPINFO* e, UINT* a) {
            return info->Invoke(dispatch, c.member, DISPATCH_METHOD, &params, r, e, a);
        });
        const Invoked direct = InvokeWith([&](VARIANT* r, EXCEPINFO* e, UINT* a) {
            return dispatch->Invoke(c.member, IID_NULL, 0, DISPATCH_METHOD, &params, r, e, a);
        });
        EXPECT_EQ(viaTypeInfo.hr, direct.hr) << c.member;
        // Results are compared by type, which also covers the failing calls, where both variants
        // should be equally empty.
        EXPECT_EQ(viaTypeInfo.result.Type(), direct.result.Type()) << c.member;
        EXPECT_EQ(viaTypeInfo.scode, direct.scode) << c.member;
        EXPECT_EQ(viaTypeInfo.description, direct.description) << c.member;
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(info->Invoke(nullptr, kSelf, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), E_INVALIDARG);
    // Calls through a vtable description are not made.
    ComPtr<ITypeInfo> dual = InfoOf(Unowned(TestLibrary()), "IDualTestThing");
    EXPECT_EQ(dual->Invoke(dispatch, 3, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), E_NOTIMPL);
}

// Turns each description into COM objects, reads those back into a description and compares the
// two as printed IDL. The rich library adds what the small one lacks, among it inheritance,
// enumerations and non-ASCII text.
TEST(TypeInfo, TheWalkReadsEveryLibraryBackAsWritten)
{
    for (const std::shared_ptr<const TypeLibrary>& library : {Unowned(TestLibrary()), RichLibrary()}) {
        ComPtr<ITypeLib> object = MakeTypeLibraryObject(library);
        EXPECT_EQ(WriteIdl(ReadTypeLibrary(*object.Get())), WriteIdl(*library)) << library->library.name;
    }
}

// A library that hands out its own name with an unpaired surrogate and
// passes every other call on to a real one.
class LibraryWithABrokenName final : public ITypeLib {
public:
    // Keeps a reference without counting it, so the real library must outlive this object.
    explicit LibraryWithABrokenName(ITypeLib& real) : real_(real) {}
    HRESULT QueryInterface(REFIID iid, void** object) override { return real_.QueryInterface(iid, object); }
    // The object lives on the stack, so the count is a constant and releasing it never deletes
    // anything.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    UINT GetTypeInfoCount() override { return real_.GetTypeInfoCount(); }
    HRESULT GetTypeInfo(UINT index, ITypeInfo** info) override { return real_.GetTypeInfo(index, info); }
    HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) override { return real_.GetTypeInfoType(index, kind); }
    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override { return real_.GetTypeInfoOfGuid(guid, info); }
    HRESULT GetLibAttr(TLIBATTR** attributes) override { return real_.GetLibAttr(attributes); }
    HRESULT GetTypeComp(ITypeComp** binder) override { return real_.GetTypeComp(binder); }
    HRESULT GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) override
    {
        // The real call goes first, so its failures and its other outputs pass through unchanged
        // and only a name that was really made is replaced.
        const HRESULT result = real_.GetDocumentation(index, name, docString, helpContext, helpFile);
        if (SUCCEEDED(result) && index == -1 && name != nullptr) {
            // The replaced string was allocated for the caller, who will never see it, so it has
            // to be freed here.
            SysFreeString(*name);
            // 0xD800 is the first half of a surrogate pair and is followed directly by the
            // terminator, so the text cannot be converted to UTF-8.
            const OLECHAR broken[] = {u'L', 0xD800, 0};
            *name = SysAllocString(broken);
        }
        return result;
    }
    HRESULT IsName(LPOLESTR name, ULONG hash, BOOL* found) override { return real_.IsName(name, hash, found); }
    HRESULT FindName(LPOLESTR name, ULONG hash, ITypeInfo** infos, MEMBERID* ids, USHORT* found) override
    {
        return real_.FindName(name, hash, infos, ids, found);
    }
    void ReleaseTLibAttr(TLIBATTR* attributes) override { real_.ReleaseTLibAttr(attributes); }

private:
    ITypeLib& real_;
};

// A name that no UTF-8 can hold is refused, not written out as bytes that
// are no UTF-8 either.
TEST(TypeInfo, TheWalkRefusesATextThatIsNotUtf16)
{
    ComPtr<ITypeLib> real = MakeTypeLibraryObject(Unowned(TestLibrary()));
    LibraryWithABrokenName broken(*real.Get());
    // Caught by hand so that the message can be checked along with the type. If nothing is thrown,
    // the line after the read records the failure.
    try {
        ReadTypeLibrary(broken);
        ADD_FAILURE() << "the broken name was read";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "a name or documentation string is not valid UTF-16");
    }
}

TEST(TypeInfo, ObjectsCountWhileAlive)
{
    // Counts are compared with this starting value, so objects that are already alive elsewhere do
    // not disturb the test.
    const long before = LiveTypeInformationObjectCount();
    {
        ComPtr<ITypeInfo> info = InfoOf(RichLibrary(), "Thing");
        EXPECT_EQ(LiveTypeInformationObjectCount(), before + 2);  // the type and its library
        ComPtr<ITypeLib> library;
        ASSERT_EQ(info->GetContainingTypeLib(library.Put(), nullptr), S_OK);
        // Dropping the type leaves the library, which the test now holds itself. The count falls
        // by one and not by two, and returns to the start when the scope ends.
        info.Reset();
        EXPECT_EQ(LiveTypeInformationObjectCount(), before + 1);
    }
    EXPECT_EQ(LiveTypeInformationObjectCount(), before);
}

}  // namespace
