/*
 * Answers ITypeLib queries over a shared, parsed description, using an entry's position as both
 * its type index and its handle. ReferenceTo turns a name into a handle and Resolve turns the
 * handle back into a type info, so the two must keep the same numbering. Type infos are built anew
 * for each request and hold a counted reference to their LibraryObject, which keeps the
 * description alive after the caller releases the library.
 */
#include "platform/typelib/LibraryObject.h"

#include <stdexcept>

#include "platform/typelib/DispatchInterface.h"
#include "platform/typelib/TypeDescriptions.h"
#include "platform/typelib/TypeInfoObject.h"
#include "platform/typelib/TypeLibraryObject.h"

namespace movrel::typelib {

// The library's own entries are searched first, so one of them hides a standard interface of the
// same name. The fourth own entry gives 3, the second standard one 0x80000001. A name found in
// neither place throws.
HREFTYPE LibraryObject::ReferenceTo(const std::string& name) const
{
    if (const Entry* own = library_->Find(name))
        return static_cast<HREFTYPE>(own - library_->entries.data());
    if (library_.get() != StandardLibrary().get() && IsStandardInterface(name)) {
        const std::shared_ptr<const TypeLibrary> standard = StandardLibrary();
        return kStandardLibraryReference | static_cast<HREFTYPE>(standard->Find(name) - standard->entries.data());
    }
    throw std::logic_error("unresolved type " + name + " in a checked type library");
}

com::ComPtr<ITypeInfo> LibraryObject::Resolve(HREFTYPE reference)
{
    // The bit is stripped before the standard library's object looks up the position: 0x80000001
    // becomes entry 1. Adopt takes over the count of one a new object starts with, and the type
    // info returned then keeps that object alive.
    if ((reference & kStandardLibraryReference) != 0 && library_.get() != StandardLibrary().get()) {
        auto standard = com::ComPtr<LibraryObject>::Adopt(new LibraryObject(StandardLibrary()));
        return standard->Resolve(reference & ~kStandardLibraryReference);
    }
    if (reference >= library_->entries.size())
        return nullptr;
    return MakeTypeInfo(com::ComPtr<LibraryObject>(this), reference);
}

HRESULT LibraryObject::GetTypeInfo(UINT index, ITypeInfo** typeInfo)
{
    if (typeInfo == nullptr)
        return E_INVALIDARG;
    *typeInfo = nullptr;
    if (index >= library_->entries.size())
        return TYPE_E_ELEMENTNOTFOUND;
    return Guarded([&] {
        *typeInfo = MakeTypeInfo(com::ComPtr<LibraryObject>(this), index).Detach();
        return S_OK;
    });
}

HRESULT LibraryObject::GetTypeInfoType(UINT index, TYPEKIND* kind)
{
    if (kind == nullptr)
        return E_INVALIDARG;
    if (index >= library_->entries.size())
        return TYPE_E_ELEMENTNOTFOUND;
    *kind = KindOf(library_->entries[index].kind);
    return S_OK;
}

HRESULT LibraryObject::GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** typeInfo)
{
    if (typeInfo == nullptr)
        return E_INVALIDARG;
    *typeInfo = nullptr;
    // The first entry with the identifier wins. An entry without a uuid matches no guid, not even
    // GUID_NULL.
    for (std::size_t i = 0; i < library_->entries.size(); ++i) {
        if (library_->entries[i].uuid == guid)
            return GetTypeInfo(static_cast<UINT>(i), typeInfo);
    }
    return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT LibraryObject::GetLibAttr(TLIBATTR** attributes)
{
    if (attributes == nullptr)
        return E_INVALIDARG;
    *attributes = nullptr;
    return Guarded([&] {
        const LibraryAttributes& lib = library_->library;
        auto made = std::make_unique<TLIBATTR>();
        made->guid = lib.uuid;
        made->lcid = lib.lcid;
        // This follows the pointer size of the running build, not anything in the description.
        made->syskind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
        made->wMajorVerNum = static_cast<WORD>(lib.majorVersion);
        made->wMinorVerNum = static_cast<WORD>(lib.minorVersion);
        made->wLibFlags = FlagBits(lib.flags, kLibraryFlags);
        *attributes = made.release();
        return S_OK;
    });
}

HRESULT LibraryObject::GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile)
{
    if (helpContext != nullptr)
        *helpContext = 0;
    if (helpFile != nullptr)
        *helpFile = nullptr;
    // Index -1 means the library itself, so only values below it or past the last entry fail.
    if (index < -1 || index >= static_cast<INT>(library_->entries.size())) {
        if (name != nullptr)
            *name = nullptr;
        if (docString != nullptr)
            *docString = nullptr;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    return Guarded([&] {
        if (index == -1) {
            return StoreStrings(name, WidenUtf8(library_->library.name), docString,
                                WidenUtf8(library_->library.helpString));
        }
        const Entry& entry = library_->entries[static_cast<std::size_t>(index)];
        return StoreStrings(name, WidenUtf8(entry.name), docString, WidenUtf8(entry.helpString));
    });
}

// Looks at each entry's name, then its members, then its constants, and the first match decides
// the spelling. No match is still S_OK, with found left at 0.
HRESULT LibraryObject::IsName(LPOLESTR name, ULONG, BOOL* found)
{
    if (name == nullptr || found == nullptr)
        return E_INVALIDARG;
    *found = 0;
    return Guarded([&] {
        const std::u16string_view wanted(name);
        // A match gives the caller the name as the library spells it.
        auto matches = [&](const std::string& candidate) {
            const std::u16string spelled = WidenUtf8(candidate);
            if (!EqualIgnoringAsciiCase(spelled, wanted))
                return false;
            // A match that ignores only ASCII case has the length of the caller's text, so "ibook"
            // can become "IBook" in place. copy writes no terminator; the one already there stays.
            spelled.copy(name, spelled.size());
            *found = 1;
            return true;
        };
        for (const Entry& entry : library_->entries) {
            if (matches(entry.name))
                return S_OK;
            for (const Member& m : entry.members) {
                if (matches(m.name))
                    return S_OK;
            }
            for (const EnumMember& m : entry.enumMembers) {
                if (matches(m.name))
                    return S_OK;
            }
        }
        return S_OK;
    });
}

com::ComPtr<ITypeLib> MakeTypeLibraryObject(std::shared_ptr<const TypeLibrary> library)
{
    return com::ComPtr<ITypeLib>::Adopt(new LibraryObject(std::move(library)));
}

}  // namespace movrel::typelib
