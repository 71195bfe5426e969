#include "platform/typelib/TypeDescriptions.h"

namespace movrel::typelib {
namespace {

struct ScalarType {
    std::string_view name;
    VARTYPE tag;
};

constexpr ScalarType kScalarTypes[] = {
    {"void", VT_VOID},       {"short", VT_I2},    {"long", VT_I4},         {"float", VT_R4},
    {"double", VT_R8},       {"DATE", VT_DATE},   {"BSTR", VT_BSTR},       {"VARIANT_BOOL", VT_BOOL},
    {"VARIANT", VT_VARIANT}, {"SCODE", VT_ERROR}, {"HRESULT", VT_HRESULT},
};

// The tag that stands for a pointer to one of the two base interfaces.
std::optional<VARTYPE> InterfacePointerTag(const std::string& name)
{
    if (name == "IDispatch")
        return VT_DISPATCH;
    if (name == "IUnknown")
        return VT_UNKNOWN;
    return std::nullopt;
}

}  // namespace

std::optional<VARTYPE> ScalarTypeTag(std::string_view name)
{
    for (const ScalarType& scalar : kScalarTypes) {
        if (scalar.name == name)
            return scalar.tag;
    }
    return std::nullopt;
}

std::string_view ScalarTypeName(VARTYPE tag)
{
    for (const ScalarType& scalar : kScalarTypes) {
        if (scalar.tag == tag)
            return scalar.name;
    }
    return {};
}

std::size_t PointedNodeCount(const TypeName& type)
{
    const int levels = InterfacePointerTag(type.name) && type.pointers > 0 ? type.pointers - 1 : type.pointers;
    return static_cast<std::size_t>(levels);
}

void FillTypeDesc(const TypeName& type, const std::function<HREFTYPE(const std::string&)>& userDefined,
                  TYPEDESC& target, TYPEDESC*& nodes)
{
    TYPEDESC* current = &target;
    for (std::size_t level = PointedNodeCount(type); level > 0; --level) {
        current->vt = VT_PTR;
        current->lptdesc = nodes++;
        current = current->lptdesc;
    }
    const std::optional<VARTYPE> interfaceTag = InterfacePointerTag(type.name);
    const std::optional<VARTYPE> scalarTag = ScalarTypeTag(type.name);
    if (interfaceTag && type.pointers > 0) {
        current->vt = *interfaceTag;
        current->lptdesc = nullptr;
    } else if (scalarTag) {
        current->vt = *scalarTag;
        current->lptdesc = nullptr;
    } else {
        current->vt = VT_USERDEFINED;
        current->lptdesc = nullptr;
        current->hreftype = userDefined(type.name);
    }
}

std::u16string WidenUtf8(std::string_view text)
{
    std::u16string wide;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            wide.push_back(u'\uFFFD');  // a stray byte: the parser passes strings through as they are
            ++i;
            continue;
        }
        char32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        i += static_cast<std::size_t>(length);
        if (code >= 0x10000) {
            code -= 0x10000;
            wide.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            wide.push_back(static_cast<char16_t>(code));
        }
    }
    return wide;
}

std::string NarrowToUtf8(std::u16string_view text)
{
    std::string narrow;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (code < 0x80) {
            narrow.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            narrow.push_back(static_cast<char>(0xC0 | (code >> 6)));
            narrow.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            narrow.push_back(static_cast<char>(0xE0 | (code >> 12)));
            narrow.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            narrow.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            narrow.push_back(static_cast<char>(0xF0 | (code >> 18)));
            narrow.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            narrow.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            narrow.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return narrow;
}

}  // namespace movrel::typelib
