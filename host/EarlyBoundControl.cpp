// The control driven through the dual interfaces' vtables.
#include "host/ControlAccess.h"

#include "automation/MovrelInterfaces.h"
#include "host/HResultText.h"
#include "host/HostErrors.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/OwnedBstr.h"

#include <QString>

namespace movrel::host {
namespace {

using com::ComPtr;
using com::OwnedBstr;

// The description the object left in the thread's error information, if it
// says it leaves one for this interface.
std::string ErrorDescription(IUnknown* object, const IID& iid)
{
    // An object has to confirm through ISupportErrorInfo that it sets error information for iid.
    // Without that, whatever the thread still holds may stem from some other call and would be
    // attached to the wrong failure.
    ComPtr<ISupportErrorInfo> support;
    if (FAILED(object->QueryInterface(IID_ISupportErrorInfo, support.PutVoid())) || !support ||
        support->InterfaceSupportsErrorInfo(iid) != S_OK)
        return {};
    ComPtr<IErrorInfo> info;
    // GetErrorInfo answers S_FALSE, a success code, when the thread holds nothing, hence the
    // comparison with S_OK. It also clears the thread's error object, so the description can be
    // fetched only once per failure.
    if (GetErrorInfo(0, info.Put()) != S_OK || !info)
        return {};
    OwnedBstr description;
    if (FAILED(info->GetDescription(description.Put())) || description.Length() == 0)
        return {};
    // The separator is part of the result, so Check can append it as it is and an absent
    // description leaves no trailing colon.
    return ": " + QString::fromStdU16String(description.ToU16String()).toStdString();
}

// Turns a failed HRESULT into a ComponentError, for example "IDualVQuarrin::AddField failed:
// 0x80004005 (E_FAIL): " and then the object's description. The object and iid must be those of
// the interface the call was made on, because ErrorDescription asks that object about that
// interface. Success codes other than S_OK, such as S_FALSE, pass without a throw.
template <class Interface>
void Check(HRESULT result, const char* call, Interface* object, const IID& iid)
{
    if (FAILED(result))
        throw ComponentError(std::string(call) + " failed: " + DescribeHResult(result) + ErrorDescription(object, iid));
}

// Wraps one field definition and shares its ownership through the ComPtr. The methods use the
// pointer without a test, so it must not be null; EarlyBoundControlAccess::Field sees to that.
class EarlyBoundField final : public FieldAccess {
public:
    explicit EarlyBoundField(ComPtr<IDualIDBFieldDef> field) : m_field(std::move(field)) {}

    void SetName(const std::u16string& name) override
    {
        // The local owns the BSTR, so it stays valid during the call and is released even when
        // Check throws.
        const OwnedBstr text = OwnedBstr::Copy(name);
        Check(m_field->put_fieldName(text.Get()), "IDualIDBFieldDef::put_fieldName");
    }
    void SetType(std::int32_t type) override
    {
        // The cast checks nothing: a number outside the enumeration reaches the component as it
        // is.
        Check(m_field->put_fieldType(static_cast<VQFieldValueType>(type)), "IDualIDBFieldDef::put_fieldType");
    }
    void SetSize(std::int32_t size) override
    {
        Check(m_field->put_nBytesInField(size), "IDualIDBFieldDef::put_nBytesInField");
    }
    LONG AddValue(const VARIANT& value) override
    {
        LONG index = -1;
        Check(m_field->AddValue(value, &index), "IDualIDBFieldDef::AddValue");
        return index;
    }
    std::u16string Name() override
    {
        OwnedBstr name;
        Check(m_field->get_fieldName(name.Put()), "IDualIDBFieldDef::get_fieldName");
        return name.ToU16String();
    }
    std::int32_t Type() override
    {
        // The out parameter has the enumeration's type, so the value is read into that and
        // converted to the interface's integer on return.
        VQFieldValueType type = vqUnknownField;
        Check(m_field->get_fieldType(&type), "IDualIDBFieldDef::get_fieldType");
        return type;
    }
    std::int32_t Size() override
    {
        LONG size = 0;
        Check(m_field->get_nBytesInField(&size), "IDualIDBFieldDef::get_nBytesInField");
        return size;
    }
    LONG ValueCount() override
    {
        LONG count = 0;
        Check(m_field->GetValueCount(&count), "IDualIDBFieldDef::GetValueCount");
        return count;
    }
    com::OwnedVariant Value(LONG index) override
    {
        // The variant owns what GetValue puts into it, and that ownership passes to the caller
        // with its type unchanged.
        com::OwnedVariant value;
        Check(m_field->GetValue(index, value.Put()), "IDualIDBFieldDef::GetValue");
        return value;
    }

private:
    // Fills in the object and interface for every call of this class. The host:: is needed: inside
    // the class the plain name finds this member, which hides the free template.
    void Check(HRESULT result, const char* call) { host::Check(result, call, m_field.Get(), IID_IDualIDBFieldDef); }

    ComPtr<IDualIDBFieldDef> m_field;
};

// Wraps one range in the same way as EarlyBoundField wraps a field; the pointer must not be null
// here either.
class EarlyBoundRange final : public RangeAccess {
public:
    explicit EarlyBoundRange(ComPtr<IDualIDBFieldRange> range) : m_range(std::move(range)) {}

    bool SetFieldByName(const std::u16string& name) override
    {
        const OwnedBstr text = OwnedBstr::Copy(name);
        ComPtr<IDualIDBFieldDef> field;
        const HRESULT result = m_range->SetRangeFieldByName(text.Get(), field.Put());
        // E_FAIL without a field object is an ordinary answer, so it must be sorted out before
        // Check would throw for it. Any other failure, and E_FAIL that comes with an object, still
        // throws.
        if (result == E_FAIL && !field)
            return false;  // no field of that name
        Check(result, "IDualIDBFieldRange::SetRangeFieldByName");
        // A success that brings no field object also counts as not found.
        return static_cast<bool>(field);
    }
    void SetOperation(std::int32_t operation) override
    {
        Check(m_range->put_Operation(static_cast<VQSelectionOperation>(operation)),
              "IDualIDBFieldRange::put_Operation");
    }
    void SetSelectWithinRange(bool value) override
    {
        // VARIANT_TRUE is -1, not 1, so a bool is mapped by hand instead of being converted.
        Check(m_range->put_SelectWithinRange(value ? VARIANT_TRUE : VARIANT_FALSE),
              "IDualIDBFieldRange::put_SelectWithinRange");
    }
    void SetInclusive(bool value) override
    {
        Check(m_range->put_Inclusive(value ? VARIANT_TRUE : VARIANT_FALSE), "IDualIDBFieldRange::put_Inclusive");
    }
    LONG AddValue(const std::u16string& text) override
    {
        // The value is handed over as a string whatever the field's type is; nothing is converted
        // on this side.
        com::OwnedVariant value = com::OwnedVariant::String(text);
        LONG index = -1;
        Check(m_range->AddValue(value.Get(), &index), "IDualIDBFieldRange::AddValue");
        return index;
    }
    std::u16string FieldName() override
    {
        OwnedBstr name;
        Check(m_range->GetRangeFieldName(name.Put()), "IDualIDBFieldRange::GetRangeFieldName");
        return name.ToU16String();
    }
    std::int32_t Operation() override
    {
        VQSelectionOperation operation = vqSelectAnyChange;
        Check(m_range->get_Operation(&operation), "IDualIDBFieldRange::get_Operation");
        return operation;
    }
    bool SelectWithinRange() override
    {
        VARIANT_BOOL value = VARIANT_FALSE;
        Check(m_range->get_SelectWithinRange(&value), "IDualIDBFieldRange::get_SelectWithinRange");
        // Any value but VARIANT_FALSE counts as true, so a component that answers 1 instead of -1
        // is understood too.
        return value != VARIANT_FALSE;
    }
    bool Inclusive() override
    {
        VARIANT_BOOL value = VARIANT_FALSE;
        Check(m_range->get_Inclusive(&value), "IDualIDBFieldRange::get_Inclusive");
        return value != VARIANT_FALSE;
    }
    LONG ValueCount() override
    {
        LONG count = 0;
        Check(m_range->GetValueCount(&count), "IDualIDBFieldRange::GetValueCount");
        return count;
    }
    std::u16string Value(LONG index) override
    {
        com::OwnedVariant value;
        Check(m_range->GetValue(index, value.Put()), "IDualIDBFieldRange::GetValue");
        // bstrVal is one member of a union and may be read only when the type says VT_BSTR; for a
        // number it would take the number's bits for a pointer.
        if (value.Type() != VT_BSTR)
            throw ComponentError("IDualIDBFieldRange::GetValue gave no string");
        // The text is copied here because value frees its BSTR when the method returns.
        return std::u16string(com::BstrView(value.Get().bstrVal));
    }

private:
    void Check(HRESULT result, const char* call) { host::Check(result, call, m_range.Get(), IID_IDualIDBFieldRange); }

    ComPtr<IDualIDBFieldRange> m_range;
};

// Entry point of the early bound access: it makes the field and range wrappers, each of which
// holds its own reference and so does not depend on this object's lifetime.
class EarlyBoundControlAccess final : public ControlAccess {
public:
    explicit EarlyBoundControlAccess(ComPtr<IDualVQuarrin> control) : m_control(std::move(control)) {}

    void AddField() override { Check(m_control->AddField(), "IDualVQuarrin::AddField"); }
    LONG FieldCount() override
    {
        LONG count = 0;
        Check(m_control->GetFieldCount(&count), "IDualVQuarrin::GetFieldCount");
        return count;
    }
    std::unique_ptr<FieldAccess> Field(LONG index) override
    {
        ComPtr<IDualIDBFieldDef> field;
        Check(m_control->GetField(index, field.Put()), "IDualVQuarrin::GetField");
        // A success code does not prove that an object came back. Stopping here keeps a null
        // pointer out of EarlyBoundField, whose methods do not test for it.
        if (!field)
            throw ComponentError("IDualVQuarrin::GetField gave no field object");
        return std::make_unique<EarlyBoundField>(std::move(field));
    }
    void AddRange() override { Check(m_control->AddRange(), "IDualVQuarrin::AddRange"); }
    LONG RangeCount() override
    {
        LONG count = 0;
        Check(m_control->GetRangeCount(&count), "IDualVQuarrin::GetRangeCount");
        return count;
    }
    std::unique_ptr<RangeAccess> Range(LONG index) override
    {
        ComPtr<IDualIDBFieldRange> range;
        Check(m_control->GetRange(index, range.Put()), "IDualVQuarrin::GetRange");
        // The same guard as in Field, on behalf of EarlyBoundRange.
        if (!range)
            throw ComponentError("IDualVQuarrin::GetRange gave no range object");
        return std::make_unique<EarlyBoundRange>(std::move(range));
    }
    std::u16string SelectionString(bool sqlFormat) override
    {
        OwnedBstr text;
        // The interface takes the format as a number: 1 for the SQL format, 0 for the other.
        Check(m_control->GetSelectionString(sqlFormat ? 1 : 0, text.Put()), "IDualVQuarrin::GetSelectionString");
        return text.ToU16String();
    }
    bool Show() override
    {
        // False is a regular outcome, as when the dialog is cancelled; a dialog that fails to run
        // throws instead.
        LONG accepted = 0;
        Check(m_control->Show(&accepted), "IDualVQuarrin::Show");
        return accepted != 0;
    }
    void SetSearchMode(LONG mode) override
    {
        // The search mode belongs to a separate interface, which is queried on each call and
        // released at the end. A failed query is reported against the control, as there is no
        // IQuarrinMode yet, and a failed SetSearchMode against the object and interface it was
        // called on.
        ComPtr<IQuarrinMode> modes;
        host::Check(m_control->QueryInterface(IID_IQuarrinMode, modes.PutVoid()), "QueryInterface(IQuarrinMode)",
                    m_control.Get(), IID_IDualVQuarrin);
        host::Check(modes->SetSearchMode(mode), "IQuarrinMode::SetSearchMode", modes.Get(), IID_IQuarrinMode);
    }

private:
    void Check(HRESULT result, const char* call) { host::Check(result, call, m_control.Get(), IID_IDualVQuarrin); }

    ComPtr<IDualVQuarrin> m_control;
};

}  // namespace

// Names the interface that EarlyBoundControl queries for; the two have to change together.
const IID& EarlyBoundInterface()
{
    return IID_IDualVQuarrin;
}

std::unique_ptr<ControlAccess> EarlyBoundControl(IUnknown* control)
{
    // The query adds a reference of its own, which moves into the returned object; the caller's
    // reference to control is left alone. A control without the dual interface ends in a
    // ComponentError.
    ComPtr<IDualVQuarrin> dual;
    Check(control->QueryInterface(IID_IDualVQuarrin, dual.PutVoid()), "QueryInterface(IDualVQuarrin)", control,
          IID_IDualVQuarrin);
    return std::make_unique<EarlyBoundControlAccess>(std::move(dual));
}

}  // namespace movrel::host
