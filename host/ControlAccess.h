// The host's view of the control and of the field and range objects it hands
// out. Two implementations drive the same calls: early bound through the
// dual interfaces' vtables, and late bound through IDispatch::GetIDsOfNames
// and Invoke. A failed call throws ComponentError naming the call and the
// HRESULT (and the component's description of the failure when it gives one).
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/OwnedVariant.h"
#include "platform/com/Unknown.h"

#include <cstdint>
#include <memory>
#include <string>

namespace movrel::host {

class FieldAccess {
public:
    virtual ~FieldAccess() = default;
    virtual void SetName(const std::u16string& name) = 0;
    virtual void SetType(std::int32_t type) = 0;
    virtual void SetSize(std::int32_t size) = 0;
    // The index of the new value, or -1 when the field refused it.
    virtual LONG AddValue(const VARIANT& value) = 0;
    virtual std::u16string Name() = 0;
    virtual std::int32_t Type() = 0;
    virtual std::int32_t Size() = 0;
    virtual LONG ValueCount() = 0;
    virtual com::OwnedVariant Value(LONG index) = 0;
};

class RangeAccess {
public:
    virtual ~RangeAccess() = default;
    // False when the control has no field of that name.
    virtual bool SetFieldByName(const std::u16string& name) = 0;
    virtual void SetOperation(std::int32_t operation) = 0;
    virtual void SetSelectWithinRange(bool value) = 0;
    virtual void SetInclusive(bool value) = 0;
    // The index of the new value, or -1 when the range refused it.
    virtual LONG AddValue(const std::u16string& value) = 0;
    virtual std::u16string FieldName() = 0;
    virtual std::int32_t Operation() = 0;
    virtual bool SelectWithinRange() = 0;
    virtual bool Inclusive() = 0;
    virtual LONG ValueCount() = 0;
    virtual std::u16string Value(LONG index) = 0;
};

class ControlAccess {
public:
    virtual ~ControlAccess() = default;
    virtual void AddField() = 0;
    virtual LONG FieldCount() = 0;
    virtual std::unique_ptr<FieldAccess> Field(LONG index) = 0;
    virtual void AddRange() = 0;
    virtual LONG RangeCount() = 0;
    virtual std::unique_ptr<RangeAccess> Range(LONG index) = 0;
    virtual std::u16string SelectionString(bool sqlFormat) = 0;
    // True when the user closed the dialog with OK.
    virtual bool Show() = 0;
    virtual void SetSearchMode(LONG mode) = 0;
};

// The interface identifier each way needs from activation.
const IID& EarlyBoundInterface();
const IID& LateBoundInterface();

// control must answer the interface above (QueryInterface is done here).
std::unique_ptr<ControlAccess> EarlyBoundControl(IUnknown* control);
std::unique_ptr<ControlAccess> LateBoundControl(IUnknown* control);

}  // namespace movrel::host
