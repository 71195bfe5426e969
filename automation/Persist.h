// IPersist: the one question every persistent or registered object answers,
// its class identifier.
#pragma once

#include "platform/com/Unknown.h"

inline constexpr IID IID_IPersist{0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IPersist : public IUnknown {
public:
    virtual HRESULT GetClassID(CLSID* classId) = 0;

protected:
    ~IPersist() = default;
};
