// The field definition object: a view through which the host reads and
// fills one field record of the control (name, type, size, browse values).
// Each GetField / RangeField / SetRangeFieldByName call makes a new one;
// several may show the same record. It holds a reference to its control,
// and once its record is gone every method answers kObjectNoLongerValid.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "automation/LiveObjects.h"
#include "automation/MovrelInterfaces.h"
#include "automation/RecordLifetime.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/OwnedVariant.h"

namespace movrel {

class CVQuarrinCtrl;

class CIDBFieldDef final : public IDualIDBFieldDef, public ISupportErrorInfo {
 public:
  // A new object for field, holding one reference (the caller's). Raises
  // CTL_E_OUTOFMEMORY when it cannot be made.
  static CIDBFieldDef* Create(CVQuarrinCtrl& control, ControlField& field);

  CIDBFieldDef(const CIDBFieldDef&) = delete;
  CIDBFieldDef& operator=(const CIDBFieldDef&) = delete;

  // IUnknown
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IDispatch
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
  HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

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

  // ISupportErrorInfo: S_OK for IDualIDBFieldDef only.
  HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

  // The operations behind both ways of calling; each raises
  // kObjectNoLongerValid once the record is gone.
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
  CIDBFieldDef(CVQuarrinCtrl& control, ControlField& field);
  ~CIDBFieldDef();

  FieldDefinition& Record() const;

  LiveObjectMark m_liveMark;
  std::atomic<ULONG> m_references{1};
  com::ComPtr<CVQuarrinCtrl> m_control;  // keeps the records' owner alive
  RecordReference<FieldDefinition> m_field;
};

}  // namespace movrel
