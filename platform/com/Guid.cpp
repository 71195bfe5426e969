/*
 * Converts GUIDs to and from their text form. One narrow formatter produces the text, and the
 * UTF-16 writers widen its ASCII characters; one template parses both char and char16_t input. The
 * C-style functions at the end check their arguments, call those helpers and report failure as 0
 * or an HRESULT. No state is kept between calls.
 */
#include "platform/com/Guid.h"

#include "platform/com/HResult.h"

namespace movrel::com {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Number of hex digits in each dash-separated group of the text form.
constexpr int kGroupLengths[] = {8, 4, 4, 4, 12};

// Works from the top digit down, so leading zeros stay: 0x2A with four digits uses shifts 12, 8, 4
// and 0 and appends 002A.
void AppendHex(std::string& out, std::uint64_t value, int digits)
{
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out.push_back(kHexDigits[(value >> shift) & 0xF]);
    }
}

// Takes the full char32_t because narrowing first would let U+0141 pass as 'A' (0x41).
int HexValue(char32_t c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    return -1;
}

template <class Char>
std::optional<GUID> ParseGuidText(std::basic_string_view<Char> text)
{
    if (text.size() == kGuidTextLength) {
        if (text.front() != Char('{') || text.back() != Char('}'))
            return std::nullopt;
        text = text.substr(1, text.size() - 2);
    }
    // Braced text has been cut from 38 to 36 units by now; this exact length also keeps every
    // text[pos] below in range, as 32 digits and 4 dashes make 36.
    if (text.size() != kGuidTextLength - 2)
        return std::nullopt;

    std::uint64_t groups[5] = {};
    std::size_t pos = 0;
    for (int g = 0; g < 5; ++g) {
        if (g > 0) {
            if (text[pos] != Char('-'))
                return std::nullopt;
            ++pos;
        }
        for (int i = 0; i < kGroupLengths[g]; ++i, ++pos) {
            const int digit = HexValue(static_cast<char32_t>(text[pos]));
            if (digit < 0)
                return std::nullopt;
            groups[g] = (groups[g] << 4) | static_cast<std::uint64_t>(digit);
        }
    }
    GUID guid{};
    guid.Data1 = static_cast<std::uint32_t>(groups[0]);
    guid.Data2 = static_cast<std::uint16_t>(groups[1]);
    guid.Data3 = static_cast<std::uint16_t>(groups[2]);
    guid.Data4[0] = static_cast<std::uint8_t>(groups[3] >> 8);
    guid.Data4[1] = static_cast<std::uint8_t>(groups[3]);
    for (int i = 0; i < 6; ++i) {
        // The last group is stored top byte first, with shifts 40 down to 0, so the bytes keep the
        // order of the text on any host.
        guid.Data4[2 + i] = static_cast<std::uint8_t>(groups[4] >> (8 * (5 - i)));
    }
    return guid;
}

}  // namespace

std::string GuidToString(const GUID& guid)
{
    std::string out;
    out.reserve(kGuidTextLength);
    out.push_back('{');
    AppendHex(out, guid.Data1, 8);
    out.push_back('-');
    AppendHex(out, guid.Data2, 4);
    out.push_back('-');
    AppendHex(out, guid.Data3, 4);
    out.push_back('-');
    AppendHex(out, guid.Data4[0], 2);
    AppendHex(out, guid.Data4[1], 2);
    out.push_back('-');
    for (int i = 2; i < 8; ++i)
        AppendHex(out, guid.Data4[i], 2);
    out.push_back('}');
    return out;
}

std::u16string GuidToU16String(const GUID& guid)
{
    const std::string narrow = GuidToString(guid);
    return std::u16string(narrow.begin(), narrow.end());
}

std::optional<GUID> ParseGuid(std::string_view text)
{
    return ParseGuidText(text);
}
std::optional<GUID> ParseGuid(std::u16string_view text)
{
    return ParseGuidText(text);
}

}  // namespace movrel::com

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax)
{
    // The 38 characters plus the terminating zero; a smaller buffer is left untouched.
    constexpr int kNeeded = static_cast<int>(movrel::com::kGuidTextLength) + 1;
    if (buffer == nullptr || cchMax < kNeeded)
        return 0;
    const std::string text = movrel::com::GuidToString(guid);
    for (std::size_t i = 0; i < text.size(); ++i)
        buffer[i] = static_cast<OLECHAR>(text[i]);
    buffer[text.size()] = 0;
    return kNeeded;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid)
{
    if (text == nullptr || clsid == nullptr)
        return E_INVALIDARG;
    const std::u16string_view view(text);
    // Only the braced form here, as registry entries and hosts write it.
    if (view.size() != movrel::com::kGuidTextLength)
        return CO_E_CLASSSTRING;
    // The caller's CLSID is written only after a successful parse, so it keeps its value on an
    // error.
    const std::optional<GUID> parsed = movrel::com::ParseGuid(view);
    if (!parsed)
        return CO_E_CLASSSTRING;
    *clsid = *parsed;
    return S_OK;
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid)
{
    return CLSIDFromString(text, iid);
}
