// IUnknown and IClassFactory. Interfaces are abstract classes whose virtual
// functions are the vtable slots in their fixed order; they have no virtual
// destructor (it would add slots), and their destructor is protected so that
// nobody deletes an object through an interface pointer: Release does that.
#pragma once

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

inline constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IUnknown {
public:
    // On success *object holds a reference to the interface iid of this
    // object; E_NOINTERFACE (with *object null) when it has no such interface.
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
public:
    // outer must be null (no aggregation, CLASS_E_NOAGGREGATION otherwise).
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    // A non-zero lock keeps the module loaded; zero releases one lock.
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};
