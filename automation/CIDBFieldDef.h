// The field definition object: a view through which the host reads and
// fills one field record of the control (name, type, size, browse values).
// Each GetField / RangeField / SetRangeFieldByName call makes a new one;
// several may show the same record. It holds a reference to its control,
// and once its record is gone every method answers kObjectNoLongerValid.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "automation/MovrelIdentifiers.h"
#include "automation/MovrelInterfaces.h"
#include "automation/RecordView.h"
#include "platform/com/OwnedVariant.h"

namespace movrel {

class CIDBFieldDef final
    : public RecordView<CIDBFieldDef, IDualIDBFieldDef, IID_IDualIDBFieldDef, DIID_IIDBFieldDef, FieldDefinition> {
public:
    // A new object for field, holding one reference (the caller's). Raises
    // CTL_E_OUTOFMEMORY when it cannot be made.
    static CIDBFieldDef* Create(CVQuarrinCtrl& control, ControlField& field);

    // IDualIDBFieldDef
    HRESULT put_fieldName(BSTR newValue) override;
    HRESULT get_fieldName(BSTR* value) override;
    HRESULT put_fieldType(VQFieldValueType newValue) override;
    HRESULT get_fieldType(VQFieldValueType* value) override;
    HRESULT put_nBytesInField(LONG newValue) override;
    HRESULT get_nBytesInField(LONG* value) override;
    HRESULT GetValueCount(LONG* count) override;
    HRESULT GetValue(LONG index, VARIANT* value) override;
    HRESULT AddValue(VARIANT value, LONG* index) override;

    // The operations behind both ways of calling; each raises
    // kObjectNoLongerValid once the record is gone, and the changing ones
    // kDialogRunning while the control's Show runs.
    std::u16string Name() const;
    void SetName(std::u16string_view name);  // ends at the first zero unit
    std::int32_t PublicType() const;
    void SetPublicType(std::int32_t type);
    std::int32_t Size() const;
    void SetSize(std::int32_t size);
    std::int32_t ValueCount() const;
    // The browse value at index in its automation form; invalid argument
    // outside 0..count-1.
    com::OwnedVariant Value(std::int32_t index) const;
    // Appends the converted value; -1 (nothing added) when the field's type
    // does not take it.
    std::int32_t AppendValue(const VARIANT& value);

private:
    friend RecordView;

    CIDBFieldDef(CVQuarrinCtrl& control, ControlField& field);
    ~CIDBFieldDef();

    // The late-bound members (IIDBFieldDef).
    static const typelib::DispatchTable<CIDBFieldDef>& DispatchMembers();
};

}  // namespace movrel
