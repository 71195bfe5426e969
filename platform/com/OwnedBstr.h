// OwnedBstr: a BSTR that frees itself.
#pragma once

#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "platform/com/Bstr.h"

namespace movrel::com {

// The whole of a string the caller does not own, by its length (a null
// string is empty).
inline std::u16string_view BstrView(BSTR text)
{
    return text == nullptr ? std::u16string_view() : std::u16string_view(text, SysStringLen(text));
}

class OwnedBstr {
public:
    OwnedBstr() = default;
    // Takes over a string the caller owns.
    static OwnedBstr Adopt(BSTR owned)
    {
        OwnedBstr result;
        result.text_ = owned;
        return result;
    }
    // A new string with the text (which may hold zero units); std::bad_alloc
    // when memory runs out.
    static OwnedBstr Copy(std::u16string_view text)
    {
        BSTR made = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (made == nullptr)
            throw std::bad_alloc();
        return Adopt(made);
    }

    OwnedBstr(OwnedBstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
    OwnedBstr& operator=(OwnedBstr&& other) noexcept
    {
        if (this != &other) {
            SysFreeString(text_);
            text_ = std::exchange(other.text_, nullptr);
        }
        return *this;
    }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;
    ~OwnedBstr() { SysFreeString(text_); }

    BSTR Get() const { return text_; }
    // Frees what is held and gives the slot for an out-parameter.
    BSTR* Put()
    {
        SysFreeString(text_);
        text_ = nullptr;
        return &text_;
    }
    // Gives up ownership to the caller.
    BSTR Detach() { return std::exchange(text_, nullptr); }

    UINT Length() const { return SysStringLen(text_); }
    // The whole string by its length (a null string is empty).
    std::u16string_view View() const { return BstrView(text_); }
    std::u16string ToU16String() const { return std::u16string(View()); }

private:
    BSTR text_ = nullptr;
};

}  // namespace movrel::com
