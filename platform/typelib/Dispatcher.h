// The one IDispatch implementation behind every automation object: driven by
// an interface of the type library, it looks names up, binds and converts
// the arguments of Invoke, calls the object's handler for the member and
// turns whatever the handler raises into DISP_E_EXCEPTION with an EXCEPINFO.
//
// An object supplies only a table of handlers, one per member and form:
//
//   static const DispatchTable<Field> table(MovrelTypeLibrary(), "IIDBFieldDef", {
//       {u"fieldName", InvokeKind::PropertyGet, [](Field& f, DispatchCall& call) {
//          call.ReturnString(f.Name()); }},
//       ...
//   }, u"VQuarrin");
//   HRESULT Field::Invoke(...) { return table.Invoke(*this, ...); }
//
// What Invoke answers:
// - DISP_E_UNKNOWNINTERFACE for an iid other than IID_NULL; E_INVALIDARG for
//   a null or inconsistent DISPPARAMS or unknown flag bits.
// - DISP_E_MEMBERNOTFOUND for an unknown DISPID or a form the member lacks
//   (a property called by reference, a method called as a property put).
//   A method may be called with DISPATCH_PROPERTYGET and a property get with
//   DISPATCH_METHOD, as scripting clients do.
// - A property put needs its value as the named argument DISPID_PROPERTYPUT
//   (DISP_E_PARAMNOTOPTIONAL without it). Putting a read-only property
//   raises the automation error CTL_E_SETNOTSUPPORTED ("Property cannot be
//   set.") as DISP_E_EXCEPTION.
// - Named arguments are matched to parameters by their position identifiers
//   (those GetIDsOfNames gives); an identifier outside the parameters or
//   given twice is DISP_E_PARAMNOTFOUND.
// - DISP_E_BADPARAMCOUNT for more arguments than parameters or fewer than
//   the required ones; DISP_E_PARAMNOTOPTIONAL for a required parameter
//   passed as missing (VT_ERROR with DISP_E_PARAMNOTFOUND).
// - Each argument is converted to its parameter's type with
//   VariantChangeType (by-reference arguments are read through their
//   pointer; VARIANT parameters get the argument as passed): a value out of
//   range is DISP_E_OVERFLOW, any other impossible conversion
//   DISP_E_TYPEMISMATCH, and *argumentError then holds the argument's index
//   in rgvarg.
// - A handler's com::AutomationError becomes DISP_E_EXCEPTION with its code,
//   description, source, help file and context; std::bad_alloc gives
//   E_OUTOFMEMORY, std::invalid_argument E_INVALIDARG and anything else
//   E_UNEXPECTED, each with its standard text. The source defaults to the
//   table's.
// - GetTypeInfoCount gives 1 and GetTypeInfo(0) the type information of
//   the interface (TypeLibraryObject.h); any other index is
//   DISP_E_BADINDEX. The type information refers to the library without
//   owning it, so the library must outlive whatever a host still holds, as
//   the compiled-in one does.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/typelib/DispatchCall.h"
#include "platform/typelib/DispatchInterface.h"

namespace movrel::typelib {

class DispatchEngine {
public:
    using ErasedHandler = std::function<void(void* object, DispatchCall& call)>;

    DispatchEngine(const TypeLibrary& library, DispatchInterface interface, std::u16string source);

    // std::logic_error for a member or form the interface does not have, or a
    // second handler for one form.
    void SetHandler(std::u16string_view member, InvokeKind kind, ErasedHandler handler);
    // std::logic_error naming every form still without a handler.
    void CheckComplete() const;

    const DispatchInterface& Interface() const { return interface_; }

    HRESULT GetTypeInfoCount(UINT* count) const;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) const;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) const;
    HRESULT Invoke(void* object, DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) const;

private:
    HRESULT InvokeMember(void* object, const DispatchMember& member, InvokeKind kind, LCID locale,
                         const DISPPARAMS& params, VARIANT* result, EXCEPINFO* exception, UINT* argumentError) const;
    void FillException(EXCEPINFO* exception, WORD code, SCODE scode, const std::u16string& description,
                       const std::u16string& source, const std::u16string& helpFile, DWORD helpContext) const;
    HRESULT RaiseCurrentException(EXCEPINFO* exception) const;

    const TypeLibrary& library_;
    DispatchInterface interface_;
    std::u16string source_;
    std::vector<ErasedHandler> handlers_;  // 3 per member, indexed by InvokeKind
};

template <class Object>
class DispatchTable {
public:
    using Handler = std::function<void(Object& object, DispatchCall& call)>;
    struct Entry {
        std::u16string_view member;
        InvokeKind kind;
        Handler handler;
    };

    // std::invalid_argument when the library has no such interface;
    // std::logic_error when the entries do not cover its members exactly.
    DispatchTable(const TypeLibrary& library, std::string_view interfaceName, std::initializer_list<Entry> entries,
                  std::u16string source = {})
        : engine_(library, DispatchInterface::FromLibrary(library, interfaceName), std::move(source))
    {
        for (const Entry& entry : entries) {
            Handler handler = entry.handler;
            engine_.SetHandler(entry.member, entry.kind, [handler](void* object, DispatchCall& call) {
                handler(*static_cast<Object*>(object), call);
            });
        }
        engine_.CheckComplete();
    }

    const DispatchInterface& Interface() const { return engine_.Interface(); }

    HRESULT GetTypeInfoCount(UINT* count) const { return engine_.GetTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) const
    {
        return engine_.GetTypeInfo(index, locale, typeInfo);
    }
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) const
    {
        return engine_.GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT Invoke(Object& object, DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) const
    {
        return engine_.Invoke(&object, member, iid, locale, flags, params, result, exception, argumentError);
    }

private:
    DispatchEngine engine_;
};

}  // namespace movrel::typelib
