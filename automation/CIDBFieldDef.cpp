/*
 * Lets a host read and fill one field record of the control, either through the dual methods or
 * late bound through a dispatch table. Both ways end in the same plain operations, which fetch the
 * record anew on each call, with Record() for reads and RecordToChange() for writes, so a vanished
 * record or a running dialog is noticed before anything changes. The operations raise exceptions;
 * the dual methods run them inside CallDual. Type and size should be set before browse values are
 * added, because each value is converted with both.
 */
#include "automation/CIDBFieldDef.h"

#include "automation/CVQuarrinCtrl.h"
#include "automation/DualFailure.h"
#include "automation/FieldValueConversion.h"
#include "containers/InvalidArgumentFailure.h"
#include "platform/com/OwnedBstr.h"
#include "platform/typelib/Dispatcher.h"
#include "platform/typelib/MovrelTypeLibrary.h"

namespace movrel {

using com::OwnedBstr;
using com::OwnedVariant;
using typelib::DispatchCall;
using typelib::InvokeKind;

// The late-bound members, over the same operations as the dual interface.
const typelib::DispatchTable<CIDBFieldDef>& CIDBFieldDef::DispatchMembers()
{
    using Field = CIDBFieldDef;
    // Built on the first call and shared by all field objects, so the lambdas capture nothing and
    // get their object as an argument.
    static const typelib::DispatchTable<Field> table(
        typelib::MovrelTypeLibrary(), "IIDBFieldDef",
        {
            {u"fieldName", InvokeKind::PropertyGet, [](Field& f, DispatchCall& c) { c.ReturnString(f.Name()); }},
            {u"fieldName", InvokeKind::PropertyPut, [](Field& f, DispatchCall& c) { f.SetName(c.Text(0)); }},
            {u"fieldType", InvokeKind::PropertyGet, [](Field& f, DispatchCall& c) { c.ReturnInt32(f.PublicType()); }},
            {u"fieldType", InvokeKind::PropertyPut, [](Field& f, DispatchCall& c) { f.SetPublicType(c.Int32(0)); }},
            {u"nBytesInField", InvokeKind::PropertyGet, [](Field& f, DispatchCall& c) { c.ReturnInt32(f.Size()); }},
            {u"nBytesInField", InvokeKind::PropertyPut, [](Field& f, DispatchCall& c) { f.SetSize(c.Int32(0)); }},
            {u"GetValueCount", InvokeKind::Method, [](Field& f, DispatchCall& c) { c.ReturnInt32(f.ValueCount()); }},
            {u"GetValue", InvokeKind::Method, [](Field& f, DispatchCall& c) { c.ReturnVariant(f.Value(c.Int32(0))); }},
            {u"AddValue", InvokeKind::Method,
             [](Field& f, DispatchCall& c) { c.ReturnInt32(f.AppendValue(c.Variant(0))); }},
        },
        kModuleApplicationName);
    return table;
}

CIDBFieldDef* CIDBFieldDef::Create(CVQuarrinCtrl& control, ControlField& field)
{
    return Make(control, field);
}

CIDBFieldDef::CIDBFieldDef(CVQuarrinCtrl& control, ControlField& field) : RecordView(control, field) {}

CIDBFieldDef::~CIDBFieldDef() = default;

// ---- the operations

std::u16string CIDBFieldDef::Name() const
{
    return Record().Name();
}

void CIDBFieldDef::SetName(std::u16string_view name)
{
    FieldDefinition& field = RecordToChange();
    // Cut before the first zero unit: for the five units a, b, 0, c, d, find gives 2 and "ab" is
    // stored. Without a zero, find gives npos and substr keeps the whole name.
    field.SetName(std::u16string(name.substr(0, name.find(u'\0'))));
}

std::int32_t CIDBFieldDef::PublicType() const
{
    return PublicTypeFromInternal(Record().Type());
}

void CIDBFieldDef::SetPublicType(std::int32_t type)
{
    RecordToChange().SetType(InternalTypeFromPublic(type));
}

std::int32_t CIDBFieldDef::Size() const
{
    return Record().SizeInBytes();
}

void CIDBFieldDef::SetSize(std::int32_t size)
{
    RecordToChange().SetSizeInBytes(size);
}

std::int32_t CIDBFieldDef::ValueCount() const
{
    return Record().BrowseValueCount();
}

OwnedVariant CIDBFieldDef::Value(std::int32_t index) const
{
    const FieldDefinition& field = Record();
    const BrowseValueBlock* block = field.BrowseValueAt(index);
    // The record answers null for an index outside its list; raising here keeps null from being
    // dereferenced below.
    if (block == nullptr)
        throw InvalidArgumentFailure("browse value index outside the list");
    return VariantFromBlock(field.Type(), *block);
}

std::int32_t CIDBFieldDef::AppendValue(const VARIANT& value)
{
    FieldDefinition& field = RecordToChange();
    // Uses the type and size as they stand at this moment, and runs before the list is touched, so
    // a refused value changes nothing.
    std::optional<BrowseValueBlock> block = BlockFromVariant(field.Type(), field.SizeInBytes(), value);
    // An ordinary result, not a failure: AddValue passes -1 on as the index, and the host has to
    // look for it.
    if (!block)
        return -1;
    return field.AddBrowseValue(std::move(*block));
}

// ---- IDualIDBFieldDef: the same operations, failures as HRESULTs

HRESULT CIDBFieldDef::put_fieldName(BSTR newValue)
{
    return CallDual(IID_IDualIDBFieldDef, [&] { SetName(com::BstrView(newValue)); });
}

HRESULT CIDBFieldDef::get_fieldName(BSTR* value)
{
    // Checked outside CallDual, so a null pointer gets a bare E_POINTER and the record is never
    // asked.
    if (value == nullptr)
        return E_POINTER;
    // Copy makes a new BSTR and Detach gives it up to the caller, who has to free it. If Name()
    // raises, the assignment is not reached.
    return CallDual(IID_IDualIDBFieldDef, [&] { *value = OwnedBstr::Copy(Name()).Detach(); });
}

HRESULT CIDBFieldDef::put_fieldType(VQFieldValueType newValue)
{
    return CallDual(IID_IDualIDBFieldDef, [&] { SetPublicType(newValue); });
}

HRESULT CIDBFieldDef::get_fieldType(VQFieldValueType* value)
{
    if (value == nullptr)
        return E_POINTER;
    return CallDual(IID_IDualIDBFieldDef, [&] { *value = static_cast<VQFieldValueType>(PublicType()); });
}

HRESULT CIDBFieldDef::put_nBytesInField(LONG newValue)
{
    return CallDual(IID_IDualIDBFieldDef, [&] { SetSize(newValue); });
}

HRESULT CIDBFieldDef::get_nBytesInField(LONG* value)
{
    if (value == nullptr)
        return E_POINTER;
    return CallDual(IID_IDualIDBFieldDef, [&] { *value = Size(); });
}

HRESULT CIDBFieldDef::GetValueCount(LONG* count)
{
    if (count == nullptr)
        return E_POINTER;
    return CallDual(IID_IDualIDBFieldDef, [&] { *count = ValueCount(); });
}

HRESULT CIDBFieldDef::GetValue(LONG index, VARIANT* value)
{
    if (value == nullptr)
        return E_POINTER;
    return CallDual(IID_IDualIDBFieldDef, [&] {
        // Held in a local until the read has succeeded; Detach then passes ownership to the
        // caller.
        OwnedVariant read = Value(index);
        *value = read.Detach();
    });
}

HRESULT CIDBFieldDef::AddValue(VARIANT value, LONG* index)
{
    if (index == nullptr)
        return E_POINTER;
    return CallDual(IID_IDualIDBFieldDef, [&] { *index = AppendValue(value); });
}

}  // namespace movrel
