// Error information: the description of the last failure that a method
// returned, kept per thread. A method that fails sets it with SetErrorInfo;
// the caller checks ISupportErrorInfo on the object and takes it with
// GetErrorInfo.
#pragma once

#include "platform/com/RuntimeApi.h"
#include "platform/com/Unknown.h"

inline constexpr IID IID_IErrorInfo{0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_ICreateErrorInfo{0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr IID IID_ISupportErrorInfo{
    0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

class IErrorInfo : public IUnknown {
public:
    // The interface identifier of the interface that failed.
    virtual HRESULT GetGUID(GUID* guid) = 0;
    // The strings are new copies for the caller to free (null when not set).
    virtual HRESULT GetSource(BSTR* source) = 0;
    virtual HRESULT GetDescription(BSTR* description) = 0;
    virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD* helpContext) = 0;

protected:
    ~IErrorInfo() = default;
};

class ICreateErrorInfo : public IUnknown {
public:
    virtual HRESULT SetGUID(REFGUID guid) = 0;
    // Each text is copied; null clears the item.
    virtual HRESULT SetSource(LPOLESTR source) = 0;
    virtual HRESULT SetDescription(LPOLESTR description) = 0;
    virtual HRESULT SetHelpFile(LPOLESTR helpFile) = 0;
    virtual HRESULT SetHelpContext(DWORD helpContext) = 0;

protected:
    ~ICreateErrorInfo() = default;
};

class ISupportErrorInfo : public IUnknown {
public:
    // S_OK when failures of interface iid set error information, else S_FALSE.
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

// A new, empty error-information object (it also answers IErrorInfo).
// E_INVALIDARG for a null argument, E_OUTOFMEMORY when it cannot be made.
MOVREL_RUNTIME_API HRESULT CreateErrorInfo(ICreateErrorInfo** created);

// Makes info (which may be null) the calling thread's error information; the
// thread takes its own reference and drops the one it held before. reserved
// must be 0 (E_INVALIDARG otherwise).
MOVREL_RUNTIME_API HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);

// Hands the calling thread's error information to the caller (who then owns
// that reference) and clears it: S_OK, or S_FALSE with *info null when there
// is none. E_INVALIDARG for a null argument or a non-zero reserved.
MOVREL_RUNTIME_API HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);
