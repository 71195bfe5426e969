// A test object that counts its references and answers IUnknown and,
// optionally, IDispatch. It lives on the test's stack: Release never deletes.
#pragma once

#include "platform/com/Dispatch.h"

namespace movrel::com::testing {

class CountingObject final : public IDispatch {
public:
    explicit CountingObject(bool answersDispatch = true) : answersDispatch_(answersDispatch) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (iid == IID_IUnknown || (answersDispatch_ && iid == IID_IDispatch)) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

    ULONG references = 1;

private:
    bool answersDispatch_;
};

}  // namespace movrel::com::testing
