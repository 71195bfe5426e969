/*
 * Translates a type name with its pointer count into the VARTYPE used to pass it. InTypeOf tries
 * the fixed scalar names, then the two base interfaces, then the library's own entries; OutTypeOf
 * removes one pointer level and asks InTypeOf.
 */
#include "platform/typelib/AutomationTypes.h"

#include <string_view>

namespace movrel::typelib {
namespace {

struct ScalarType {
    std::string_view name;
    VARTYPE vt;
};

constexpr ScalarType kScalarTypes[] = {
    {"void", VT_EMPTY},      {"short", VT_I2},    {"long", VT_I4},         {"float", VT_R4},
    {"double", VT_R8},       {"DATE", VT_DATE},   {"BSTR", VT_BSTR},       {"VARIANT_BOOL", VT_BOOL},
    {"VARIANT", VT_VARIANT}, {"SCODE", VT_ERROR}, {"HRESULT", VT_HRESULT},
};

}  // namespace

std::optional<VARTYPE> InTypeOf(const TypeLibrary& library, const TypeName& type)
{
    for (const ScalarType& scalar : kScalarTypes) {
        if (type.name == scalar.name) {
            // A scalar travels by value: "long" gives VT_I4, while "long*" gives nothing here and
            // is valid only through OutTypeOf.
            if (type.pointers != 0)
                return std::nullopt;
            return scalar.vt;
        }
    }
    if (type.name == "IUnknown") {
        return type.pointers == 1 ? std::optional<VARTYPE>(VT_UNKNOWN) : std::nullopt;
    }
    if (type.name == "IDispatch") {
        return type.pointers == 1 ? std::optional<VARTYPE>(VT_DISPATCH) : std::nullopt;
    }
    const Entry* entry = library.Find(type.name);
    if (entry == nullptr)
        return std::nullopt;
    switch (entry->kind) {
    case EntryKind::Enumeration:
        // Enumerations travel as 32-bit integers.
        return type.pointers == 0 ? std::optional<VARTYPE>(VT_I4) : std::nullopt;
    case EntryKind::Interface:
    case EntryKind::DispatchInterface:
        if (type.pointers != 1)
            return std::nullopt;
        // Both entry kinds share this test, so an entry of kind Interface can also give
        // VT_DISPATCH.
        return library.IsDispatchInterface(type.name) ? VT_DISPATCH : VT_UNKNOWN;
    case EntryKind::Class:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<VARTYPE> OutTypeOf(const TypeLibrary& library, const TypeName& type)
{
    // Refuses "void*", which would otherwise lose its pointer and come out as VT_EMPTY, a valid
    // answer for plain void.
    if (type.pointers < 1 || type.name == "void")
        return std::nullopt;
    return InTypeOf(library, TypeName{type.name, type.pointers - 1});
}

}  // namespace movrel::typelib
