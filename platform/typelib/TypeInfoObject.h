// The ITypeInfo of one entry of a description (see TypeLibraryObject.h for
// how the description maps onto type information).
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/TypeInfo.h"
#include "platform/typelib/DispatchInterface.h"
#include "platform/typelib/LibraryObject.h"

namespace movrel::typelib {

// A reference-counted COM object that presents one library entry through two interfaces. The
// constructor binds the entry and runs Describe once, and the private lists below belong to that
// entry. Release ends the object's life, and the private destructor keeps outside code from
// deleting it or placing it on the stack. Outputs of the calls answered inline as not served are
// set to null or zero, so a caller never reads a stale pointer from them.
class TypeInfoObject final : public ITypeInfo, public ITypeInfoFunctionNames {
public:
    // The parameter has been moved from by the time entry_ is bound, so entry_ reads through
    // library_. That works because library_ is declared before entry_ and is therefore initialised
    // first. An index past the last entry makes at() throw std::out_of_range, and no object comes
    // into being.
    TypeInfoObject(com::ComPtr<LibraryObject> library, std::size_t index)
        : library_(std::move(library)), index_(index), entry_(library_->Library().entries.at(index))
    {
        Describe();
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        // Both identifiers yield the ITypeInfo pointer. COM compares IUnknown pointers to tell
        // whether two interfaces belong to one object, so this address must stay the same for each
        // query.
        if (iid == IID_IUnknown || iid == IID_ITypeInfo) {
            *object = static_cast<ITypeInfo*>(this);
        } else if (iid == IID_ITypeInfoFunctionNames) {
            *object = static_cast<ITypeInfoFunctionNames*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // Counts the reference the caller now holds; the E_NOINTERFACE path has returned before
        // this.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        // The new count is kept in a local because references_ no longer exists after delete this.
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetTypeAttr(TYPEATTR** attributes) override;
    HRESULT GetTypeComp(ITypeComp** binder) override
    {
        if (binder != nullptr)
            *binder = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetFuncDesc(UINT index, FUNCDESC** description) override;
    HRESULT GetVarDesc(UINT index, VARDESC** description) override;
    HRESULT GetNames(MEMBERID member, BSTR* names, UINT maxNames, UINT* count) override;
    HRESULT GetRefTypeOfImplType(UINT index, HREFTYPE* type) override;
    HRESULT GetImplTypeFlags(UINT index, INT* flags) override;
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override;
    HRESULT Invoke(void* instance, MEMBERID member, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override;
    HRESULT GetDocumentation(MEMBERID member, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) override;
    HRESULT GetDllEntry(MEMBERID, INVOKEKIND, BSTR* dllName, BSTR* name, WORD* ordinal) override
    {
        // Only module types have entry points, and a library here has none.
        if (dllName != nullptr)
            *dllName = nullptr;
        if (name != nullptr)
            *name = nullptr;
        if (ordinal != nullptr)
            *ordinal = 0;
        return TYPE_E_BADMODULEKIND;
    }
    HRESULT GetRefTypeInfo(HREFTYPE type, ITypeInfo** typeInfo) override;
    HRESULT AddressOfMember(MEMBERID, INVOKEKIND, void** address) override
    {
        if (address != nullptr)
            *address = nullptr;
        return TYPE_E_BADMODULEKIND;
    }
    HRESULT CreateInstance(IUnknown*, REFIID, void** object) override
    {
        // Objects are made through activation, which knows the modules.
        if (object != nullptr)
            *object = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetMops(MEMBERID, BSTR* mops) override
    {
        if (mops != nullptr)
            *mops = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetContainingTypeLib(ITypeLib** library, UINT* index) override;
    // Plain delete means that GetTypeAttr has to hand out a TYPEATTR made with new.
    void ReleaseTypeAttr(TYPEATTR* attributes) override { delete attributes; }
    void ReleaseFuncDesc(FUNCDESC* description) override;
    void ReleaseVarDesc(VARDESC* description) override;

    HRESULT GetFuncNames(UINT index, BSTR* names, UINT maxNames, UINT* count) override;

private:
    struct Function {
        const Member* member;
        INVOKEKIND invoke;
        FUNCKIND kind;
        SHORT vtableOffset;
    };
    struct Variable {
        MEMBERID id;
        const std::string* name;
        const Member* property;  // null for a constant
        LONG value;
    };
    struct Implemented {
        std::string name;
        INT flags;
    };

    ~TypeInfoObject() = default;

    void Describe();
    const Function* FunctionNamed(MEMBERID member) const;
    const Variable* VariableNamed(MEMBERID member) const;
    HRESULT StoreNames(const Member& member, std::size_t parameters, BSTR* names, UINT maxNames, UINT* count) const;
    // The returned function captures this, so it must not be called after the object is gone.
    std::function<HREFTYPE(const std::string&)> References() const
    {
        return [this](const std::string& name) { return library_->ReferenceTo(name); };
    }

    // Declared first, so destroyed last: the live count drops only after the other members,
    // library_ among them, have been torn down.
    LiveTypeInformationMark mark_;
    com::ComPtr<LibraryObject> library_;
    std::size_t index_;
    // Refers into the entries vector of the description that library_ keeps alive, so that vector
    // must not be changed while this object exists.
    const Entry& entry_;
    std::vector<Function> functions_;
    std::vector<Variable> variables_;
    std::vector<Implemented> implemented_;
    std::optional<DispatchInterface> dispatch_;  // for the interfaces that IDispatch can call
    // Starts at one, the creator's own reference. The first owning pointer must take it over
    // without another AddRef, or the count never reaches zero.
    std::atomic<ULONG> references_{1};
};

// The type information of the entry at index of library's description.
com::ComPtr<ITypeInfo> MakeTypeInfo(com::ComPtr<LibraryObject> library, std::size_t index);

}  // namespace movrel::typelib
