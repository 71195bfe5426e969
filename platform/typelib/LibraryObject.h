// The ITypeLib over a description: its attributes, documentation and
// types, each made on request as a TypeInfoObject.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/TypeInfo.h"
#include "platform/typelib/TypeInformationSupport.h"
#include "platform/typelib/TypeLibrary.h"

namespace movrel::typelib {

// Handles of the standard library's types carry this bit; the rest are
// positions in the library of the type that refers to them.
inline constexpr HREFTYPE kStandardLibraryReference = 0x80000000u;

class LibraryObject final : public ITypeLib {
public:
    explicit LibraryObject(std::shared_ptr<const TypeLibrary> library) : library_(std::move(library)) {}

    const TypeLibrary& Library() const { return *library_; }

    // The handle by which a type of this library refers to `name`: one of
    // its own entries, or a standard interface.
    HREFTYPE ReferenceTo(const std::string& name) const;

    // The type a handle of ReferenceTo names, or null.
    com::ComPtr<ITypeInfo> Resolve(HREFTYPE reference);

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_ITypeLib) {
            *object = static_cast<ITypeLib*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    UINT GetTypeInfoCount() override { return static_cast<UINT>(library_->entries.size()); }
    HRESULT GetTypeInfo(UINT index, ITypeInfo** typeInfo) override;
    HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) override;
    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** typeInfo) override;
    HRESULT GetLibAttr(TLIBATTR** attributes) override;
    HRESULT GetTypeComp(ITypeComp** binder) override
    {
        if (binder != nullptr)
            *binder = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) override;
    HRESULT IsName(LPOLESTR name, ULONG hash, BOOL* found) override;
    HRESULT FindName(LPOLESTR, ULONG, ITypeInfo**, MEMBERID*, USHORT* found) override
    {
        if (found != nullptr)
            *found = 0;
        return E_NOTIMPL;
    }
    void ReleaseTLibAttr(TLIBATTR* attributes) override { delete attributes; }

private:
    ~LibraryObject() = default;

    LiveTypeInformationMark mark_;
    std::shared_ptr<const TypeLibrary> library_;
    std::atomic<ULONG> references_{1};
};

}  // namespace movrel::typelib
