/*
 * Carries a late-bound call from raw IDispatch arguments to an object's handler and back. Invoke
 * checks the request and picks the form; InvokeMember then binds arguments to parameters, converts
 * them, runs the handler and moves its result out. Failures before the handler runs are mostly
 * plain HRESULTs, while whatever the handler throws is turned into an EXCEPINFO. Handlers sit in
 * one flat table parallel to the interface's member list, three slots to a member, and must be set
 * and checked for completeness before the first call. The calls themselves are const and change
 * nothing in the engine.
 */
#include "platform/typelib/Dispatcher.h"

#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>

#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/HResult.h"
#include "platform/typelib/TypeLibraryObject.h"
#include "text/Utf.h"

namespace movrel::typelib {
namespace {

constexpr WORD kKnownFlags = DISPATCH_METHOD | DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;

// Used for the texts of exceptions, where a name that cannot be converted to UTF-8 shows as a
// question mark instead of causing a second failure.
std::string Narrowed(std::u16string_view text)
{
    return text::Utf8FromUtf16(text).value_or("?");
}

const char* KindName(InvokeKind kind)
{
    switch (kind) {
    case InvokeKind::Method:
        return "method";
    case InvokeKind::PropertyGet:
        return "property get";
    case InvokeKind::PropertyPut:
        return "property put";
    }
    return "?";
}

// Automation clients pass this error value in the place of an argument they leave out, so a slot
// can be filled and still count as missing.
bool IsMissingMarker(const VARIANT& v)
{
    return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND;
}

void SetArgumentError(UINT* argumentError, UINT index)
{
    if (argumentError != nullptr)
        *argumentError = index;
}

// Where each parameter's argument stands in rgvarg (-1: not passed).
struct Binding {
    HRESULT result = S_OK;
    std::vector<long> argumentOf;
};

// Maps parameters to indexes in rgvarg, which holds the arguments last first, with the named ones
// in front. For parameters a, b, c called with two positional arguments and c by name, cArgs is 3
// and cNamedArgs 1: a is at index 2, b at 1 and c at 0. For a put with one index parameter, the
// index is at 1 and the new value at 0. Nothing is converted here.
Binding BindArguments(const DispatchForm& form, InvokeKind kind, const DISPPARAMS& params, UINT* argumentError)
{
    Binding binding;
    const std::size_t count = form.parameters.size();
    binding.argumentOf.assign(count, -1);
    const bool isPut = kind == InvokeKind::PropertyPut;
    if (isPut) {
        // The new value travels as the named argument DISPID_PROPERTYPUT.
        bool named = false;
        for (UINT j = 0; j < params.cNamedArgs; ++j)
            named = named || params.rgdispidNamedArgs[j] == DISPID_PROPERTYPUT;
        if (!named || count == 0) {
            binding.result = DISP_E_PARAMNOTOPTIONAL;
            return binding;
        }
    }
    // For a put, the last parameter (the value) is reachable only by name.
    const std::size_t positionalSlots = isPut ? count - 1 : count;
    // Invoke has already refused cNamedArgs greater than cArgs, so this unsigned subtraction
    // cannot wrap.
    const UINT positional = params.cArgs - params.cNamedArgs;

    // Must come before the loop below, which writes one slot of argumentOf for each positional
    // argument and would otherwise run past its end.
    if (positional > positionalSlots) {
        binding.result = DISP_E_BADPARAMCOUNT;
        return binding;
    }
    for (UINT k = 0; k < positional; ++k)
        binding.argumentOf[k] = static_cast<long>(params.cArgs - 1 - k);

    for (UINT j = 0; j < params.cNamedArgs; ++j) {
        const DISPID id = params.rgdispidNamedArgs[j];
        std::size_t slot = 0;
        // DISPID_PROPERTYPUT is negative, so it can never pass for a position. In a put, the
        // position of the value itself is refused as well, because positionalSlots leaves it out.
        if (id == DISPID_PROPERTYPUT && isPut) {
            slot = count - 1;
        } else if (id >= 0 && static_cast<std::size_t>(id) < positionalSlots) {
            slot = static_cast<std::size_t>(id);
        } else {
            // Named arguments stand at the start of rgvarg in the order of their identifiers, so j
            // is also the argument's index there.
            SetArgumentError(argumentError, j);
            binding.result = DISP_E_PARAMNOTFOUND;
            return binding;
        }
        if (binding.argumentOf[slot] != -1) {  // given twice, or by position and by name
            SetArgumentError(argumentError, j);
            binding.result = DISP_E_PARAMNOTFOUND;
            return binding;
        }
        binding.argumentOf[slot] = static_cast<long>(j);
    }
    // Only a count; it does not show that the right parameters were filled. With a required and b
    // optional, passing b alone by name gives 1 argument for 1 required and gets through. The loop
    // below then finds a unfilled.
    if (params.cArgs < form.RequiredCount()) {
        binding.result = DISP_E_BADPARAMCOUNT;
        return binding;
    }
    for (std::size_t slot = 0; slot < count; ++slot) {
        const long index = binding.argumentOf[slot];
        const bool missing = index < 0 || IsMissingMarker(params.rgvarg[index]);
        if (missing && !form.parameters[slot].optional) {
            // A parameter that was never passed has no index in rgvarg, so argumentError is set
            // only for one passed as the missing marker.
            if (index >= 0)
                SetArgumentError(argumentError, static_cast<UINT>(index));
            binding.result = DISP_E_PARAMNOTOPTIONAL;
            return binding;
        }
    }
    return binding;
}

// Keeps the arguments built so far and clears the owned ones unless they
// were handed to a DispatchCall.
struct ArgumentList {
    std::vector<VARIANT> values;
    std::vector<bool> owned;
    // Reads owned at each index of values, so the two vectors must grow together. On an early
    // return or an exception it releases the converted copies and leaves the caller's own
    // arguments alone.
    ~ArgumentList()
    {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (owned[i])
                VariantClear(&values[i]);
        }
    }
};

HRESULT ConvertArguments(const DispatchForm& form, const DISPPARAMS& params, const Binding& binding,
                         UINT* argumentError, ArgumentList& arguments)
{
    const std::size_t count = form.parameters.size();
    // With room reserved up front, the push_backs below do not allocate. A freshly converted value
    // therefore cannot be lost to an exception before the list owns it, and values and owned
    // cannot end up with different lengths.
    arguments.values.reserve(count);
    arguments.owned.reserve(count);
    for (std::size_t slot = 0; slot < count; ++slot) {
        const long index = binding.argumentOf[slot];
        VARIANT value;
        VariantInit(&value);
        if (index < 0) {  // an optional parameter left out
            value.vt = VT_ERROR;
            value.scode = DISP_E_PARAMNOTFOUND;
            arguments.values.push_back(value);
            arguments.owned.push_back(false);
            continue;
        }
        const VARIANT& given = params.rgvarg[index];
        const VARTYPE type = form.parameters[slot].type;
        if (type == VT_VARIANT || IsMissingMarker(given)) {
            // A plain copy of the structure that shares any string or object with the caller's
            // VARIANT. It is marked as not owned, since clearing it would release something the
            // caller still holds. BindArguments has already refused the missing marker for
            // required parameters, so one seen here belongs to an optional one.
            arguments.values.push_back(given);  // the caller's, as passed
            arguments.owned.push_back(false);
            continue;
        }
        // Converts into a fresh VARIANT, so the caller's argument stays as it was. The string 12
        // given for a VT_I4 parameter arrives as the number 12; 70000 given for a VT_I2 fails with
        // DISP_E_OVERFLOW.
        const HRESULT converted = VariantChangeType(&value, &given, 0, type);
        if (FAILED(converted)) {
            SetArgumentError(argumentError, static_cast<UINT>(index));
            if (converted == DISP_E_OVERFLOW || converted == DISP_E_BADVARTYPE || converted == E_OUTOFMEMORY) {
                return converted;
            }
            return DISP_E_TYPEMISMATCH;
        }
        arguments.values.push_back(value);
        arguments.owned.push_back(true);
    }
    return S_OK;
}

}  // namespace

// The handler table is sized from interface_, not from the parameter, which has been moved from by
// then. This relies on interface_ being declared before handlers_. The library is kept by
// reference and must outlive the engine.
DispatchEngine::DispatchEngine(const TypeLibrary& library, DispatchInterface interface, std::u16string source)
    : library_(library), interface_(std::move(interface)), source_(std::move(source)),
      handlers_(interface_.Members().size() * 3)
{}

// The slot is the member's index times 3 plus the kind: the property put of the member at index 2
// is slot 8. Names must match exactly here, case included, unlike the lookups made for clients.
void DispatchEngine::SetHandler(std::u16string_view member, InvokeKind kind, ErasedHandler handler)
{
    const std::vector<DispatchMember>& members = interface_.Members();
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].name != member)
            continue;
        if (!members[i].Form(kind).present) {
            throw std::logic_error(interface_.Name() + "." + Narrowed(member) + " has no " + KindName(kind));
        }
        ErasedHandler& slot = handlers_[i * 3 + static_cast<std::size_t>(kind)];
        if (slot)
            throw std::logic_error("a second handler for " + interface_.Name() + "." + Narrowed(member));
        slot = std::move(handler);
        return;
    }
    throw std::logic_error(interface_.Name() + " has no member " + Narrowed(member));
}

// SetHandler refuses entries the interface lacks and this finds forms nobody handled, so together
// they make the table fit the interface exactly. InvokeMember relies on that and calls its slot
// without testing it. All gaps are gathered into one message.
void DispatchEngine::CheckComplete() const
{
    std::string missing;
    const std::vector<DispatchMember>& members = interface_.Members();
    for (std::size_t i = 0; i < members.size(); ++i) {
        for (InvokeKind kind : {InvokeKind::Method, InvokeKind::PropertyGet, InvokeKind::PropertyPut}) {
            if (members[i].Form(kind).present && !handlers_[i * 3 + static_cast<std::size_t>(kind)]) {
                missing += " " + Narrowed(members[i].name) + " (" + KindName(kind) + ")";
            }
        }
    }
    if (!missing.empty())
        throw std::logic_error(interface_.Name() + ": no handler for" + missing);
}

HRESULT DispatchEngine::GetTypeInfoCount(UINT* count) const
{
    if (count == nullptr)
        return E_INVALIDARG;
    *count = 1;
    return S_OK;
}

HRESULT DispatchEngine::GetTypeInfo(UINT index, LCID /*locale*/, ITypeInfo** typeInfo) const
{
    // One library serves every locale: its names and texts are not translated.
    if (typeInfo == nullptr)
        return E_INVALIDARG;
    *typeInfo = nullptr;
    if (index != 0)
        return DISP_E_BADINDEX;
    try {
        // Built with the aliasing constructor from an empty pointer: it points to the library but
        // shares no ownership, so dropping the last copy deletes nothing.
        const std::shared_ptr<const TypeLibrary> unowned(std::shared_ptr<const TypeLibrary>(), &library_);
        *typeInfo = MakeTypeInfoObject(unowned, interface_.Name()).Detach();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return *typeInfo != nullptr ? S_OK : E_UNEXPECTED;
}

HRESULT DispatchEngine::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) const
{
    return interface_.GetIDsOfNames(iid, names, count, locale, ids);
}

// The order of the checks decides which error a call with several faults gets: iid, then
// DISPPARAMS, then flags, then the member. No handler is reached before all of them pass.
HRESULT DispatchEngine::Invoke(void* object, DISPID memberId, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                               VARIANT* result, EXCEPINFO* exception, UINT* argumentError) const
{
    if (iid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (params == nullptr || params->cNamedArgs > params->cArgs || (params->cArgs > 0 && params->rgvarg == nullptr) ||
        (params->cNamedArgs > 0 && params->rgdispidNamedArgs == nullptr)) {
        return E_INVALIDARG;
    }
    if ((flags & ~kKnownFlags) != 0)
        return E_INVALIDARG;
    // The put flags cannot be mixed with the method or get flags, but both may come together; such
    // a call is handled as an ordinary put.
    const bool isPut = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    if (isPut && (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0)
        return E_INVALIDARG;

    const DispatchMember* member = interface_.FindById(memberId);
    if (member == nullptr)
        return DISP_E_MEMBERNOTFOUND;

    // Method and get flags often arrive together, as a client may not know which one a name stands
    // for. The form the member really has then decides, and the method is tried first. Flags of 0
    // fit no branch and end as DISP_E_MEMBERNOTFOUND.
    const bool hasMethod = member->Form(InvokeKind::Method).present;
    const bool hasGet = member->Form(InvokeKind::PropertyGet).present;
    InvokeKind kind;
    if (isPut) {
        // None of these interfaces has a by-reference put.
        if (!member->IsProperty() || (flags & DISPATCH_PROPERTYPUT) == 0)
            return DISP_E_MEMBERNOTFOUND;
        if (!member->Form(InvokeKind::PropertyPut).present) {
            FillException(exception, 0, CTL_E_SETNOTSUPPORTED, com::kPropertyCannotBeSetText, source_, {}, 0);
            return DISP_E_EXCEPTION;
        }
        kind = InvokeKind::PropertyPut;
    } else if ((flags & DISPATCH_METHOD) != 0 && hasMethod) {
        kind = InvokeKind::Method;
    } else if ((flags & DISPATCH_PROPERTYGET) != 0 && hasGet) {
        kind = InvokeKind::PropertyGet;
    } else if ((flags & DISPATCH_PROPERTYGET) != 0 && hasMethod) {
        kind = InvokeKind::Method;  // a method read like a property
    } else if ((flags & DISPATCH_METHOD) != 0 && hasGet) {
        kind = InvokeKind::PropertyGet;  // a property read with call syntax
    } else {
        return DISP_E_MEMBERNOTFOUND;
    }
    try {
        // C++ exceptions must not cross the COM boundary, so those raised outside the handler,
        // such as a failed allocation while binding, become a bare HRESULT. A put yields no value,
        // so the caller's result is left untouched.
        return InvokeMember(object, *member, kind, locale, *params, isPut ? nullptr : result, exception, argumentError);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT DispatchEngine::InvokeMember(void* object, const DispatchMember& member, InvokeKind kind, LCID locale,
                                     const DISPPARAMS& params, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argumentError) const
{
    // Done before anything can fail, so the caller finds an empty VARIANT after an error.
    // VariantInit does not release earlier contents.
    if (result != nullptr)
        VariantInit(result);
    const DispatchForm& form = member.Form(kind);
    const Binding binding = BindArguments(form, kind, params, argumentError);
    if (FAILED(binding.result))
        return binding.result;
    ArgumentList arguments;
    const HRESULT converted = ConvertArguments(form, params, binding, argumentError, arguments);
    if (FAILED(converted))
        return converted;

    // Pointer arithmetic gives the index, so member must be an element of interface_'s own list,
    // as the one from FindById is. A copy of a member would give a meaningless slot.
    const std::size_t memberIndex = static_cast<std::size_t>(&member - interface_.Members().data());
    const ErasedHandler& handler = handlers_[memberIndex * 3 + static_cast<std::size_t>(kind)];
    DispatchCall call(member, kind, locale, std::move(arguments.values), std::move(arguments.owned));
    // The call is now responsible for the values. Emptying both lists keeps the destructor of
    // arguments from clearing them a second time.
    arguments.values.clear();
    arguments.owned.clear();
    try {
        handler(object, call);
        // A form with a declared result type must produce one; forms without a result, and those
        // returning a VARIANT, may leave it out. The exception is caught just below and reaches
        // the client as E_UNEXPECTED inside an EXCEPINFO.
        if (form.result != VT_EMPTY && form.result != VT_VARIANT && !call.HasResult()) {
            throw std::logic_error("the handler gave no result");
        }
    } catch (...) {
        return RaiseCurrentException(exception);
    }
    if (result != nullptr)
        *result = call.TakeResult();
    return S_OK;
}

// Rethrows the exception being handled to sort it by type, so it may be called only from within a
// catch block; elsewhere the bare throw would end the process. It returns DISP_E_EXCEPTION even
// when the caller gave no EXCEPINFO to fill.
HRESULT DispatchEngine::RaiseCurrentException(EXCEPINFO* exception) const
{
    try {
        throw;
    } catch (const com::AutomationError& error) {
        FillException(exception, error.Code(), error.Code() != 0 ? 0 : error.Scode(), error.Description(),
                      error.Source().empty() ? source_ : error.Source(), error.HelpFile(), error.HelpContext());
    } catch (const std::bad_alloc&) {
        FillException(exception, 0, E_OUTOFMEMORY, com::kOutOfMemoryText, source_, {}, 0);
    } catch (const std::invalid_argument&) {
        FillException(exception, 0, E_INVALIDARG, com::kInvalidArgumentText, source_, {}, 0);
    } catch (...) {
        FillException(exception, 0, E_UNEXPECTED, com::kUnexpectedFailureText, source_, {}, 0);
    }
    return DISP_E_EXCEPTION;
}

void DispatchEngine::FillException(EXCEPINFO* exception, WORD code, SCODE scode, const std::u16string& description,
                                   const std::u16string& source, const std::u16string& helpFile,
                                   DWORD helpContext) const
{
    if (exception == nullptr)
        return;
    std::memset(exception, 0, sizeof *exception);
    exception->wCode = code;
    // An EXCEPINFO carries either a code or an scode, so a nonzero code wins and the other field
    // is 0.
    exception->scode = code != 0 ? 0 : scode;
    // Strings that cannot be allocated stay null: the codes still tell the caller.
    auto copy = [](const std::u16string& text) -> BSTR {
        return text.empty() ? nullptr : SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    };
    // The caller receives these strings and has to free them. They are copied by length, so a null
    // character inside a text does not cut it short.
    exception->bstrDescription = copy(description);
    exception->bstrSource = copy(source);
    exception->bstrHelpFile = copy(helpFile);
    exception->dwHelpContext = helpContext;
}

}  // namespace movrel::typelib
