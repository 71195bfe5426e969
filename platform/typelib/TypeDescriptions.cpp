/*
 * Translates the type names of a description into TYPEDESC structures, and scalar tags back into
 * names. PointedNodeCount and FillTypeDesc form a pair: a caller sums the counts, allocates that
 * many nodes and passes one cursor through all the fills, so both must treat pointers to the base
 * interfaces alike.
 */
#include "platform/typelib/TypeDescriptions.h"

#include "text/Utf.h"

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
    // Only the innermost pointer merges into the interface tag: IDispatch** needs one node and
    // IDispatch* none, while BSTR* needs one.
    const int levels = InterfacePointerTag(type.name) && type.pointers > 0 ? type.pointers - 1 : type.pointers;
    return static_cast<std::size_t>(levels);
}

void FillTypeDesc(const TypeName& type, const std::function<HREFTYPE(const std::string&)>& userDefined,
                  TYPEDESC& target, TYPEDESC*& nodes)
{
    TYPEDESC* current = &target;
    // Each level makes the current node a VT_PTR and moves on to the next free one, so long*
    // becomes VT_PTR leading to VT_I4.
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
        // Stored after lptdesc is cleared, because the two share a union in the automation
        // TYPEDESC; the other order would wipe the handle.
        current->hreftype = userDefined(type.name);
    }
}

std::u16string WidenUtf8(std::string_view text)
{
    return text::Utf16FromUtf8(text).value_or(std::u16string());
}

}  // namespace movrel::typelib
