/*
 * Copies the type information behind an ITypeLib into a plain TypeLibrary value. ReadTypeLibrary
 * takes the library attributes, then hands each ITypeInfo to ReadEntry, which collects flags,
 * variables, functions and implemented types through the helpers before it. A failed call turns
 * into an exception in Check, so the caller gets a complete description or none. Held gives
 * borrowed descriptions back to their owner even while such an exception unwinds. Other types are
 * recorded by name, so the result needs no COM object afterwards.
 */
#include "platform/typelib/TypeInfoReader.h"

#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/OwnedBstr.h"
#include "platform/typelib/TypeDescriptions.h"
#include "platform/typelib/TypeInformationSupport.h"
#include "text/Utf.h"

namespace movrel::typelib {
namespace {

using com::ComPtr;
using com::OwnedBstr;

// Success codes other than S_OK pass as well, since FAILED looks only at the sign. E_NOTIMPL from
// GetNames, for example, reads "GetNames failed with 0x80004001"; those ten characters and the
// terminator fit the buffer.
void Check(HRESULT hr, const std::string& what)
{
    if (FAILED(hr)) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        throw std::runtime_error(what + " failed with " + code);
    }
}

// Text that cannot be converted stops the whole read, so no altered or blank name slips into the
// description.
std::string Narrow(const OwnedBstr& text)
{
    std::optional<std::string> utf8 = text::Utf8FromUtf16(text.View());
    if (!utf8)
        throw std::runtime_error("a name or documentation string is not valid UTF-16");
    return std::move(*utf8);
}

// The description handed out by a Get...Attr/Desc call, released by the
// matching Release... call when it goes.
template <class Desc, class Owner, void (Owner::*Release)(Desc*)>
class Held {
public:
    // Stores a plain reference without AddRef, so the owner must outlive the holder.
    explicit Held(Owner& owner) : owner_(owner) {}
    ~Held()
    {
        // A Get call that failed leaves the pointer null, and then there is nothing to give back.
        if (desc_ != nullptr)
            (owner_.*Release)(desc_);
    }
    // A copy would release the same description twice.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    // Meant for one Get call per holder: a second would overwrite the pointer and lose the first
    // description.
    Desc** Put() { return &desc_; }
    const Desc* operator->() const { return desc_; }

private:
    Owner& owner_;
    Desc* desc_ = nullptr;
};

using HeldTypeAttr = Held<TYPEATTR, ITypeInfo, &ITypeInfo::ReleaseTypeAttr>;
using HeldFuncDesc = Held<FUNCDESC, ITypeInfo, &ITypeInfo::ReleaseFuncDesc>;
using HeldVarDesc = Held<VARDESC, ITypeInfo, &ITypeInfo::ReleaseVarDesc>;
using HeldLibAttr = Held<TLIBATTR, ITypeLib, &ITypeLib::ReleaseTLibAttr>;

struct Documentation {
    std::string name;
    std::string help;
};

// MEMBERID_NIL asks for the type's own name and help, other identifiers for those of a member. The
// help context and help file are not wanted, hence the two nulls.
Documentation DocumentationOf(ITypeInfo& info, MEMBERID member)
{
    OwnedBstr name;
    OwnedBstr help;
    Check(info.GetDocumentation(member, name.Put(), help.Put(), nullptr, nullptr), "GetDocumentation");
    return Documentation{Narrow(name), Narrow(help)};
}

// Unwinds a TYPEDESC chain into a base name and a number of stars. VT_PTR to VT_PTR to a
// user-defined type X counts two pointers and gives X**.
TypeName TypeNameOf(ITypeInfo& owner, const TYPEDESC& desc)
{
    int pointers = 0;
    const TYPEDESC* type = &desc;
    while (type->vt == VT_PTR) {
        if (type->lptdesc == nullptr)
            throw std::runtime_error("a VT_PTR type without the type it points to");
        ++pointers;
        type = type->lptdesc;
    }
    switch (type->vt) {
    // VT_DISPATCH and VT_UNKNOWN already stand for interface pointers, so one star is added.
    // VT_PTR to VT_DISPATCH counts one pointer and becomes IDispatch**.
    case VT_DISPATCH:
        return TypeName{"IDispatch", pointers + 1};
    case VT_UNKNOWN:
        return TypeName{"IUnknown", pointers + 1};
    case VT_USERDEFINED: {
        ComPtr<ITypeInfo> referenced;
        // An HREFTYPE has meaning only for the type information that issued it, so it must be
        // resolved through owner.
        Check(owner.GetRefTypeInfo(type->hreftype, referenced.Put()), "GetRefTypeInfo");
        return TypeName{DocumentationOf(*referenced.Get(), MEMBERID_NIL).name, pointers};
    }
    default:
        break;
    }
    const std::string_view scalar = ScalarTypeName(type->vt);
    if (scalar.empty())
        throw std::runtime_error("the type tag " + std::to_string(type->vt) + " has no name in a description");
    return TypeName{std::string(scalar), pointers};
}

// All names of function `index`: exactly, through this layer's addition to
// ITypeInfo where the object has it, else as GetNames gives them.
std::vector<std::string> FunctionNames(ITypeInfo& info, UINT index, const FUNCDESC& desc)
{
    // Slot 0 is for the function's own name and the rest for its parameters, so a function without
    // parameters still has one slot. The nulls mark slots the call does not fill.
    std::vector<BSTR> raw(static_cast<std::size_t>(desc.cParams) + 1, nullptr);
    UINT count = 0;
    ComPtr<ITypeInfoFunctionNames> exact;
    // GetNames searches by member identifier, which a property's get and put functions share; an
    // index picks out exactly one of them.
    if (SUCCEEDED(info.QueryInterface(IID_ITypeInfoFunctionNames, exact.PutVoid()))) {
        Check(exact->GetFuncNames(index, raw.data(), static_cast<UINT>(raw.size()), &count), "GetFuncNames");
    } else {
        Check(info.GetNames(desc.memid, raw.data(), static_cast<UINT>(raw.size()), &count), "GetNames");
    }
    // Sized by the slots and not by count, so names that were not supplied stay empty and
    // ReadFunction can index each parameter. With two parameters and a count of 2, names[2] is an
    // empty string.
    std::vector<std::string> names(raw.size());
    for (UINT i = 0; i < count && i < raw.size(); ++i)
        names[i] = Narrow(OwnedBstr::Adopt(raw[i]));
    return names;
}

MemberKind MemberKindOf(INVOKEKIND kind)
{
    if (kind == INVOKE_PROPERTYGET)
        return MemberKind::PropertyGet;
    if (kind == INVOKE_PROPERTYPUT)
        return MemberKind::PropertyPut;
    return MemberKind::Method;
}

Member ReadFunction(ITypeInfo& info, UINT index)
{
    HeldFuncDesc desc(info);
    Check(info.GetFuncDesc(index, desc.Put()), "GetFuncDesc");
    // Held offers no dereference operator, so the arrow operator is called by name to reach the
    // FUNCDESC.
    const std::vector<std::string> names = FunctionNames(info, index, *desc.operator->());
    Member member;
    member.kind = MemberKindOf(desc->invkind);
    member.id = desc->memid;
    member.name = names[0];
    member.helpString = DocumentationOf(info, desc->memid).help;
    // This is the declared return type. A parameter marked retval stays in the parameter list with
    // its flag and does not replace it.
    member.result = TypeNameOf(info, desc->elemdescFunc.tdesc);
    for (SHORT i = 0; i < desc->cParams; ++i) {
        const ELEMDESC& element = desc->lprgelemdescParam[i];
        const USHORT flags = element.paramdesc.wParamFlags;
        Parameter p;
        // Shifted by one because names[0] is the function: parameter 0 takes names[1].
        p.name = names[static_cast<std::size_t>(i) + 1];
        p.type = TypeNameOf(info, element.tdesc);
        p.in = (flags & PARAMFLAG_FIN) != 0;
        p.out = (flags & PARAMFLAG_FOUT) != 0;
        p.retval = (flags & PARAMFLAG_FRETVAL) != 0;
        p.optional = (flags & PARAMFLAG_FOPT) != 0;
        member.parameters.push_back(std::move(p));
    }
    return member;
}

// Sorts a variable by its varkind: a constant becomes an enumeration member, anything else a data
// property in entry.members.
void ReadVariable(ITypeInfo& info, UINT index, Entry& entry)
{
    HeldVarDesc desc(info);
    Check(info.GetVarDesc(index, desc.Put()), "GetVarDesc");
    const Documentation doc = DocumentationOf(info, desc->memid);
    if (desc->varkind == VAR_CONST) {
        // EnumMember holds a 32-bit value, so another VARIANT type is refused instead of
        // converted. The null test has to come before vt is read.
        if (desc->lpvarValue == nullptr || desc->lpvarValue->vt != VT_I4)
            throw std::runtime_error(entry.name + "." + doc.name + " is not a 32-bit constant");
        entry.enumMembers.push_back(EnumMember{doc.name, desc->lpvarValue->lVal});
        return;
    }
    Member property;
    property.kind = MemberKind::Property;
    property.id = desc->memid;
    property.name = doc.name;
    property.helpString = doc.help;
    property.result = TypeNameOf(info, desc->elemdescVar.tdesc);
    property.readOnly = (desc->wVarFlags & VARFLAG_FREADONLY) != 0;
    entry.members.push_back(std::move(property));
}

// The flags whose bits are set, in the order given.
std::vector<std::string> FlagsOf(WORD bits, const std::vector<FlagBit>& order)
{
    // The result follows the order list, not the position of the bits, and bits the list does not
    // name are dropped.
    std::vector<std::string> flags;
    for (const FlagBit& f : order) {
        if ((bits & f.bit) != 0)
            flags.emplace_back(f.flag);
    }
    return flags;
}

std::vector<std::string> EntryFlags(EntryKind kind, WORD bits)
{
    // Each kind has its own list, so a dispatch interface with TYPEFLAG_FDUAL set does not report
    // "dual".
    switch (kind) {
    case EntryKind::Interface:
        return FlagsOf(bits, {{"dual", TYPEFLAG_FDUAL},
                              {"oleautomation", TYPEFLAG_FOLEAUTOMATION},
                              {"hidden", TYPEFLAG_FHIDDEN},
                              {"nonextensible", TYPEFLAG_FNONEXTENSIBLE},
                              {"restricted", TYPEFLAG_FRESTRICTED}});
    case EntryKind::DispatchInterface:
        return FlagsOf(bits, {{"hidden", TYPEFLAG_FHIDDEN},
                              {"nonextensible", TYPEFLAG_FNONEXTENSIBLE},
                              {"restricted", TYPEFLAG_FRESTRICTED}});
    case EntryKind::Class: {
        // A class that cannot be made lacks a flag rather than having one.
        const WORD noncreatable = 0x8000;
        // Bit 0x8000 is cleared first, so an incoming one cannot count, then set when
        // TYPEFLAG_FCANCREATE is absent. Bits 0x0010 (hidden) become 0x8010 and give noncreatable,
        // hidden; bits 0x0012, which include FCANCREATE, stay as they are and give only hidden.
        const WORD classBits =
            static_cast<WORD>((bits & ~noncreatable) | ((bits & TYPEFLAG_FCANCREATE) ? 0 : noncreatable));
        return FlagsOf(classBits, {{"control", TYPEFLAG_FCONTROL},
                                   {"noncreatable", noncreatable},
                                   {"appobject", TYPEFLAG_FAPPOBJECT},
                                   {"hidden", TYPEFLAG_FHIDDEN},
                                   {"licensed", TYPEFLAG_FLICENSED}});
    }
    case EntryKind::Enumeration:
        break;
    }
    return {};
}

// Goes from the index to a reference and from there to the type information, whose name is
// returned. A null dispatchInterface skips reading the attributes.
std::string ImplementedName(ITypeInfo& info, UINT index, bool* dispatchInterface)
{
    HREFTYPE reference = 0;
    Check(info.GetRefTypeOfImplType(index, &reference), "GetRefTypeOfImplType");
    ComPtr<ITypeInfo> implemented;
    Check(info.GetRefTypeInfo(reference, implemented.Put()), "GetRefTypeInfo");
    if (dispatchInterface != nullptr) {
        // Declared after implemented and in an inner block, so the attributes are released while
        // their owner is still alive.
        HeldTypeAttr attributes(*implemented.Get());
        Check(implemented->GetTypeAttr(attributes.Put()), "GetTypeAttr");
        *dispatchInterface = attributes->typekind == TKIND_DISPATCH;
    }
    return DocumentationOf(*implemented.Get(), MEMBERID_NIL).name;
}

// Modules, records, aliases and unions end in the exception; name serves only its message.
EntryKind EntryKindOf(TYPEKIND kind, const std::string& name)
{
    switch (kind) {
    case TKIND_INTERFACE:
        return EntryKind::Interface;
    case TKIND_DISPATCH:
        return EntryKind::DispatchInterface;
    case TKIND_ENUM:
        return EntryKind::Enumeration;
    case TKIND_COCLASS:
        return EntryKind::Class;
    default:
        throw std::runtime_error(name + " is of a kind no description holds");
    }
}

Entry ReadEntry(ITypeInfo& info)
{
    // Held until the function returns, because the loops below keep reading the counts from it.
    HeldTypeAttr attributes(info);
    Check(info.GetTypeAttr(attributes.Put()), "GetTypeAttr");
    const Documentation doc = DocumentationOf(info, MEMBERID_NIL);
    Entry entry;
    entry.name = doc.name;
    entry.helpString = doc.help;
    entry.kind = EntryKindOf(attributes->typekind, entry.name);
    // An enumeration may lack an identifier, which shows as GUID_NULL and leaves uuid unset. The
    // other kinds require one, so theirs is stored whatever its value.
    if (entry.kind != EntryKind::Enumeration || attributes->guid != GUID_NULL)
        entry.uuid = attributes->guid;
    entry.flags = EntryFlags(entry.kind, attributes->wTypeFlags);
    // This loop and the next append to the same members list, so their order is what puts
    // properties ahead of methods.
    for (UINT i = 0; i < attributes->cVars; ++i)
        ReadVariable(info, i, entry);
    for (UINT i = 0; i < attributes->cFuncs; ++i)
        entry.members.push_back(ReadFunction(info, i));
    // Only an interface records a base, taken from implemented type 0. A root such as IUnknown has
    // no implemented types and keeps an empty base.
    if (entry.kind == EntryKind::Interface && attributes->cImplTypes > 0)
        entry.base = ImplementedName(info, 0, nullptr);
    if (entry.kind == EntryKind::Class) {
        for (UINT i = 0; i < attributes->cImplTypes; ++i) {
            ClassInterface item;
            // One call fills both the name and the dispatch interface mark of the item.
            item.name = ImplementedName(info, i, &item.dispatchInterface);
            INT flags = 0;
            Check(info.GetImplTypeFlags(i, &flags), "GetImplTypeFlags");
            item.isDefault = (flags & IMPLTYPEFLAG_FDEFAULT) != 0;
            item.isSource = (flags & IMPLTYPEFLAG_FSOURCE) != 0;
            entry.classInterfaces.push_back(std::move(item));
        }
    }
    return entry;
}

}  // namespace

// Entries keep the library's index order. Nothing here fills classIdentifiers or the line numbers,
// so those keep their defaults.
TypeLibrary ReadTypeLibrary(ITypeLib& library)
{
    TypeLibrary read;
    {
        HeldLibAttr attributes(library);
        Check(library.GetLibAttr(attributes.Put()), "GetLibAttr");
        read.library.uuid = attributes->guid;
        read.library.lcid = attributes->lcid;
        read.library.majorVersion = attributes->wMajorVerNum;
        read.library.minorVersion = attributes->wMinorVerNum;
        read.library.flags =
            FlagsOf(attributes->wLibFlags, std::vector<FlagBit>(std::begin(kLibraryFlags), std::end(kLibraryFlags)));
    }
    OwnedBstr name;
    OwnedBstr help;
    // Index -1 asks for the documentation of the library itself, not of one of its types.
    Check(library.GetDocumentation(-1, name.Put(), help.Put(), nullptr, nullptr), "GetDocumentation");
    read.library.name = Narrow(name);
    read.library.helpString = Narrow(help);
    const UINT count = library.GetTypeInfoCount();
    for (UINT i = 0; i < count; ++i) {
        ComPtr<ITypeInfo> info;
        Check(library.GetTypeInfo(i, info.Put()), "GetTypeInfo");
        read.entries.push_back(ReadEntry(*info.Get()));
    }
    return read;
}

}  // namespace movrel::typelib
