// GUID: the 128-bit identifiers of interfaces, classes and libraries, with
// the layout every COM peer uses (a 32-bit, two 16-bit and eight 8-bit parts).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/ComTypes.h"
#include "platform/com/RuntimeApi.h"

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16, "GUID must be 16 bytes");

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

constexpr bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i])
            return false;
    }
    return true;
}
constexpr bool operator!=(const GUID& a, const GUID& b)
{
    return !(a == b);
}
constexpr bool IsEqualGUID(REFGUID a, REFGUID b)
{
    return a == b;
}
constexpr bool IsEqualIID(REFIID a, REFIID b)
{
    return a == b;
}
constexpr bool IsEqualCLSID(REFCLSID a, REFCLSID b)
{
    return a == b;
}

inline constexpr GUID GUID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr IID IID_NULL = GUID_NULL;
inline constexpr CLSID CLSID_NULL = GUID_NULL;

// Writes the braced text form ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}",
// upper-case hex) into buffer. Returns the characters written including the
// terminating zero (39), or 0 when buffer is null or cchMax is below 39.
MOVREL_RUNTIME_API int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax);

// Parses the braced text form (hex digits in either case). CO_E_CLASSSTRING
// for any other text; E_INVALIDARG for a null argument.
MOVREL_RUNTIME_API HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
MOVREL_RUNTIME_API HRESULT IIDFromString(LPCOLESTR text, IID* iid);

namespace movrel::com {

inline constexpr std::size_t kGuidTextLength = 38;  // with the braces

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex.
MOVREL_RUNTIME_API std::string GuidToString(const GUID& guid);
MOVREL_RUNTIME_API std::u16string GuidToU16String(const GUID& guid);

// Accepts the text form with or without braces, hex digits in either case;
// anything else (blanks, a missing or extra digit, one brace) gives nothing.
MOVREL_RUNTIME_API std::optional<GUID> ParseGuid(std::string_view text);
MOVREL_RUNTIME_API std::optional<GUID> ParseGuid(std::u16string_view text);

}  // namespace movrel::com

namespace std {
template <>
struct hash<GUID> {
    std::size_t operator()(const GUID& g) const noexcept
    {
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the 16 bytes
        auto mix = [&h](std::uint8_t byte) { h = (h ^ byte) * 1099511628211ull; };
        for (int i = 0; i < 4; ++i)
            mix(static_cast<std::uint8_t>(g.Data1 >> (8 * i)));
        for (int i = 0; i < 2; ++i)
            mix(static_cast<std::uint8_t>(g.Data2 >> (8 * i)));
        for (int i = 0; i < 2; ++i)
            mix(static_cast<std::uint8_t>(g.Data3 >> (8 * i)));
        for (std::uint8_t b : g.Data4)
            mix(b);
        return static_cast<std::size_t>(h);
    }
};
}  // namespace std
