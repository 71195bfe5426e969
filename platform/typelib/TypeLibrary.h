// The in-memory form of a type library description: the library's
// attributes and its entries (interfaces, dispatch interfaces, enumerations
// and classes) in their order. Read by TypeLibraryParser, printed by the IDL
// and C++ writers, and the source of every dispatch table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Guid.h"

namespace movrel::typelib {

// A type as written: a name ("long", "BSTR", "IDualIDBFieldDef") and the
// number of '*' after it.
struct TypeName {
    std::string name;
    int pointers = 0;

    std::string ToString() const { return name + std::string(static_cast<std::size_t>(pointers), '*'); }
    bool operator==(const TypeName& other) const { return name == other.name && pointers == other.pointers; }
};

struct Parameter {
    std::string name;
    TypeName type;
    bool in = false;
    bool out = false;
    bool retval = false;
    bool optional = false;
};

enum class MemberKind {
    Method,
    PropertyGet,
    PropertyPut,
    Property,  // a data property of a dispatch interface (get and, unless read-only, put)
};

struct Member {
    MemberKind kind = MemberKind::Method;
    std::int32_t id = 0;
    std::string name;
    std::vector<Parameter> parameters;
    TypeName result{"void", 0};
    bool readOnly = false;  // Property only
    std::string helpString;
    int line = 0;  // where the member stands in the description text
};

struct EnumMember {
    std::string name;
    std::int32_t value = 0;
};

struct ClassInterface {
    std::string name;
    bool dispatchInterface = false;
    bool isDefault = false;
    bool isSource = false;
};

enum class EntryKind { Interface, DispatchInterface, Enumeration, Class };

struct Entry {
    EntryKind kind = EntryKind::Interface;
    std::string name;
    std::optional<GUID> uuid;  // required for all but enumerations
    std::vector<std::string> flags;
    std::string helpString;
    std::string base;  // Interface only: "IUnknown", "IDispatch" or an earlier interface
    std::vector<Member> members;
    std::vector<EnumMember> enumMembers;
    std::vector<ClassInterface> classInterfaces;
    int line = 0;

    bool HasFlag(std::string_view flag) const;
};

struct LibraryAttributes {
    std::string name;
    GUID uuid{};
    int majorVersion = 0;
    int minorVersion = 0;
    std::uint32_t lcid = 0;
    std::vector<std::string> flags;
    std::string helpString;
};

// A class identifier fixed alongside the library without an entry of its own.
struct ClassIdentifier {
    std::string name;
    GUID uuid{};
};

class TypeLibrary {
public:
    LibraryAttributes library;
    std::vector<Entry> entries;
    std::vector<ClassIdentifier> classIdentifiers;

    const Entry* Find(std::string_view name) const;
    // True when name is an interface or dispatch interface that derives from
    // IDispatch (so a pointer to it travels as VT_DISPATCH).
    bool IsDispatchInterface(std::string_view name) const;
};

}  // namespace movrel::typelib
