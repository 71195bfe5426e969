// The control driven late bound: every call looks its member up by name with
// IDispatch::GetIDsOfNames and makes it with IDispatch::Invoke, as scripting
// hosts do.
#include "host/ControlAccess.h"

#include "automation/MovrelInterfaces.h"
#include "host/HResultText.h"
#include "host/HostErrors.h"
#include "platform/com/Dispatch.h"
#include "platform/com/OwnedBstr.h"

#include <QString>

#include <vector>

namespace movrel::host {
namespace {

using com::ComPtr;
using com::OwnedVariant;

constexpr LCID kUserLocale = 0x0400;  // LOCALE_USER_DEFAULT

// What a failed Invoke reported in its EXCEPINFO; the strings are freed.
std::string TakeException(EXCEPINFO& exception)
{
    // A server may put off filling the structure and leave this callback instead, so it has to run
    // before scode, wCode or the strings are read.
    if (exception.pfnDeferredFillIn)
        exception.pfnDeferredFillIn(&exception);
    std::string text;
    // By the IDispatch rules a server fills either scode or wCode. With scode 0x80004001 the text
    // starts "0x80004001 (E_NOTIMPL)"; with scode 0 and wCode 1004 it is "error 1004".
    if (exception.scode != 0)
        text = DescribeHResult(exception.scode);
    else
        text = "error " + std::to_string(exception.wCode);
    const com::OwnedBstr description = com::OwnedBstr::Adopt(exception.bstrDescription);
    // Source and help file do not go into the text. They are adopted because the caller of Invoke
    // owns all three strings, and these objects free them on return.
    const com::OwnedBstr source = com::OwnedBstr::Adopt(exception.bstrSource);
    const com::OwnedBstr helpFile = com::OwnedBstr::Adopt(exception.bstrHelpFile);
    if (description.Length() != 0)
        text += ": " + QString::fromStdU16String(description.ToU16String()).toStdString();
    return text;
}

// One object seen through IDispatch.
class Dispatcher {
public:
    // kind is the interface name put before the member in messages, as in "_DVQuarrin.GetField";
    // it plays no part in the lookup.
    Dispatcher(ComPtr<IDispatch> object, const char* kind) : m_object(std::move(object)), m_kind(kind) {}

    IDispatch* Object() const { return m_object.Get(); }

    // Arguments are given in their declared order; Invoke turns them round. A failure arrives as a
    // ComponentError, so the returned value is that of a call that succeeded.
    OwnedVariant Call(const char* member, std::vector<OwnedVariant> arguments = {})
    {
        return Invoke(member, DISPATCH_METHOD, std::move(arguments), false);
    }
    OwnedVariant Get(const char* member) { return Invoke(member, DISPATCH_PROPERTYGET, {}, false); }
    void Put(const char* member, OwnedVariant value)
    {
        // The vector is filled with push_back because an initializer list would copy its elements
        // instead of moving them.
        std::vector<OwnedVariant> arguments;
        arguments.push_back(std::move(value));
        Invoke(member, DISPATCH_PROPERTYPUT, std::move(arguments), true);
    }

    // Goes through ToLong, so a member that answers with another numeric type still works, while a
    // result that cannot be converted throws.
    LONG CallLong(const char* member, std::vector<OwnedVariant> arguments = {})
    {
        return ToLong(Call(member, std::move(arguments)), member);
    }
    LONG GetLong(const char* member) { return ToLong(Get(member), member); }
    bool GetBool(const char* member) { return ToBool(Get(member), member); }

    std::u16string ToString(const OwnedVariant& value, const char* member) const
    {
        // Strings are not coerced, unlike integers and booleans: a VT_I4 holding 5 throws here
        // rather than becoming "5".
        if (value.Type() != VT_BSTR)
            throw ComponentError(Where(member) + " gave no string");
        return std::u16string(com::BstrView(value.Get().bstrVal));
    }
    // The object result of a call, or null when it gave no object.
    ComPtr<IDispatch> ToDispatch(OwnedVariant value, const char* member) const
    {
        // Empty and null variants both count as "no object", and it is left to the caller whether
        // that is an answer or an error. Any type other than VT_DISPATCH throws, so a wrong kind
        // of result is not mistaken for a missing object.
        if (value.Type() == VT_EMPTY || value.Type() == VT_NULL)
            return nullptr;
        if (value.Type() != VT_DISPATCH)
            throw ComponentError(Where(member) + " gave no object");
        return ComPtr<IDispatch>(value.Get().pdispVal);
    }

private:
    std::string Where(const char* member) const { return m_kind + "." + member; }

    DISPID IdOf(const char* member)
    {
        // Widens the name one char at a time, which is right for ASCII member names. The copy is
        // needed because LPOLESTR points to writable characters, and it must live until
        // GetIDsOfNames returns.
        std::u16string name(member, member + std::char_traits<char>::length(member));
        LPOLESTR names[] = {name.data()};
        DISPID id = DISPID_UNKNOWN;
        // The lookup is repeated for every call and no identifier is kept. IID_NULL is what
        // IDispatch requires for its reserved parameter; the count of 1 asks for the member alone,
        // without parameter names.
        const HRESULT result = m_object->GetIDsOfNames(IID_NULL, names, 1, kUserLocale, &id);
        if (FAILED(result))
            throw ComponentError("IDispatch::GetIDsOfNames(" + Where(member) + ") failed: " + DescribeHResult(result));
        return id;
    }

    OwnedVariant Invoke(const char* member, WORD flags, std::vector<OwnedVariant> arguments, bool put)
    {
        const DISPID id = IdOf(member);
        // Invoke takes the arguments last first.
        std::vector<VARIANTARG> reversed;
        // For arguments {a, b} the array becomes {b, a}. These are plain copies of the VARIANT
        // structures: strings and objects inside still belong to arguments, which must outlive the
        // call, and the copies must not be cleared or they would be freed twice.
        for (auto it = arguments.rbegin(); it != arguments.rend(); ++it)
            reversed.push_back(it->Get());
        // A property put has to pass its new value as a named argument with this identifier. A put
        // therefore sends one argument and one name, a get sends neither, and a method call sends
        // its arguments with no names.
        DISPID putId = DISPID_PROPERTYPUT;
        DISPPARAMS parameters{reversed.empty() ? nullptr : reversed.data(), put ? &putId : nullptr,
                              static_cast<UINT>(reversed.size()), put ? 1u : 0u};
        OwnedVariant result;
        EXCEPINFO exception{};
        UINT argumentError = 0;
        // A put has no result, so null is passed and the variant returned below stays as it was
        // constructed. argumentError is filled for the server's sake but does not reach the
        // messages.
        const HRESULT outcome = m_object->Invoke(id, IID_NULL, kUserLocale, flags, &parameters,
                                                 put ? nullptr : result.Put(), &exception, &argumentError);
        // Tested before FAILED, because DISP_E_EXCEPTION is a failure code too and the general
        // branch would lose the description. The strings in exception are taken over on this path.
        if (outcome == DISP_E_EXCEPTION)
            throw ComponentError("IDispatch::Invoke(" + Where(member) + ") raised " + TakeException(exception));
        if (FAILED(outcome))
            throw ComponentError("IDispatch::Invoke(" + Where(member) + ") failed: " + DescribeHResult(outcome));
        return result;
    }

    LONG ToLong(const OwnedVariant& value, const char* member) const
    {
        VARIANT converted;
        // VariantChangeType clears its destination before writing, so the destination must be a
        // valid variant first. Afterwards it holds a plain VT_I4, which owns nothing and needs no
        // clearing. A VT_I2 of 7, for example, comes out as the LONG 7.
        VariantInit(&converted);
        if (FAILED(VariantChangeType(&converted, &value.Get(), 0, VT_I4)))
            throw ComponentError(Where(member) + " gave no integer");
        return converted.lVal;
    }
    bool ToBool(const OwnedVariant& value, const char* member) const
    {
        VARIANT converted;
        VariantInit(&converted);
        if (FAILED(VariantChangeType(&converted, &value.Get(), 0, VT_BOOL)))
            throw ComponentError(Where(member) + " gave no boolean");
        // Compared with VARIANT_FALSE rather than VARIANT_TRUE, which is -1, so that any nonzero
        // value counts as true.
        return converted.boolVal != VARIANT_FALSE;
    }

    // Holds a reference, so the object stays alive as long as the adapter that contains this
    // dispatcher.
    ComPtr<IDispatch> m_object;
    std::string m_kind;
};

OwnedVariant LongArgument(LONG value)
{
    return OwnedVariant::Int32(value);
}

// Maps the field calls onto member names. Name, type and size are properties, read and written
// under the same name; the browse values are reached through methods.
class LateBoundField final : public FieldAccess {
public:
    explicit LateBoundField(ComPtr<IDispatch> field) : m_field(std::move(field), "IIDBFieldDef") {}

    void SetName(const std::u16string& name) override { m_field.Put("fieldName", OwnedVariant::String(name)); }
    void SetType(std::int32_t type) override { m_field.Put("fieldType", LongArgument(type)); }
    void SetSize(std::int32_t size) override { m_field.Put("nBytesInField", LongArgument(size)); }
    LONG AddValue(const VARIANT& value) override
    {
        std::vector<OwnedVariant> arguments;
        // The argument list owns its contents, so it gets a copy and the caller's value stays the
        // caller's. A refusal comes back as an ordinary -1, not as an exception.
        arguments.push_back(OwnedVariant::CopyOf(value));
        return m_field.CallLong("AddValue", std::move(arguments));
    }
    std::u16string Name() override { return m_field.ToString(m_field.Get("fieldName"), "fieldName"); }
    std::int32_t Type() override { return m_field.GetLong("fieldType"); }
    std::int32_t Size() override { return m_field.GetLong("nBytesInField"); }
    LONG ValueCount() override { return m_field.CallLong("GetValueCount"); }
    // The variant is handed back unconverted, because its type depends on the field and the caller
    // needs to see it.
    OwnedVariant Value(LONG index) override
    {
        std::vector<OwnedVariant> arguments;
        arguments.push_back(LongArgument(index));
        return m_field.Call("GetValue", std::move(arguments));
    }

private:
    Dispatcher m_field;
};

class LateBoundRange final : public RangeAccess {
public:
    explicit LateBoundRange(ComPtr<IDispatch> range) : m_range(std::move(range), "IIDBFieldRange") {}

    bool SetFieldByName(const std::u16string& name) override
    {
        std::vector<OwnedVariant> arguments;
        arguments.push_back(OwnedVariant::String(name));
        // The object that comes back serves only as the sign of success and is dropped at once. An
        // empty result means false; a failed call, or a result that is no object, still throws.
        return static_cast<bool>(
            m_range.ToDispatch(m_range.Call("SetRangeFieldByName", std::move(arguments)), "SetRangeFieldByName"));
    }
    void SetOperation(std::int32_t operation) override { m_range.Put("Operation", LongArgument(operation)); }
    void SetSelectWithinRange(bool value) override { m_range.Put("SelectWithinRange", OwnedVariant::Bool(value)); }
    void SetInclusive(bool value) override { m_range.Put("Inclusive", OwnedVariant::Bool(value)); }
    LONG AddValue(const std::u16string& value) override
    {
        std::vector<OwnedVariant> arguments;
        arguments.push_back(OwnedVariant::String(value));
        return m_range.CallLong("AddValue", std::move(arguments));
    }
    std::u16string FieldName() override
    {
        // The name is read through a method, although operation and the two flags of a range are
        // properties.
        return m_range.ToString(m_range.Call("GetRangeFieldName"), "GetRangeFieldName");
    }
    std::int32_t Operation() override { return m_range.GetLong("Operation"); }
    bool SelectWithinRange() override { return m_range.GetBool("SelectWithinRange"); }
    bool Inclusive() override { return m_range.GetBool("Inclusive"); }
    LONG ValueCount() override { return m_range.CallLong("GetValueCount"); }
    std::u16string Value(LONG index) override
    {
        std::vector<OwnedVariant> arguments;
        arguments.push_back(LongArgument(index));
        return m_range.ToString(m_range.Call("GetValue", std::move(arguments)), "GetValue");
    }

private:
    Dispatcher m_range;
};

class LateBoundControlAccess final : public ControlAccess {
public:
    explicit LateBoundControlAccess(ComPtr<IDispatch> control) : m_control(std::move(control), "_DVQuarrin") {}

    // Whatever the method returns is dropped; a failure still throws. The new field is reached
    // through Field with its index.
    void AddField() override { m_control.Call("AddField"); }
    LONG FieldCount() override { return m_control.CallLong("GetFieldCount"); }
    std::unique_ptr<FieldAccess> Field(LONG index) override
    {
        std::vector<OwnedVariant> arguments;
        arguments.push_back(LongArgument(index));
        ComPtr<IDispatch> field = m_control.ToDispatch(m_control.Call("GetField", std::move(arguments)), "GetField");
        // A missing object is an error here, whereas SetFieldByName takes it as an answer: the
        // adapter below would otherwise call through a null pointer.
        if (!field)
            throw ComponentError("_DVQuarrin.GetField gave no field object");
        return std::make_unique<LateBoundField>(std::move(field));
    }
    void AddRange() override { m_control.Call("AddRange"); }
    LONG RangeCount() override { return m_control.CallLong("GetRangeCount"); }
    std::unique_ptr<RangeAccess> Range(LONG index) override
    {
        std::vector<OwnedVariant> arguments;
        arguments.push_back(LongArgument(index));
        ComPtr<IDispatch> range = m_control.ToDispatch(m_control.Call("GetRange", std::move(arguments)), "GetRange");
        if (!range)
            throw ComponentError("_DVQuarrin.GetRange gave no range object");
        return std::make_unique<LateBoundRange>(std::move(range));
    }
    std::u16string SelectionString(bool sqlFormat) override
    {
        std::vector<OwnedVariant> arguments;
        arguments.push_back(OwnedVariant::Bool(sqlFormat));
        return m_control.ToString(m_control.Call("GetSelectionString", std::move(arguments)), "GetSelectionString");
    }
    bool Show() override
    {
        // Show is a method, so GetBool, which makes a property get, cannot be used, and
        // Dispatcher's own conversion is private. The same conversion to VT_BOOL is therefore made
        // here.
        OwnedVariant accepted = m_control.Call("Show");
        VARIANT converted;
        VariantInit(&converted);
        if (FAILED(VariantChangeType(&converted, &accepted.Get(), 0, VT_BOOL)))
            throw ComponentError("_DVQuarrin.Show gave no boolean");
        return converted.boolVal != VARIANT_FALSE;
    }
    // The control's dispatch table has no entry for the search mode: even a
    // late-bound host sets it through the IQuarrinMode vtable.
    void SetSearchMode(LONG mode) override
    {
        ComPtr<IQuarrinMode> modes;
        // Asks the same object for its other interface; the reference gained is released when
        // modes goes out of scope.
        const HRESULT found = m_control.Object()->QueryInterface(IID_IQuarrinMode, modes.PutVoid());
        if (FAILED(found))
            throw ComponentError("QueryInterface(IQuarrinMode) failed: " + DescribeHResult(found));
        const HRESULT set = modes->SetSearchMode(mode);
        if (FAILED(set))
            throw ComponentError("IQuarrinMode::SetSearchMode failed: " + DescribeHResult(set));
    }

private:
    Dispatcher m_control;
};

}  // namespace

const IID& LateBoundInterface()
{
    return IID_IDispatch;
}

// control must not be null. The adapter keeps the reference gained by QueryInterface, so the
// caller may release its own afterwards.
std::unique_ptr<ControlAccess> LateBoundControl(IUnknown* control)
{
    ComPtr<IDispatch> dispatch;
    const HRESULT result = control->QueryInterface(IID_IDispatch, dispatch.PutVoid());
    if (FAILED(result))
        throw ComponentError("QueryInterface(IDispatch) failed: " + DescribeHResult(result));
    return std::make_unique<LateBoundControlAccess>(std::move(dispatch));
}

}  // namespace movrel::host
