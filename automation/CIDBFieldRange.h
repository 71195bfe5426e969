// The range object: a view through which the host reads and fills one
// selection range of the control (operation, flags, field, value texts).
// Each GetRange call makes a new one. It holds a reference to its control,
// and once its range is gone every method answers kObjectNoLongerValid.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "automation/MovrelIdentifiers.h"
#include "automation/MovrelInterfaces.h"
#include "automation/RecordView.h"

namespace movrel {

class CIDBFieldDef;

class CIDBFieldRange final
    : public RecordView<CIDBFieldRange, IDualIDBFieldRange, IID_IDualIDBFieldRange, DIID_IIDBFieldRange, FieldRange> {
public:
    // A new object for range, holding one reference (the caller's). Raises
    // CTL_E_OUTOFMEMORY when it cannot be made.
    static CIDBFieldRange* Create(CVQuarrinCtrl& control, ControlRange& range);

    // IDualIDBFieldRange
    HRESULT put_Operation(VQSelectionOperation newValue) override;
    HRESULT get_Operation(VQSelectionOperation* value) override;
    HRESULT put_SelectWithinRange(VARIANT_BOOL newValue) override;
    HRESULT get_SelectWithinRange(VARIANT_BOOL* value) override;
    HRESULT put_Inclusive(VARIANT_BOOL newValue) override;
    HRESULT get_Inclusive(VARIANT_BOOL* value) override;
    HRESULT get_RangeField(IDualIDBFieldDef** field) override;
    HRESULT GetValueCount(LONG* count) override;
    HRESULT GetValue(LONG index, VARIANT* value) override;
    HRESULT AddValue(VARIANT value, LONG* index) override;
    HRESULT RemoveValue(LONG index) override;
    HRESULT GetRangeFieldName(BSTR* name) override;
    HRESULT SetRangeFieldByName(BSTR name, IDualIDBFieldDef** field) override;

    // The operations behind both ways of calling; each raises
    // kObjectNoLongerValid once the range is gone, and the changing ones
    // kDialogRunning while the control's Show runs.
    std::int32_t PublicOperation() const;
    void SetPublicOperation(std::int32_t operation);
    std::int16_t SelectWithinRangeFlag() const;
    void SetSelectWithinRangeFlag(std::int16_t value);
    std::int16_t InclusiveFlag() const;
    void SetInclusiveFlag(std::int16_t value);
    // A new field object (one reference for the caller) for the range's
    // field, or null when the range has none.
    CIDBFieldDef* NewFieldObject() const;
    std::int32_t ValueCount() const;
    std::u16string ValueText(std::int32_t index) const;  // empty outside the list
    std::int32_t AppendValue(const VARIANT& value);      // -1 when refused
    void DeleteValue(std::int32_t index);                // nothing outside the list
    std::u16string FieldName() const;                    // empty without a field
    // Makes the control's first field named name (exactly) the range's field
    // and gives a new object for it; null, the range unchanged, without one.
    CIDBFieldDef* AssignFieldByName(std::u16string_view name);

private:
    friend RecordView;

    CIDBFieldRange(CVQuarrinCtrl& control, ControlRange& range);
    ~CIDBFieldRange();

    // The late-bound members (IIDBFieldRange).
    static const typelib::DispatchTable<CIDBFieldRange>& DispatchMembers();
};

}  // namespace movrel
