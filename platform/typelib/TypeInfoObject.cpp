/*
 * Presents one entry of a type library as an ITypeInfo. Describe sorts the entry's contents into
 * functions_, variables_ and implemented_, and the indexes callers pass to GetFuncDesc, GetVarDesc
 * and the like are positions in those tables, so it has to run first. Lookups by member identifier
 * go through FunctionNamed and then VariableNamed. Late-bound name lookup and Invoke rely on
 * dispatch_, which Describe sets for dispatchable interfaces. Function and variable descriptions
 * are handed out as heap blocks that must come back through the matching release method.
 */
#include "platform/typelib/TypeInfoObject.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/com/OwnedBstr.h"
#include "platform/typelib/TypeDescriptions.h"
#include "platform/typelib/TypeLibraryObject.h"

namespace movrel::typelib {
namespace {

// Constants are numbered from here by position: the third of an enumeration gets 0x40000002.
// Reordering the constants therefore changes their identifiers.
constexpr MEMBERID kFirstConstantId = 0x40000000;

// The vtable slots of the interface `name` and its bases.
std::size_t VtableSlots(const TypeLibrary& library, const std::string& name)
{
    // The two base interfaces end the recursion with fixed counts: three methods of IUnknown, and
    // four of IDispatch on top of them.
    if (name == "IUnknown")
        return 3;
    if (name == "IDispatch")
        return 7;
    const Entry* entry = library.Find(name);
    if (entry == nullptr || entry->kind != EntryKind::Interface)
        return 0;
    // An interface with 5 members on IDispatch has 7 + 5 = 12 slots. A property's get and put are
    // separate members and take a slot each.
    return VtableSlots(library, entry->base) + entry->members.size();
}

// What GetFuncDesc hands out, in one standard-layout block whose first
// member is the description, so that ReleaseFuncDesc finds the rest.
struct FuncDescBlock {
    FUNCDESC desc;
    // Kept apart from desc because lprgelemdescParam is null for a function without parameters,
    // while the array allocated for it still has to be freed.
    ELEMDESC* parameters;
    TYPEDESC* nodes;
};

struct VarDescBlock {
    VARDESC desc;
    // A constant's value sits inside the block, so lpvarValue stays valid until the block is
    // released.
    VARIANT value;
    TYPEDESC* nodes;
};

INVOKEKIND InvokeKindOf(MemberKind kind)
{
    switch (kind) {
    case MemberKind::PropertyGet:
        return INVOKE_PROPERTYGET;
    case MemberKind::PropertyPut:
        return INVOKE_PROPERTYPUT;
    case MemberKind::Method:
    case MemberKind::Property:
        break;
    }
    return INVOKE_FUNC;
}

// The bits combine: a parameter that is both out and retval gets 0x2 | 0x8 = 0xA.
USHORT ParameterFlags(const Parameter& p)
{
    return static_cast<USHORT>((p.in ? PARAMFLAG_FIN : 0) | (p.out ? PARAMFLAG_FOUT : 0) |
                               (p.retval ? PARAMFLAG_FRETVAL : 0) | (p.optional ? PARAMFLAG_FOPT : 0));
}

}  // namespace

// Appends to the tables without clearing them, so a second run would list everything twice. The
// rows keep pointers into entry_.members and entry_.enumMembers, which must not change while the
// object lives.
void TypeInfoObject::Describe()
{
    const TypeLibrary& library = library_->Library();
    switch (entry_.kind) {
    case EntryKind::Interface: {
        // The entry's own members follow the slots of its base: on IDispatch, with 8-byte
        // pointers, the third member gets offset (7 + 2) * 8 = 72.
        const std::size_t first = VtableSlots(library, entry_.base);
        for (std::size_t i = 0; i < entry_.members.size(); ++i) {
            const Member& m = entry_.members[i];
            functions_.push_back(
                Function{&m, InvokeKindOf(m.kind), FUNC_PUREVIRTUAL, static_cast<SHORT>((first + i) * sizeof(void*))});
        }
        if (!entry_.base.empty())
            implemented_.push_back(Implemented{entry_.base, 0});
        break;
    }
    case EntryKind::DispatchInterface:
        // A property of a dispatch interface is listed as a variable, not as a get and put pair;
        // its other members are plain functions without a vtable offset.
        for (const Member& m : entry_.members) {
            if (m.kind == MemberKind::Property) {
                variables_.push_back(Variable{m.id, &m.name, &m, 0});
            } else {
                functions_.push_back(Function{&m, INVOKE_FUNC, FUNC_DISPATCH, 0});
            }
        }
        implemented_.push_back(Implemented{"IDispatch", 0});
        break;
    case EntryKind::Enumeration:
        for (std::size_t i = 0; i < entry_.enumMembers.size(); ++i) {
            const EnumMember& m = entry_.enumMembers[i];
            variables_.push_back(Variable{kFirstConstantId + static_cast<MEMBERID>(i), &m.name, nullptr, m.value});
        }
        break;
    case EntryKind::Class:
        // The two flags are independent: a default source interface gets both, 1 | 2 = 3.
        for (const ClassInterface& item : entry_.classInterfaces) {
            implemented_.push_back(Implemented{item.name, (item.isDefault ? IMPLTYPEFLAG_FDEFAULT : 0) |
                                                              (item.isSource ? IMPLTYPEFLAG_FSOURCE : 0)});
        }
        break;
    }
    if ((entry_.kind == EntryKind::Interface || entry_.kind == EntryKind::DispatchInterface) &&
        library.IsDispatchInterface(entry_.name)) {
        dispatch_ = DispatchInterface::FromLibrary(library, entry_.name);
    }
}

HRESULT TypeInfoObject::GetTypeAttr(TYPEATTR** attributes)
{
    if (attributes == nullptr)
        return E_INVALIDARG;
    *attributes = nullptr;
    return Guarded([&] {
        const TypeLibrary& library = library_->Library();
        // Value-initialised, so a field not set below, such as cbSizeVft for an enumeration or a
        // class, stays zero.
        auto made = std::make_unique<TYPEATTR>();
        made->guid = entry_.uuid.value_or(GUID_NULL);
        made->lcid = library.library.lcid;
        made->memidConstructor = MEMBERID_NIL;
        made->memidDestructor = MEMBERID_NIL;
        made->typekind = KindOf(entry_.kind);
        // A constant is a 4-byte long; the other kinds are handled through a pointer.
        made->cbSizeInstance = entry_.kind == EntryKind::Enumeration ? 4 : sizeof(void*);
        made->cbAlignment = static_cast<WORD>(made->cbSizeInstance);
        made->cFuncs = static_cast<WORD>(functions_.size());
        made->cVars = static_cast<WORD>(variables_.size());
        made->cImplTypes = static_cast<WORD>(implemented_.size());
        if (entry_.kind == EntryKind::Interface || entry_.kind == EntryKind::DispatchInterface) {
            // A dispatch interface has only the IDispatch slots, however many members it lists: 7
            // * 8 = 56 bytes with 8-byte pointers.
            const std::size_t slots = entry_.kind == EntryKind::Interface ? VtableSlots(library, entry_.name) : 7;
            made->cbSizeVft = static_cast<WORD>(slots * sizeof(void*));
        }
        made->wTypeFlags = FlagBits(entry_.flags, kTypeFlags);
        if (dispatch_)
            made->wTypeFlags |= TYPEFLAG_FDISPATCHABLE;
        if (entry_.kind == EntryKind::Class && !entry_.HasFlag("noncreatable"))
            made->wTypeFlags |= TYPEFLAG_FCANCREATE;
        made->wMajorVerNum = static_cast<WORD>(library.library.majorVersion);
        made->wMinorVerNum = static_cast<WORD>(library.library.minorVersion);
        made->tdescAlias.vt = VT_EMPTY;
        *attributes = made.release();
        return S_OK;
    });
}

HRESULT TypeInfoObject::GetFuncDesc(UINT index, FUNCDESC** description)
{
    if (description == nullptr)
        return E_INVALIDARG;
    *description = nullptr;
    if (index >= functions_.size())
        return TYPE_E_ELEMENTNOTFOUND;
    return Guarded([&] {
        const Function& f = functions_[index];
        const std::vector<Parameter>& parameters = f.member->parameters;
        // The pointer nodes of the result and the parameters share one array, so this sum has to
        // match what the FillTypeDesc calls below consume. A method returning HRESULT with
        // parameters long and BSTR* needs 0 + 0 + 1 = 1.
        std::size_t nodeCount = PointedNodeCount(f.member->result);
        for (const Parameter& p : parameters)
            nodeCount += PointedNodeCount(p.type);

        auto block = std::make_unique<FuncDescBlock>();
        auto elements = std::make_unique<ELEMDESC[]>(parameters.size());
        auto nodes = std::make_unique<TYPEDESC[]>(nodeCount);
        TYPEDESC* next = nodes.get();
        FUNCDESC& d = block->desc;
        d.memid = f.member->id;
        d.funckind = f.kind;
        d.invkind = f.invoke;
        d.callconv = CC_STDCALL;
        d.cParams = static_cast<SHORT>(parameters.size());
        d.oVft = f.vtableOffset;
        d.lprgelemdescParam = parameters.empty() ? nullptr : elements.get();
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            FillTypeDesc(parameters[i].type, References(), elements[i].tdesc, next);
            elements[i].paramdesc.wParamFlags = ParameterFlags(parameters[i]);
        }
        FillTypeDesc(f.member->result, References(), d.elemdescFunc.tdesc, next);
        // The unique_ptrs keep the arrays and the block until the fills, which can throw, are
        // done. From here on ReleaseFuncDesc is what frees them.
        block->parameters = elements.release();
        block->nodes = nodes.release();
        *description = &block.release()->desc;
        return S_OK;
    });
}

void TypeInfoObject::ReleaseFuncDesc(FUNCDESC* description)
{
    if (description == nullptr)
        return;
    // The cast holds because desc is the first member of a standard-layout block, so both have one
    // address. Only a description made by GetFuncDesc may be passed in.
    auto* block = reinterpret_cast<FuncDescBlock*>(description);
    delete[] block->parameters;
    delete[] block->nodes;
    delete block;
}

HRESULT TypeInfoObject::GetVarDesc(UINT index, VARDESC** description)
{
    if (description == nullptr)
        return E_INVALIDARG;
    *description = nullptr;
    if (index >= variables_.size())
        return TYPE_E_ELEMENTNOTFOUND;
    return Guarded([&] {
        const Variable& v = variables_[index];
        // A null property marks an enumeration constant, which is described as a plain long and
        // needs no nodes.
        const TypeName type = v.property != nullptr ? v.property->result : TypeName{"long", 0};
        auto block = std::make_unique<VarDescBlock>();
        auto nodes = std::make_unique<TYPEDESC[]>(PointedNodeCount(type));
        TYPEDESC* next = nodes.get();
        VARDESC& d = block->desc;
        d.memid = v.id;
        FillTypeDesc(type, References(), d.elemdescVar.tdesc, next);
        if (v.property != nullptr) {
            d.varkind = VAR_DISPATCH;
            d.wVarFlags = v.property->readOnly ? VARFLAG_FREADONLY : 0;
        } else {
            d.varkind = VAR_CONST;
            VariantInit(&block->value);
            block->value.vt = VT_I4;
            block->value.lVal = v.value;
            d.lpvarValue = &block->value;
        }
        block->nodes = nodes.release();
        *description = &block.release()->desc;
        return S_OK;
    });
}

// No VariantClear is needed, since the value is at most a VT_I4 and owns nothing. A constant of a
// type such as BSTR would need one here.
void TypeInfoObject::ReleaseVarDesc(VARDESC* description)
{
    if (description == nullptr)
        return;
    auto* block = reinterpret_cast<VarDescBlock*>(description);
    delete[] block->nodes;
    delete block;
}

const TypeInfoObject::Function* TypeInfoObject::FunctionNamed(MEMBERID member) const
{
    // A property's get and put share the identifier; the get speaks for it.
    const Function* found = nullptr;
    for (const Function& f : functions_) {
        if (f.member->id != member)
            continue;
        if (f.invoke == INVOKE_PROPERTYGET)
            return &f;
        // Remembered rather than returned, since a get with the same identifier may still follow.
        // Without a get, the first function listed is the answer.
        if (found == nullptr)
            found = &f;
    }
    return found;
}

const TypeInfoObject::Variable* TypeInfoObject::VariableNamed(MEMBERID member) const
{
    for (const Variable& v : variables_) {
        if (v.id == member)
            return &v;
    }
    return nullptr;
}

// Writes the member's name and then as many parameter names as fit: with maxNames 2 and three
// parameters, the name and the first parameter. The caller must pass a parameter count no larger
// than the member has.
HRESULT TypeInfoObject::StoreNames(const Member& member, std::size_t parameters, BSTR* names, UINT maxNames,
                                   UINT* count) const
{
    // All strings are made before names is touched, so a throw part way frees those already made
    // and leaves the caller's array as it was.
    std::vector<com::OwnedBstr> made;
    if (maxNames > 0)
        made.push_back(com::OwnedBstr::Copy(WidenUtf8(member.name)));
    for (std::size_t i = 0; i < parameters && made.size() < maxNames; ++i)
        made.push_back(com::OwnedBstr::Copy(WidenUtf8(member.parameters[i].name)));
    for (std::size_t i = 0; i < made.size(); ++i)
        names[i] = made[i].Detach();
    *count = static_cast<UINT>(made.size());
    return S_OK;
}

HRESULT TypeInfoObject::GetNames(MEMBERID member, BSTR* names, UINT maxNames, UINT* count)
{
    if (names == nullptr || count == nullptr)
        return E_INVALIDARG;
    *count = 0;
    return Guarded([&] {
        if (const Function* f = FunctionNamed(member)) {
            std::size_t parameters = f->member->parameters.size();
            // A put gets here only when no get shares its identifier. With an index and a value as
            // parameters it yields its own name and that of the index.
            if (f->invoke == INVOKE_PROPERTYPUT && parameters > 0)
                --parameters;  // the right-hand side of an assignment has no name
            return StoreNames(*f->member, parameters, names, maxNames, count);
        }
        if (const Variable* v = VariableNamed(member)) {
            if (maxNames > 0) {
                names[0] = com::OwnedBstr::Copy(WidenUtf8(*v->name)).Detach();
                *count = 1;
            }
            return S_OK;
        }
        return TYPE_E_ELEMENTNOTFOUND;
    });
}

// Unlike GetNames, this takes a position in functions_ and names every parameter, a put's assigned
// value included.
HRESULT TypeInfoObject::GetFuncNames(UINT index, BSTR* names, UINT maxNames, UINT* count)
{
    if (names == nullptr || count == nullptr)
        return E_INVALIDARG;
    *count = 0;
    if (index >= functions_.size())
        return TYPE_E_ELEMENTNOTFOUND;
    return Guarded([&] {
        const Member& member = *functions_[index].member;
        return StoreNames(member, member.parameters.size(), names, maxNames, count);
    });
}

HRESULT TypeInfoObject::GetRefTypeOfImplType(UINT index, HREFTYPE* type)
{
    if (type == nullptr)
        return E_INVALIDARG;
    *type = 0;
    if (index >= implemented_.size())
        return TYPE_E_ELEMENTNOTFOUND;
    return Guarded([&] {
        *type = library_->ReferenceTo(implemented_[index].name);
        return S_OK;
    });
}

HRESULT TypeInfoObject::GetImplTypeFlags(UINT index, INT* flags)
{
    if (flags == nullptr)
        return E_INVALIDARG;
    *flags = 0;
    if (index >= implemented_.size())
        return TYPE_E_ELEMENTNOTFOUND;
    *flags = implemented_[index].flags;
    return S_OK;
}

HRESULT TypeInfoObject::GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids)
{
    if (names == nullptr || ids == nullptr || count == 0)
        return E_INVALIDARG;
    if (dispatch_)
        return dispatch_->GetIDsOfNames(IID_NULL, names, count, 0, ids);
    // An enumeration's constants are its members; nothing else has named ones.
    return Guarded([&] {
        // Every slot starts as MEMBERID_NIL, so a failed call still shows which names were not
        // found. With two names of which the first matches, ids[0] is set, ids[1] stays nil and
        // the result is DISP_E_UNKNOWNNAME.
        for (UINT i = 0; i < count; ++i)
            ids[i] = MEMBERID_NIL;
        for (const Variable& v : variables_) {
            if (names[0] != nullptr && EqualIgnoringAsciiCase(WidenUtf8(*v.name), names[0]))
                ids[0] = v.id;
        }
        // Constants have no parameters to name.
        return ids[0] != MEMBERID_NIL && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    });
}

HRESULT TypeInfoObject::Invoke(void* instance, MEMBERID member, WORD flags, DISPPARAMS* params, VARIANT* result,
                               EXCEPINFO* exception, UINT* argumentError)
{
    if (instance == nullptr)
        return E_INVALIDARG;
    // A dispatch interface is called through its object's IDispatch, which
    // runs the same dispatcher as a late-bound call. Calling through a
    // vtable description would need a call of each signature built at run
    // time, which this layer does not do.
    if (entry_.kind != EntryKind::DispatchInterface)
        return E_NOTIMPL;
    // An identifier the description lacks fails here and never reaches the object.
    if (!dispatch_ || dispatch_->FindById(member) == nullptr)
        return DISP_E_MEMBERNOTFOUND;
    // A cast from void* adjusts nothing, so instance must have been passed as an IDispatch
    // pointer, not as a pointer to another base of the object.
    return static_cast<IDispatch*>(instance)->Invoke(member, IID_NULL, library_->Library().library.lcid, flags, params,
                                                     result, exception, argumentError);
}

HRESULT TypeInfoObject::GetDocumentation(MEMBERID member, BSTR* name, BSTR* docString, DWORD* helpContext,
                                         BSTR* helpFile)
{
    if (helpContext != nullptr)
        *helpContext = 0;
    if (helpFile != nullptr)
        *helpFile = nullptr;  // the library ships no help file
    return Guarded([&] {
        if (member == MEMBERID_NIL)
            return StoreStrings(name, WidenUtf8(entry_.name), docString, WidenUtf8(entry_.helpString));
        if (const Function* f = FunctionNamed(member))
            return StoreStrings(name, WidenUtf8(f->member->name), docString, WidenUtf8(f->member->helpString));
        if (const Variable* v = VariableNamed(member)) {
            // Only a property brings help text; a constant gets an empty string.
            const std::string noHelp;
            return StoreStrings(name, WidenUtf8(*v->name), docString,
                                WidenUtf8(v->property != nullptr ? v->property->helpString : noHelp));
        }
        if (name != nullptr)
            *name = nullptr;
        if (docString != nullptr)
            *docString = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    });
}

HRESULT TypeInfoObject::GetRefTypeInfo(HREFTYPE type, ITypeInfo** typeInfo)
{
    if (typeInfo == nullptr)
        return E_INVALIDARG;
    *typeInfo = nullptr;
    return Guarded([&] {
        // Accepts the handles that GetRefTypeOfImplType and the hreftype of a VT_USERDEFINED
        // description give out. A position past the last entry resolves to null.
        com::ComPtr<ITypeInfo> resolved = library_->Resolve(type);
        if (!resolved)
            return TYPE_E_ELEMENTNOTFOUND;
        *typeInfo = resolved.Detach();
        return S_OK;
    });
}

HRESULT TypeInfoObject::GetContainingTypeLib(ITypeLib** library, UINT* index)
{
    if (library == nullptr)
        return E_INVALIDARG;
    // The caller receives a reference of its own to the library object this type info holds.
    library_->AddRef();
    *library = library_.Get();
    if (index != nullptr)
        *index = static_cast<UINT>(index_);
    return S_OK;
}

com::ComPtr<ITypeInfo> MakeTypeInfo(com::ComPtr<LibraryObject> library, std::size_t index)
{
    return com::ComPtr<ITypeInfo>::Adopt(new TypeInfoObject(std::move(library), index));
}

com::ComPtr<ITypeInfo> MakeTypeInfoObject(std::shared_ptr<const TypeLibrary> library, std::string_view name)
{
    const Entry* entry = library->Find(name);
    if (entry == nullptr)
        return nullptr;
    // Find gives a pointer into entries, so the difference is the position. It is worked out
    // before the library pointer is moved away below.
    const std::size_t index = static_cast<std::size_t>(entry - library->entries.data());
    return MakeTypeInfo(com::ComPtr<LibraryObject>::Adopt(new LibraryObject(std::move(library))), index);
}

}  // namespace movrel::typelib
