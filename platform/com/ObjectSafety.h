// IObjectSafety: how a container asks a control whether an interface is safe
// for untrusted callers or data, and tells it which of those safeties it
// relies on.
#pragma once

#include "platform/com/Unknown.h"

inline constexpr IID IID_IObjectSafety{0xCB5BDC81, 0x93C1, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};

inline constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_CALLER = 0x00000001;
inline constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_DATA = 0x00000002;
inline constexpr DWORD INTERFACE_USES_DISPEX = 0x00000004;
inline constexpr DWORD INTERFACE_USES_SECURITY_MANAGER = 0x00000008;

class IObjectSafety : public IUnknown {
public:
    virtual HRESULT GetInterfaceSafetyOptions(REFIID iid, DWORD* supportedOptions, DWORD* enabledOptions) = 0;
    virtual HRESULT SetInterfaceSafetyOptions(REFIID iid, DWORD optionSetMask, DWORD enabledOptions) = 0;

protected:
    ~IObjectSafety() = default;
};
