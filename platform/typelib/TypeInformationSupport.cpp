/*
 * Shared support for the type information objects: a process-wide live count, paired string
 * outputs, the standard interfaces and the kind mapping. The count moves only through the
 * constructor and destructor of LiveTypeInformationMark. The standard library is built on first
 * use and then shared.
 */
#include "platform/typelib/TypeInformationSupport.h"

#include <atomic>

#include "platform/com/OwnedBstr.h"
#include "platform/typelib/TypeLibraryObject.h"

namespace movrel::typelib {
namespace {

std::atomic<long> g_liveObjects{0};

}  // namespace

LiveTypeInformationMark::LiveTypeInformationMark()
{
    // Relaxed order is enough because the number stands alone and no other data is published
    // through it.
    g_liveObjects.fetch_add(1, std::memory_order_relaxed);
}

LiveTypeInformationMark::~LiveTypeInformationMark()
{
    g_liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

long LiveTypeInformationObjectCount()
{
    return g_liveObjects.load(std::memory_order_relaxed);
}

HRESULT StoreStrings(BSTR* first, std::u16string_view firstText, BSTR* second, std::u16string_view secondText)
{
    if (first != nullptr)
        *first = nullptr;
    if (second != nullptr)
        *second = nullptr;
    // Both copies exist before either output is set, so if the second throws, the first is freed
    // and the outputs stay null.
    com::OwnedBstr a = first != nullptr ? com::OwnedBstr::Copy(firstText) : com::OwnedBstr();
    com::OwnedBstr b = second != nullptr ? com::OwnedBstr::Copy(secondText) : com::OwnedBstr();
    if (first != nullptr)
        *first = a.Detach();
    if (second != nullptr)
        *second = b.Detach();
    return S_OK;
}

std::shared_ptr<const TypeLibrary> StandardLibrary()
{
    static const TypeLibrary library = [] {
        TypeLibrary made;
        made.library.name = "stdole";
        made.library.uuid = GUID{0x00020430, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
        made.library.majorVersion = 2;
        Entry unknown;
        unknown.name = "IUnknown";
        unknown.uuid = IID_IUnknown;
        Entry dispatch;
        dispatch.name = "IDispatch";
        dispatch.uuid = IID_IDispatch;
        dispatch.base = "IUnknown";
        made.entries = {unknown, dispatch};
        return made;
    }();
    // Aliasing an empty shared_ptr gives a pointer without ownership, so dropping the last copy
    // never deletes the static object.
    return std::shared_ptr<const TypeLibrary>(std::shared_ptr<const TypeLibrary>(), &library);
}

bool IsStandardInterface(const std::string& name)
{
    return name == "IUnknown" || name == "IDispatch";
}

TYPEKIND KindOf(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Interface:
        return TKIND_INTERFACE;
    case EntryKind::DispatchInterface:
        return TKIND_DISPATCH;
    case EntryKind::Enumeration:
        return TKIND_ENUM;
    case EntryKind::Class:
        return TKIND_COCLASS;
    }
    // Reached only by a value outside the enumeration.
    return TKIND_ENUM;
}

}  // namespace movrel::typelib
