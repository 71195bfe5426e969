// What a module's DllRegisterServer and DllUnregisterServer call to enter its
// type library and classes into the per-user registry and to take them out.
// Each call is one locked update of the registry file and says whether it
// succeeded; a failed call changes nothing. A text that is not valid UTF-16
// (an unpaired surrogate) is refused, never entered with a replacement.
#pragma once

#include "platform/com/Guid.h"
#include "platform/com/RuntimeApi.h"
#include "platform/registry/RegistryDocument.h"

#include <optional>
#include <string>
#include <string_view>

namespace movrel::platform {

// Registration flags of a control class.
enum ControlRegistrationFlags : unsigned {
    kRegisterDefault = 0x0,
    kRegisterInsertable = 0x1,          // may be inserted as an embedded document object
    kRegisterApartmentThreading = 0x2,  // threading model "Apartment"
};

// Module paths must be absolute: activation loads exactly the file that was
// registered, never one found through a search path or the working directory.

MOVREL_RUNTIME_API bool RegisterTypeLibrary(REFGUID libraryId, WORD majorVersion, WORD minorVersion, LCID locale,
                                            std::u16string_view helpString, std::string_view modulePath,
                                            ULONG libraryFlags = 0, std::string_view helpDirectory = {});
// Locale 0 removes the version for every locale. Removing what is not there succeeds.
MOVREL_RUNTIME_API bool UnregisterTypeLibrary(REFGUID libraryId, WORD majorVersion, WORD minorVersion, LCID locale);

struct ControlClassDescription {
    CLSID classId = CLSID_NULL;
    std::string progId;  // empty: no ProgID
    std::u16string typeName;
    int toolboxBitmapId = 0;
    unsigned registrationFlags = kRegisterDefault;
    DWORD miscStatus = 0;
    GUID typeLibraryId = GUID_NULL;
    WORD typeLibraryMajorVersion = 0;
    WORD typeLibraryMinorVersion = 0;
    std::string modulePath;
};

// Registers the class and maps its ProgID to it. False for an invalid ProgID,
// a relative module path, unknown registration flags, a type name with an
// unpaired surrogate or a registry failure.
MOVREL_RUNTIME_API bool RegisterControlClass(const ControlClassDescription& description);

// A property page class, registered without a ProgID.
MOVREL_RUNTIME_API bool RegisterPropertyPageClass(REFCLSID classId, std::u16string_view typeName,
                                                  std::string_view modulePath,
                                                  unsigned registrationFlags = kRegisterApartmentThreading);

// Removes the class with its component categories; with a ProgID, also that
// ProgID when it maps to this class. Removing what is not there succeeds.
MOVREL_RUNTIME_API bool UnregisterClass(REFCLSID classId, std::string_view progId = {});

// The component categories a class implements or requires. Categories that
// are there already, or not there any more, are no failure.
MOVREL_RUNTIME_API bool RegisterClassCategories(REFCLSID classId, CategoryRole role, const GUID* categoryIds,
                                                ULONG count);
MOVREL_RUNTIME_API bool UnregisterClassCategories(REFCLSID classId, CategoryRole role, const GUID* categoryIds,
                                                  ULONG count);

// The description of a component category in one locale; unregistering a
// category removes its descriptions in every locale.
MOVREL_RUNTIME_API bool RegisterCategoryDescription(REFGUID categoryId, LCID locale, std::u16string_view description);
MOVREL_RUNTIME_API bool UnregisterCategory(REFGUID categoryId);

// What the registry holds now, for tools and tests. Nothing when absent or
// when the registry cannot be read.
MOVREL_RUNTIME_API std::optional<ClassRegistration> FindRegisteredClass(REFCLSID classId);
MOVREL_RUNTIME_API std::optional<TypeLibraryRegistration>
FindRegisteredTypeLibrary(REFGUID libraryId, WORD majorVersion, WORD minorVersion, LCID locale);

// The absolute path of the loaded module (shared library or program) that
// contains `address`, for a module to register itself. Nothing when unknown.
MOVREL_RUNTIME_API std::optional<std::string> ModuleFileContaining(const void* address);

// Why the last registration call of this thread failed, for messages.
MOVREL_RUNTIME_API const std::string& LastRegistrationFailure();

}  // namespace movrel::platform
