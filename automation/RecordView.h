// What the field definition and range objects have in common: each is a
// view of one record of its control, reached through one dual interface.
// The view counts its own references and holds one to its control, so the
// records' owner outlives it. QueryInterface answers the dual interface
// (also as IUnknown, IDispatch and the late-bound dispinterface) and
// ISupportErrorInfo; IDispatch goes to the object's dispatch table
// (Object::DispatchMembers()).
#pragma once

#include <atomic>
#include <new>

#include "automation/AutomationTesting.h"
#include "automation/ControlErrors.h"
#include "automation/LiveObjects.h"
#include "automation/RecordLifetime.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"

namespace movrel {

class CVQuarrinCtrl;

// control.RefuseChangeWhileShown(), for views that see only the declaration.
void RefuseChangeWhileShown(const CVQuarrinCtrl& control);

namespace typelib {
template <class Object>
class DispatchTable;
}

template <class Object, class Dual, const IID& kDualIid, const IID& kDispatchIid, class RecordType>
class RecordView : public Dual, public ISupportErrorInfo {
public:
    RecordView(const RecordView&) = delete;
    RecordView& operator=(const RecordView&) = delete;

    // IUnknown
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kDispatchIid || iid == kDualIid) {
            *object = static_cast<Dual*>(this);
        } else if (iid == IID_ISupportErrorInfo) {
            *object = static_cast<ISupportErrorInfo*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete static_cast<Object*>(this);
        return left;
    }

    // IDispatch
    HRESULT GetTypeInfoCount(UINT* count) override { return Object::DispatchMembers().GetTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override
    {
        return Object::DispatchMembers().GetTypeInfo(index, locale, typeInfo);
    }
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override
    {
        return Object::DispatchMembers().GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override
    {
        return Object::DispatchMembers().Invoke(static_cast<Object&>(*this), member, iid, locale, flags, params, result,
                                                exception, argumentError);
    }

    // ISupportErrorInfo: S_OK for the dual interface only.
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override { return iid == kDualIid ? S_OK : S_FALSE; }

protected:
    template <class Tracked>
    RecordView(CVQuarrinCtrl& control, Tracked& record) : m_control(&control), m_record(record)
    {}
    ~RecordView() = default;

    // A new object for record, holding one reference (the caller's). Raises
    // CTL_E_OUTOFMEMORY when it cannot be made.
    template <class Tracked>
    static Object* Make(CVQuarrinCtrl& control, Tracked& record)
    {
        try {
            CheckInjectedViewCreationFailure();
            return new Object(control, record);
        } catch (const std::bad_alloc&) {
            RaiseControlOutOfMemory();
        }
    }

    // The record; raises kObjectNoLongerValid once it is gone.
    RecordType& Record() const
    {
        RecordType* record = m_record.Get();
        if (record == nullptr)
            RaiseObjectNoLongerValid();
        return *record;
    }
    // The record for a change: also raises kDialogRunning while the
    // control's Show runs, since the dialog works on the records.
    RecordType& RecordToChange() const
    {
        RecordType& record = Record();
        RefuseChangeWhileShown(*m_control.Get());
        return record;
    }
    CVQuarrinCtrl& Control() const { return *m_control.Get(); }

private:
    LiveObjectMark m_liveMark;
    std::atomic<ULONG> m_references{1};
    com::ComPtr<CVQuarrinCtrl> m_control;  // keeps the records' owner alive
    RecordReference<RecordType> m_record;
};

}  // namespace movrel
