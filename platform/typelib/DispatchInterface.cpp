/*
 * Builds the late-bound view of one interface from a parsed type library and answers lookups in it
 * by DISPID and by name. FromLibrary gathers the interface with its bases and turns their members
 * into forms by one of two routes, since an Interface states its result as a retval parameter and
 * a dispatch interface states it directly. Both routes go through MemberFor, so declarations that
 * share a DISPID end up as forms of one member. The lookups only read the finished list; the
 * pointers the finders return point into it and last no longer than it does.
 */
#include "platform/typelib/DispatchInterface.h"

#include <stdexcept>

#include "platform/typelib/AutomationTypes.h"
#include "platform/typelib/TypeDescriptions.h"

namespace movrel::typelib {
namespace {

// Folds by arithmetic, so the outcome does not depend on a locale: Q becomes q, while an accented
// capital stays as it is and matches only itself.
char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

VARTYPE Resolved(const std::optional<VARTYPE>& type)
{
    // The parser has checked every type of the library.
    if (!type)
        throw std::logic_error("unresolved type in a checked type library");
    return *type;
}

DispatchParameter InParameter(const TypeLibrary& library, const Parameter& p)
{
    return DispatchParameter{WidenUtf8(p.name), Resolved(InTypeOf(library, p.type)), p.optional};
}

// Splits the parameters of a vtable member: the retval one becomes the form's result, the others
// keep their order. For (a, b, retval r) the form holds a at 0 and b at 1, and these positions
// later serve as the identifiers of named arguments. Without a retval the result stays VT_EMPTY.
DispatchForm InterfaceForm(const TypeLibrary& library, const Member& member)
{
    DispatchForm form;
    form.present = true;
    for (const Parameter& p : member.parameters) {
        if (p.retval) {
            form.result = Resolved(OutTypeOf(library, p.type));
        } else {
            form.parameters.push_back(InParameter(library, p));
        }
    }
    return form;
}

// Finds or adds the member with source's DISPID, so a getter and a setter declared apart become
// two forms of one member, named after the first declaration seen. The reference points into the
// vector and is good only until another member is added.
DispatchMember& MemberFor(std::vector<DispatchMember>& members, const Member& source)
{
    for (DispatchMember& m : members) {
        if (m.id == source.id)
            return m;
    }
    DispatchMember added;
    added.id = source.id;
    added.name = WidenUtf8(source.name);
    members.push_back(std::move(added));
    return members.back();
}

void AddInterfaceMember(const TypeLibrary& library, const Member& source, std::vector<DispatchMember>& members)
{
    DispatchMember& member = MemberFor(members, source);
    const DispatchForm form = InterfaceForm(library, source);
    switch (source.kind) {
    case MemberKind::Method:
        member.forms[static_cast<int>(InvokeKind::Method)] = form;
        break;
    case MemberKind::PropertyGet:
        member.forms[static_cast<int>(InvokeKind::PropertyGet)] = form;
        break;
    case MemberKind::PropertyPut:
        member.forms[static_cast<int>(InvokeKind::PropertyPut)] = form;
        break;
    case MemberKind::Property:
        break;  // not in interfaces
    }
}

void AddDispatchMember(const TypeLibrary& library, const Member& source, std::vector<DispatchMember>& members)
{
    DispatchMember& member = MemberFor(members, source);
    const VARTYPE type = Resolved(InTypeOf(library, source.result));
    if (source.kind == MemberKind::Method) {
        DispatchForm& method = member.forms[static_cast<int>(InvokeKind::Method)];
        method.present = true;
        method.result = type;
        for (const Parameter& p : source.parameters)
            method.parameters.push_back(InParameter(library, p));
        return;
    }
    // One property declaration stands for a get and, unless it is read-only, a put. The put's
    // single parameter has the property's own type and is required.
    DispatchForm& get = member.forms[static_cast<int>(InvokeKind::PropertyGet)];
    get.present = true;
    get.result = type;
    if (!source.readOnly) {
        DispatchForm& put = member.forms[static_cast<int>(InvokeKind::PropertyPut)];
        put.present = true;
        put.parameters.push_back(DispatchParameter{u"newValue", type, false});
    }
}

}  // namespace

bool EqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return true;
}

std::size_t DispatchForm::RequiredCount() const
{
    std::size_t required = 0;
    for (const DispatchParameter& p : parameters) {
        if (!p.optional)
            ++required;
    }
    return required;
}

DispatchInterface DispatchInterface::FromLibrary(const TypeLibrary& library, std::string_view name)
{
    const Entry* entry = library.Find(name);
    if (entry == nullptr || (entry->kind != EntryKind::Interface && entry->kind != EntryKind::DispatchInterface) ||
        !library.IsDispatchInterface(name)) {
        throw std::invalid_argument("no dispatchable interface named " + std::string(name));
    }
    DispatchInterface view;
    view.name_ = entry->name;
    view.iid_ = entry->uuid.value_or(GUID_NULL);
    // Members of the base interfaces come first, as in the vtable.
    std::vector<const Entry*> chain;
    // Each entry goes in at the front, so the walk from derived to base ends up reversed: C
    // derived from B derived from A gives A, B, C. It stops at a base for which Find has no entry,
    // and at once for a dispatch interface.
    for (const Entry* e = entry; e != nullptr; e = e->kind == EntryKind::Interface ? library.Find(e->base) : nullptr) {
        chain.insert(chain.begin(), e);
    }
    for (const Entry* e : chain) {
        for (const Member& member : e->members) {
            if (e->kind == EntryKind::Interface) {
                AddInterfaceMember(library, member, view.members_);
            } else {
                AddDispatchMember(library, member, view.members_);
            }
        }
    }
    return view;
}

const DispatchMember* DispatchInterface::FindById(DISPID id) const
{
    for (const DispatchMember& m : members_) {
        if (m.id == id)
            return &m;
    }
    return nullptr;
}

const DispatchMember* DispatchInterface::FindByName(std::u16string_view name) const
{
    for (const DispatchMember& m : members_) {
        if (EqualIgnoringAsciiCase(m.name, name))
            return &m;
    }
    return nullptr;
}

HRESULT DispatchInterface::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID /*locale*/, DISPID* ids) const
{
    if (iid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (names == nullptr || ids == nullptr || count == 0)
        return E_INVALIDARG;
    const DispatchMember* member = names[0] != nullptr ? FindByName(names[0]) : nullptr;
    // Without a member there is no parameter list to search, so every identifier is set to
    // unknown, not just the first.
    if (member == nullptr) {
        for (UINT i = 0; i < count; ++i)
            ids[i] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    ids[0] = member->id;
    // Parameter names belong to the method form, or to the property get.
    const DispatchForm& form = member->Form(InvokeKind::Method).present ? member->Form(InvokeKind::Method)
                                                                        : member->Form(InvokeKind::PropertyGet);
    HRESULT result = S_OK;
    // An unknown parameter name does not end the loop, so the names after it still get their
    // identifiers. With parameters x and y, asking for the member, z and y gives its DISPID,
    // DISPID_UNKNOWN and 1, and the call returns DISP_E_UNKNOWNNAME.
    for (UINT i = 1; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        for (std::size_t p = 0; names[i] != nullptr && p < form.parameters.size(); ++p) {
            if (EqualIgnoringAsciiCase(form.parameters[p].name, names[i]))
                ids[i] = static_cast<DISPID>(p);
        }
        if (ids[i] == DISPID_UNKNOWN)
            result = DISP_E_UNKNOWNNAME;
    }
    return result;
}

}  // namespace movrel::typelib
