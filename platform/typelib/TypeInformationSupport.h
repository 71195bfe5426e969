// What the type information objects share: their live count, the guard
// that keeps exceptions inside their methods, the library of the standard
// interfaces and the flag bits of the description's flags.
#pragma once

#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/TypeInfo.h"
#include "platform/typelib/TypeLibrary.h"

namespace movrel::typelib {

// Every type information and library object carries one while it lives.
class LiveTypeInformationMark {
public:
    LiveTypeInformationMark();
    ~LiveTypeInformationMark();
    LiveTypeInformationMark(const LiveTypeInformationMark&) = delete;
    LiveTypeInformationMark& operator=(const LiveTypeInformationMark&) = delete;
};

// COM methods must not throw: what escapes the body becomes an HRESULT.
template <class Body>
HRESULT Guarded(Body body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// Sets each output that is not null; on failure every output is null.
HRESULT StoreStrings(BSTR* first, std::u16string_view firstText, BSTR* second, std::u16string_view secondText);

// The library of the standard interfaces that the library's interfaces
// derive from (IUnknown and IDispatch).
std::shared_ptr<const TypeLibrary> StandardLibrary();
bool IsStandardInterface(const std::string& name);

TYPEKIND KindOf(EntryKind kind);

struct FlagBit {
    const char* flag;
    WORD bit;
};

inline constexpr FlagBit kTypeFlags[] = {
    {"dual", TYPEFLAG_FDUAL},
    {"oleautomation", TYPEFLAG_FOLEAUTOMATION},
    {"hidden", TYPEFLAG_FHIDDEN},
    {"nonextensible", TYPEFLAG_FNONEXTENSIBLE},
    {"restricted", TYPEFLAG_FRESTRICTED},
    {"control", TYPEFLAG_FCONTROL},
    {"appobject", TYPEFLAG_FAPPOBJECT},
    {"licensed", TYPEFLAG_FLICENSED},
};

inline constexpr FlagBit kLibraryFlags[] = {
    {"control", LIBFLAG_FCONTROL},
    {"hidden", LIBFLAG_FHIDDEN},
    {"restricted", LIBFLAG_FRESTRICTED},
};

template <std::size_t N>
WORD FlagBits(const std::vector<std::string>& flags, const FlagBit (&table)[N])
{
    WORD bits = 0;
    for (const FlagBit& entry : table) {
        for (const std::string& flag : flags) {
            if (flag == entry.flag)
                bits |= entry.bit;
        }
    }
    return bits;
}

}  // namespace movrel::typelib
