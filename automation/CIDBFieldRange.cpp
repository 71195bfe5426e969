/*
 * Lets a host read and fill one selection range of the control, through dual methods and a
 * late-bound table that share one set of operations. Each operation fetches its record first, with
 * Record() to read or RecordToChange() to write, and holds no copy of its state. A range only
 * points at a field; the field belongs to the control's list, and AssignFieldByName looks it up
 * there. A field has to be assigned before values can be added. Methods that hand out a field
 * object make a new one each time, and null stands for "no field" until the dual layer turns it
 * into a failure.
 */
#include "automation/CIDBFieldRange.h"

#include <new>
#include <stdexcept>

#include "automation/CIDBFieldDef.h"
#include "automation/CVQuarrinCtrl.h"
#include "automation/ControlErrors.h"
#include "automation/DualFailure.h"
#include "automation/FieldValueConversion.h"
#include "platform/com/OwnedBstr.h"
#include "platform/typelib/Dispatcher.h"
#include "platform/typelib/MovrelTypeLibrary.h"

namespace movrel {
namespace {

using com::OwnedBstr;
using com::OwnedVariant;

// Handed to CallDualForObject as the text for a null object; the late-bound members pass the null
// to ReturnDispatch instead.
constexpr char16_t kNoFieldText[] = u"The range has no field.";
constexpr char16_t kNoSuchFieldText[] = u"No field of the control has this name.";

// The field record a range points at, as the control made it. The control
// detaches ranges from fields before it destroys them, so a range's field
// is always one of its records.
ControlField* ControlFieldOf(const FieldRange& range)
{
    FieldDefinition* field = range.Field();
    if (field == nullptr)
        return nullptr;
    // Field() gives the base type, but a field object needs a ControlField. A failed cast breaks
    // the rule above, so it raises rather than returning null, which callers would take for a
    // range without a field.
    ControlField* own = dynamic_cast<ControlField*>(field);
    if (own == nullptr)
        throw std::logic_error("range field not made by the control");
    return own;
}

}  // namespace

// The late-bound members, over the same operations as the dual interface.
// Flags read back late bound as automation booleans.
const typelib::DispatchTable<CIDBFieldRange>& CIDBFieldRange::DispatchMembers()
{
    using Range = CIDBFieldRange;
    using typelib::DispatchCall;
    using typelib::InvokeKind;
    // Made once, on first use, and shared by all range objects. The two flag getters compare with
    // 0, so a stored 1 and a stored -1 both read back as true, while the dual getters return the
    // stored number itself. GetValue wraps the text in a string variant, as its dual counterpart
    // does.
    static const typelib::DispatchTable<Range> table(
        typelib::MovrelTypeLibrary(), "IIDBFieldRange",
        {
            {u"Operation", InvokeKind::PropertyGet,
             [](Range& r, DispatchCall& c) { c.ReturnInt32(r.PublicOperation()); }},
            {u"Operation", InvokeKind::PropertyPut,
             [](Range& r, DispatchCall& c) { r.SetPublicOperation(c.Int32(0)); }},
            {u"SelectWithinRange", InvokeKind::PropertyGet,
             [](Range& r, DispatchCall& c) { c.ReturnBool(r.SelectWithinRangeFlag() != 0); }},
            {u"SelectWithinRange", InvokeKind::PropertyPut,
             [](Range& r, DispatchCall& c) { r.SetSelectWithinRangeFlag(c.VariantBool(0)); }},
            {u"Inclusive", InvokeKind::PropertyGet,
             [](Range& r, DispatchCall& c) { c.ReturnBool(r.InclusiveFlag() != 0); }},
            {u"Inclusive", InvokeKind::PropertyPut,
             [](Range& r, DispatchCall& c) { r.SetInclusiveFlag(c.VariantBool(0)); }},
            {u"RangeField", InvokeKind::PropertyGet,
             [](Range& r, DispatchCall& c) { c.ReturnDispatch(r.NewFieldObject()); }},
            {u"GetValueCount", InvokeKind::Method, [](Range& r, DispatchCall& c) { c.ReturnInt32(r.ValueCount()); }},
            {u"GetValue", InvokeKind::Method,
             [](Range& r, DispatchCall& c) { c.ReturnVariant(OwnedVariant::String(r.ValueText(c.Int32(0)))); }},
            {u"AddValue", InvokeKind::Method,
             [](Range& r, DispatchCall& c) { c.ReturnInt32(r.AppendValue(c.Variant(0))); }},
            {u"RemoveValue", InvokeKind::Method, [](Range& r, DispatchCall& c) { r.DeleteValue(c.Int32(0)); }},
            {u"GetRangeFieldName", InvokeKind::Method,
             [](Range& r, DispatchCall& c) { c.ReturnString(r.FieldName()); }},
            {u"SetRangeFieldByName", InvokeKind::Method,
             [](Range& r, DispatchCall& c) { c.ReturnDispatch(r.AssignFieldByName(c.Text(0))); }},
        },
        kModuleApplicationName);
    return table;
}

CIDBFieldRange* CIDBFieldRange::Create(CVQuarrinCtrl& control, ControlRange& range)
{
    return Make(control, range);
}

CIDBFieldRange::CIDBFieldRange(CVQuarrinCtrl& control, ControlRange& range) : RecordView(control, range) {}

CIDBFieldRange::~CIDBFieldRange() = default;

// ---- the operations

std::int32_t CIDBFieldRange::PublicOperation() const
{
    return PublicFromOperation(Record().Operation());
}

void CIDBFieldRange::SetPublicOperation(std::int32_t operation)
{
    RecordToChange().SetOperation(OperationFromPublic(operation));
}

std::int16_t CIDBFieldRange::SelectWithinRangeFlag() const
{
    // The record's 16-bit number, not reduced to true or false; only the late-bound getter does
    // that.
    return Record().SelectWithinRange();
}

void CIDBFieldRange::SetSelectWithinRangeFlag(std::int16_t value)
{
    RecordToChange().SetSelectWithinRange(value);
}

std::int16_t CIDBFieldRange::InclusiveFlag() const
{
    return Record().Inclusive();
}

void CIDBFieldRange::SetInclusiveFlag(std::int16_t value)
{
    RecordToChange().SetInclusive(value);
}

CIDBFieldDef* CIDBFieldRange::NewFieldObject() const
{
    ControlField* field = ControlFieldOf(Record());
    // Each call makes another object for the same record, and the caller has to release each of
    // them.
    return field == nullptr ? nullptr : CIDBFieldDef::Create(Control(), *field);
}

std::int32_t CIDBFieldRange::ValueCount() const
{
    return Record().ValueCount();
}

std::u16string CIDBFieldRange::ValueText(std::int32_t index) const
{
    // Copies the text, so the result stays good when the range's values change later.
    return std::u16string(Record().ValueTextAt(index));
}

std::int32_t CIDBFieldRange::AppendValue(const VARIANT& value)
{
    // Fetched before the other tests, so a running dialog or a vanished range raises instead of
    // looking like a refused value.
    FieldRange& range = RecordToChange();
    // A range without a field takes no values: the host has to call SetRangeFieldByName first, or
    // it gets -1 here.
    if (range.Field() == nullptr)
        return -1;
    // A view, not a copy of the text, so it has to be used while the caller's variant is still
    // alive.
    const std::optional<std::u16string_view> text = TextOfVariant(value);
    if (!text)
        return -1;
    return range.AddValue(*text);
}

void CIDBFieldRange::DeleteValue(std::int32_t index)
{
    RecordToChange().DeleteValueAt(index);
}

std::u16string CIDBFieldRange::FieldName() const
{
    const FieldDefinition* field = Record().Field();
    // A range without a field gives an empty name and no failure, unlike RangeField, which reports
    // the missing field through the dual interface.
    return field == nullptr ? std::u16string() : field->Name();
}

CIDBFieldDef* CIDBFieldRange::AssignFieldByName(std::u16string_view name)
{
    FieldRange& range = RecordToChange();
    // The name ends at its first zero unit, as in CIDBFieldDef::SetName, so names set and names
    // looked up are cut alike: the units I, d, 0, x search for "Id".
    FieldDefinition* found = Control().Fields().FindByName(name.substr(0, name.find(u'\0')));
    if (found == nullptr)
        return nullptr;
    // Set before the object is made, because NewFieldObject reads the field back from the range.
    // The assignment therefore stands even if making the object raises.
    range.SetField(found);
    return NewFieldObject();
}

// ---- IDualIDBFieldRange: the same operations, failures as HRESULTs

HRESULT CIDBFieldRange::put_Operation(VQSelectionOperation newValue)
{
    return CallDual(IID_IDualIDBFieldRange, [&] { SetPublicOperation(newValue); });
}

HRESULT CIDBFieldRange::get_Operation(VQSelectionOperation* value)
{
    if (value == nullptr)
        return E_POINTER;
    return CallDual(IID_IDualIDBFieldRange, [&] { *value = static_cast<VQSelectionOperation>(PublicOperation()); });
}

HRESULT CIDBFieldRange::put_SelectWithinRange(VARIANT_BOOL newValue)
{
    return CallDual(IID_IDualIDBFieldRange, [&] { SetSelectWithinRangeFlag(newValue); });
}

HRESULT CIDBFieldRange::get_SelectWithinRange(VARIANT_BOOL* value)
{
    if (value == nullptr)
        return E_POINTER;
    return CallDual(IID_IDualIDBFieldRange, [&] { *value = SelectWithinRangeFlag(); });
}

HRESULT CIDBFieldRange::put_Inclusive(VARIANT_BOOL newValue)
{
    return CallDual(IID_IDualIDBFieldRange, [&] { SetInclusiveFlag(newValue); });
}

HRESULT CIDBFieldRange::get_Inclusive(VARIANT_BOOL* value)
{
    if (value == nullptr)
        return E_POINTER;
    return CallDual(IID_IDualIDBFieldRange, [&] { *value = InclusiveFlag(); });
}

HRESULT CIDBFieldRange::get_RangeField(IDualIDBFieldDef** field)
{
    if (field == nullptr)
        return E_POINTER;
    // The lambda gives null when the range has no field, and kNoFieldText is the text for that
    // case.
    return CallDualForObject(IID_IDualIDBFieldRange, field, kNoFieldText, [&] { return NewFieldObject(); });
}

HRESULT CIDBFieldRange::GetValueCount(LONG* count)
{
    if (count == nullptr)
        return E_POINTER;
    return CallDual(IID_IDualIDBFieldRange, [&] { *count = ValueCount(); });
}

HRESULT CIDBFieldRange::GetValue(LONG index, VARIANT* value)
{
    if (value == nullptr)
        return E_POINTER;
    return CallDual(IID_IDualIDBFieldRange, [&] {
        // The text is complete in a local before *value is written, so a raise leaves *value
        // alone; Detach then makes the caller its owner.
        OwnedVariant text = OwnedVariant::String(ValueText(index));
        *value = text.Detach();
    });
}

HRESULT CIDBFieldRange::AddValue(VARIANT value, LONG* index)
{
    if (index == nullptr)
        return E_POINTER;
    return CallDual(IID_IDualIDBFieldRange, [&] { *index = AppendValue(value); });
}

HRESULT CIDBFieldRange::RemoveValue(LONG index)
{
    return CallDual(IID_IDualIDBFieldRange, [&] { DeleteValue(index); });
}

HRESULT CIDBFieldRange::GetRangeFieldName(BSTR* name)
{
    if (name == nullptr)
        return E_POINTER;
    return CallDual(IID_IDualIDBFieldRange, [&] { *name = OwnedBstr::Copy(FieldName()).Detach(); });
}

HRESULT CIDBFieldRange::SetRangeFieldByName(BSTR name, IDualIDBFieldDef** field)
{
    if (field == nullptr)
        return E_POINTER;
    // Here null means that no field matched; the range then still has the field it had before.
    return CallDualForObject(IID_IDualIDBFieldRange, field, kNoSuchFieldText,
                             [&] { return AssignFieldByName(com::BstrView(name)); });
}

}  // namespace movrel
