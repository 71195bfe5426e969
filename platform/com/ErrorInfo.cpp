/*
 * Keeps one error description per thread and makes the objects that hold it. A failing method
 * fills an object from CreateErrorInfo through its writing interface and passes its reading
 * interface to SetErrorInfo, which stores it in the thread's slot. GetErrorInfo then moves it out
 * of the slot, so each stored error is delivered once. Objects are reference counted, and the slot
 * owns one reference while it holds one.
 */
#include "platform/com/ErrorInfo.h"

#include <atomic>
#include <new>

#include "platform/com/Bstr.h"
#include "platform/com/ComTesting.h"

namespace {

// S_OK means no injection; CreateErrorInfo tests it with FAILED, so any success code leaves
// creation working.
thread_local HRESULT t_injectedCreationFailure = S_OK;

// One error description; it answers both the writing and the reading
// interface, as hosts expect of the object CreateErrorInfo gives.
class ErrorInformation final : public ICreateErrorInfo, public IErrorInfo {
public:
    ErrorInformation() = default;
    ErrorInformation(const ErrorInformation&) = delete;
    ErrorInformation& operator=(const ErrorInformation&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        // Both bases derive from IUnknown, so the cast must name one. IUnknown requests get the
        // ICreateErrorInfo side whichever interface they come through, which keeps the identity
        // pointer the same for comparisons.
        if (iid == IID_IUnknown || iid == IID_ICreateErrorInfo) {
            *object = static_cast<ICreateErrorInfo*>(this);
        } else if (iid == IID_IErrorInfo) {
            *object = static_cast<IErrorInfo*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        // The count is read once from the atomic decrement, so exactly one caller sees 0 and
        // deletes. The members must not be touched after that, hence the local copy for the return
        // value.
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT SetGUID(REFGUID guid) override
    {
        guid_ = guid;
        return S_OK;
    }
    HRESULT SetSource(LPOLESTR text) override { return Store(source_, text); }
    HRESULT SetDescription(LPOLESTR text) override { return Store(description_, text); }
    HRESULT SetHelpFile(LPOLESTR text) override { return Store(helpFile_, text); }
    HRESULT SetHelpContext(DWORD context) override
    {
        helpContext_ = context;
        return S_OK;
    }

    HRESULT GetGUID(GUID* guid) override
    {
        if (guid == nullptr)
            return E_INVALIDARG;
        *guid = guid_;
        return S_OK;
    }
    HRESULT GetSource(BSTR* text) override { return Copy(source_, text); }
    HRESULT GetDescription(BSTR* text) override { return Copy(description_, text); }
    HRESULT GetHelpFile(BSTR* text) override { return Copy(helpFile_, text); }
    HRESULT GetHelpContext(DWORD* context) override
    {
        if (context == nullptr)
            return E_INVALIDARG;
        *context = helpContext_;
        return S_OK;
    }

private:
    // Private, so that only Release can destroy the object.
    ~ErrorInformation()
    {
        SysFreeString(source_);
        SysFreeString(description_);
        SysFreeString(helpFile_);
    }

    static HRESULT Store(BSTR& item, LPOLESTR text)
    {
        BSTR copy = nullptr;
        if (text != nullptr) {
            // The new copy is made before the old text is freed, so running out of memory leaves
            // the item as it was.
            copy = SysAllocString(text);
            if (copy == nullptr)
                return E_OUTOFMEMORY;
        }
        SysFreeString(item);
        item = copy;
        return S_OK;
    }

    static HRESULT Copy(BSTR item, BSTR* text)
    {
        if (text == nullptr)
            return E_INVALIDARG;
        *text = nullptr;
        // An item never set comes back as null with S_OK; null together with E_OUTOFMEMORY means
        // the copy failed.
        if (item == nullptr)
            return S_OK;
        *text = SysAllocStringLen(item, SysStringLen(item));
        return *text != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    // Starts at 1: this is the creation reference, which CreateErrorInfo hands to its caller.
    std::atomic<ULONG> references_{1};
    GUID guid_ = GUID_NULL;
    BSTR source_ = nullptr;
    BSTR description_ = nullptr;
    BSTR helpFile_ = nullptr;
    DWORD helpContext_ = 0;
};

// The thread's current error information; released when the thread ends.
class ThreadErrorSlot {
public:
    ThreadErrorSlot() = default;
    ThreadErrorSlot(const ThreadErrorSlot&) = delete;
    ThreadErrorSlot& operator=(const ThreadErrorSlot&) = delete;
    // Runs at thread end and drops an error that nobody collected.
    ~ThreadErrorSlot() { Replace(nullptr); }

    void Replace(IErrorInfo* info)
    {
        // AddRef comes before Release, so setting the object already held cannot destroy it in
        // between. The slot is also updated before Release, so it never points at an object being
        // deleted.
        if (info != nullptr)
            info->AddRef();
        IErrorInfo* previous = held_;
        held_ = info;
        if (previous != nullptr)
            previous->Release();
    }
    IErrorInfo* Take()
    {
        // The slot's reference passes to the caller, so there is no AddRef here and the caller
        // must release it.
        IErrorInfo* taken = held_;
        held_ = nullptr;
        return taken;
    }

private:
    IErrorInfo* held_ = nullptr;
};

thread_local ThreadErrorSlot t_errorSlot;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** created)
{
    if (created == nullptr)
        return E_INVALIDARG;
    *created = nullptr;
    if (FAILED(t_injectedCreationFailure))
        return t_injectedCreationFailure;
    ErrorInformation* info = new (std::nothrow) ErrorInformation();
    if (info == nullptr)
        return E_OUTOFMEMORY;
    *created = info;
    return S_OK;
}

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info)
{
    if (reserved != 0)
        return E_INVALIDARG;
    t_errorSlot.Replace(info);
    return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info)
{
    if (info == nullptr)
        return E_INVALIDARG;
    *info = nullptr;
    // Checked after *info is cleared, so the caller gets null on this failure too, and the stored
    // error stays in the slot.
    if (reserved != 0)
        return E_INVALIDARG;
    *info = t_errorSlot.Take();
    // A second call with no new SetErrorInfo between them returns S_FALSE, as the first emptied
    // the slot.
    return *info != nullptr ? S_OK : S_FALSE;
}

namespace movrel::com::testing {

ScopedErrorInfoCreationFailure::ScopedErrorInfoCreationFailure(HRESULT result) : previous_(t_injectedCreationFailure)
{
    t_injectedCreationFailure = result;
}

ScopedErrorInfoCreationFailure::~ScopedErrorInfoCreationFailure()
{
    // Puts back the enclosing guard's result, or S_OK if there was none.
    t_injectedCreationFailure = previous_;
}

}  // namespace movrel::com::testing
