// The late-bound view of one interface of a type library: its members by
// DISPID and name, and for each the forms it can be called in (method,
// property get, property put) with their parameter and result types.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/typelib/TypeLibrary.h"

namespace movrel::typelib {

enum class InvokeKind { Method = 0, PropertyGet = 1, PropertyPut = 2 };

struct DispatchParameter {
    std::u16string name;
    VARTYPE type = VT_EMPTY;  // VT_VARIANT: passed as the caller gave it
    bool optional = false;
};

struct DispatchForm {
    bool present = false;
    // For a property put the new value is the last parameter.
    std::vector<DispatchParameter> parameters;
    VARTYPE result = VT_EMPTY;  // VT_EMPTY: the form gives no result

    std::size_t RequiredCount() const;
};

struct DispatchMember {
    DISPID id = DISPID_UNKNOWN;
    std::u16string name;
    DispatchForm forms[3];  // indexed by InvokeKind

    const DispatchForm& Form(InvokeKind kind) const { return forms[static_cast<int>(kind)]; }
    bool IsProperty() const { return Form(InvokeKind::PropertyGet).present || Form(InvokeKind::PropertyPut).present; }
};

class DispatchInterface {
public:
    // The view of the interface or dispatch interface `name` of library. A
    // dual interface's members lose their HRESULT: the [out, retval]
    // parameter becomes the result. std::invalid_argument when library has no
    // such interface.
    static DispatchInterface FromLibrary(const TypeLibrary& library, std::string_view name);

    const std::string& Name() const { return name_; }
    const GUID& Iid() const { return iid_; }
    const std::vector<DispatchMember>& Members() const { return members_; }

    const DispatchMember* FindById(DISPID id) const;
    // Names compare without regard to the case of ASCII letters, as
    // automation clients expect.
    const DispatchMember* FindByName(std::u16string_view name) const;

    // IDispatch::GetIDsOfNames: names[0] is a member, the further names are
    // parameters of it (their identifiers are their positions, from 0).
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) const;

private:
    std::string name_;
    GUID iid_{};
    std::vector<DispatchMember> members_;
};

// True when a and b are equal except for the case of ASCII letters.
bool EqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

}  // namespace movrel::typelib
