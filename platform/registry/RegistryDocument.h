// The contents of the per-user registry: classes, ProgIDs and type libraries.
#pragma once

#include "platform/com/RuntimeApi.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace movrel::platform {

// What a registered class is, as far as hosts and tools care.
enum class ClassKind { Plain, Control, PropertyPage };

// How a class stands to a component category: it implements it, or it needs
// a container that implements it.
enum class CategoryRole { Implemented, Required };

struct TypeLibraryReference {
    std::string libraryId;  // canonical text form, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    std::uint16_t majorVersion = 0;
    std::uint16_t minorVersion = 0;
};

// One class entry. Identifiers are in the canonical text form; texts are UTF-8.
struct ClassRegistration {
    std::string classId;
    ClassKind kind = ClassKind::Plain;
    std::string typeName;
    std::string progId;          // empty: none recorded
    std::string modulePath;      // absolute path of the in-process module; empty: none
    std::string threadingModel;  // "Apartment", or empty for the main thread only
    bool insertable = false;
    std::optional<std::int32_t> toolboxBitmap;
    std::optional<std::uint32_t> miscStatus;
    std::optional<TypeLibraryReference> typeLibrary;
    // Managed by the category calls; a class registration leaves them as they are.
    std::vector<std::string> implementedCategories;
    std::vector<std::string> requiredCategories;
};

struct TypeLibraryRegistration {
    std::string libraryId;
    std::uint16_t majorVersion = 0;
    std::uint16_t minorVersion = 0;
    std::uint32_t locale = 0;
    std::string helpString;
    std::string helpDirectory;
    std::uint32_t flags = 0;
    std::string modulePath;
};

// The canonical text form of a class, interface or library identifier
// (upper case, with braces), or nothing when `text` is not one. Accepts the
// forms with and without braces, in either case.
MOVREL_RUNTIME_API std::optional<std::string> CanonicalIdentifier(std::string_view text);

// True for a ProgID we accept: 1 to 39 characters, a letter first, then
// letters, digits, '.' and '_'.
MOVREL_RUNTIME_API bool IsValidProgId(std::string_view progId);

// The registry as a document. Parsing validates every entry it knows and keeps
// entries and keys it does not know, so that writing the document back loses
// nothing a newer version or a person put there.
class MOVREL_RUNTIME_API RegistryDocument {
public:
    RegistryDocument();
    ~RegistryDocument();
    RegistryDocument(const RegistryDocument& other);
    RegistryDocument& operator=(const RegistryDocument& other);
    RegistryDocument(RegistryDocument&&) noexcept;
    RegistryDocument& operator=(RegistryDocument&&) noexcept;

    // Nothing (with the reason in *error) when `bytes` is not a registry
    // document. Empty input is an empty registry.
    static std::optional<RegistryDocument> Parse(std::string_view bytes, std::string* error);
    std::string Serialize() const;

    // A document written by a newer format than this code knows is read, but
    // never rewritten, since that could drop what it does not understand.
    bool IsFromNewerFormat() const;

    // Classes -------------------------------------------------------------
    std::optional<ClassRegistration> FindClass(std::string_view classId) const;
    std::vector<std::string> ClassIds() const;
    // Adds or replaces the class; its implemented categories stay as they are.
    // A ProgID is mapped to the class; a ProgID that the class had before and
    // that still maps to it is removed. False (and nothing changed) for an
    // invalid identifier, ProgID or library reference.
    bool PutClass(const ClassRegistration& registration);
    // Removes the class with its categories. When `progId` is not empty and
    // maps to this class, that mapping goes too. True when anything was removed.
    bool RemoveClass(std::string_view classId, std::string_view progId);

    // ProgIDs: looked up ignoring case, as hosts type them by hand.
    std::optional<std::string> ClassIdForProgId(std::string_view progId) const;

    // Component categories of a class. Adding creates a bare entry for a class
    // not registered yet; removing the last category of such an entry removes
    // the entry. Both give false (and change nothing) for an invalid
    // identifier; categories that are not there are no failure.
    bool AddClassCategories(std::string_view classId, CategoryRole role, const std::vector<std::string>& categoryIds);
    bool RemoveClassCategories(std::string_view classId, CategoryRole role,
                               const std::vector<std::string>& categoryIds);

    // The descriptions of component categories, one per locale.
    std::optional<std::string> CategoryDescription(std::string_view categoryId, std::uint32_t locale) const;
    bool PutCategoryDescription(std::string_view categoryId, std::uint32_t locale, std::string_view description);
    // Removes every description of the category; classes keep their references.
    bool RemoveCategory(std::string_view categoryId);

    // Type libraries, one entry per identifier, version and locale ------------
    // Locale 0 finds the neutral locale's entry, else that of any locale.
    std::optional<TypeLibraryRegistration> FindTypeLibrary(std::string_view libraryId, std::uint16_t majorVersion,
                                                           std::uint16_t minorVersion, std::uint32_t locale) const;
    // False (and nothing changed) for an invalid identifier.
    bool PutTypeLibrary(const TypeLibraryRegistration& registration);
    // Locale 0 stands for every locale of that version. True when anything was removed.
    bool RemoveTypeLibrary(std::string_view libraryId, std::uint16_t majorVersion, std::uint16_t minorVersion,
                           std::uint32_t locale);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

}  // namespace movrel::platform
