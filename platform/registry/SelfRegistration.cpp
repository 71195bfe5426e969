/*
 * Turns identifiers, UTF-16 texts and module paths into registry records and commits each change
 * as a single edit of the current user's registry. The registering functions first check and
 * convert their arguments, so bad input is refused before the file is touched, then hand a small
 * edit to UpdateRegistry, which runs it through RegistryFile. A refused check, a failed conversion
 * and a failed update end in Fail, which keeps the reason in a per-thread string that
 * LastRegistrationFailure exposes. The lookup functions read the document directly and leave that
 * string alone.
 */
#include "SelfRegistration.h"

#include "RegistryFaults.h"
#include "RegistryFile.h"

#include "text/Utf.h"

#include <dlfcn.h>
#include <link.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <vector>

namespace movrel::platform {
namespace {

thread_local std::string t_lastFailure;

// Returns false in every case, so that a caller can record the reason and leave in one statement:
// return Fail(...).
bool Fail(std::string message)
{
    t_lastFailure = std::move(message);
    return false;
}

// The registry keeps texts as UTF-8; one with an unpaired surrogate is
// refused rather than entered with a replacement in it.
bool ToUtf8(std::u16string_view text, const char* what, std::string& utf8)
{
    std::optional<std::string> converted = text::Utf8FromUtf16(text);
    // On failure the output string is left as it was and the reason is already recorded, so
    // callers just return false.
    if (!converted)
        return Fail(std::string(what) + " is not valid UTF-16");
    utf8 = std::move(*converted);
    return true;
}

// An embedded NUL is refused because a string_view can carry one while C file functions stop at
// it: "/opt/a.so\0.bak" would pass as one name and be opened as "/opt/a.so".
bool IsAbsolutePath(std::string_view path)
{
    return !path.empty() && path.front() == '/' && path.find('\0') == std::string_view::npos;
}

// One locked update of the current user's registry, unless a test made this
// operation fail.
bool UpdateRegistry(RegistryOperation operation, const RegistryFile::Edit& edit)
{
    // Tested before the file is opened, so an injected failure leaves the registry as it was.
    if (RegistryFaultTriggered(operation))
        return Fail("registry update failed: failure injected by a test");
    std::string error;
    // The edit's own result goes back through Update: an edit that returns false makes the update
    // fail, and the text in error becomes the recorded reason.
    if (!RegistryFile::ForCurrentUser().Update(edit, &error))
        return Fail(error);
    // Cleared on success, so an empty string means that the last registration call of this thread
    // went through.
    t_lastFailure.clear();
    return true;
}

// With a count of 0 the pointer is not read, so null is fine then; callers must refuse null with a
// larger count first.
std::vector<std::string> IdentifierTexts(const GUID* ids, ULONG count)
{
    std::vector<std::string> texts;
    texts.reserve(count);
    for (ULONG i = 0; i < count; ++i)
        texts.push_back(com::GuidToString(ids[i]));
    return texts;
}

// The result is a string literal, so it may be kept. Flags 0x3 give "Apartment", while 0x1
// (insertable only) gives the empty string.
const char* ThreadingModel(unsigned registrationFlags)
{
    return (registrationFlags & kRegisterApartmentThreading) ? "Apartment" : "";
}

// The two flags make the mask 0x3. A value such as 0x4 leaves a bit outside it and is refused, so
// a new flag has to be added here before the register functions accept it.
constexpr unsigned kKnownRegistrationFlags = kRegisterInsertable | kRegisterApartmentThreading;

}  // namespace

// The reference is to this thread's own string: the next registration call on the thread may
// overwrite it, so copy it to keep the text.
const std::string& LastRegistrationFailure()
{
    return t_lastFailure;
}

bool RegisterTypeLibrary(REFGUID libraryId, WORD majorVersion, WORD minorVersion, LCID locale,
                         std::u16string_view helpString, std::string_view modulePath, ULONG libraryFlags,
                         std::string_view helpDirectory)
{
    // Checked before anything is converted, because activation relies on the stored path being
    // absolute.
    if (!IsAbsolutePath(modulePath))
        return Fail("type library module path is not absolute: " + std::string(modulePath));
    TypeLibraryRegistration registration;
    registration.libraryId = com::GuidToString(libraryId);
    registration.majorVersion = majorVersion;
    registration.minorVersion = minorVersion;
    registration.locale = locale;
    if (!ToUtf8(helpString, "type library help string", registration.helpString))
        return false;
    registration.helpDirectory = std::string(helpDirectory);
    registration.flags = libraryFlags;
    registration.modulePath = std::string(modulePath);
    // The edit captures the record by reference, so it has to run before this function returns.
    // Keep it inside the synchronous UpdateRegistry call and do not store it.
    return UpdateRegistry(RegistryOperation::RegisterTypeLibrary, [&](RegistryDocument& document, std::string*) {
        return document.PutTypeLibrary(registration);
    });
}

bool UnregisterTypeLibrary(REFGUID libraryId, WORD majorVersion, WORD minorVersion, LCID locale)
{
    const std::string id = com::GuidToString(libraryId);
    return UpdateRegistry(RegistryOperation::UnregisterTypeLibrary, [&](RegistryDocument& document, std::string*) {
        document.RemoveTypeLibrary(id, majorVersion, minorVersion, locale);
        // The edit reports success whether or not anything was removed, so only a failing registry
        // update makes this return false.
        return true;
    });
}

bool RegisterControlClass(const ControlClassDescription& description)
{
    // An empty ProgID skips the syntax check, since it stands for a class without one.
    if (!description.progId.empty() && !IsValidProgId(description.progId))
        return Fail("invalid ProgID: " + description.progId);
    if (!IsAbsolutePath(description.modulePath))
        return Fail("class module path is not absolute: " + description.modulePath);
    if ((description.registrationFlags & ~kKnownRegistrationFlags) != 0)
        return Fail("unknown class registration flags");

    ClassRegistration registration;
    registration.classId = com::GuidToString(description.classId);
    registration.kind = ClassKind::Control;
    if (!ToUtf8(description.typeName, "class type name", registration.typeName))
        return false;
    registration.progId = description.progId;
    registration.modulePath = description.modulePath;
    registration.threadingModel = ThreadingModel(description.registrationFlags);
    registration.insertable = (description.registrationFlags & kRegisterInsertable) != 0;
    registration.toolboxBitmap = description.toolboxBitmapId;
    registration.miscStatus = description.miscStatus;
    // Filled in even when the caller named no type library; the reference then holds the text of
    // GUID_NULL with version 0.0.
    registration.typeLibrary =
        TypeLibraryReference{com::GuidToString(description.typeLibraryId), description.typeLibraryMajorVersion,
                             description.typeLibraryMinorVersion};
    return UpdateRegistry(RegistryOperation::RegisterClass,
                          [&](RegistryDocument& document, std::string*) { return document.PutClass(registration); });
}

bool RegisterPropertyPageClass(REFCLSID classId, std::u16string_view typeName, std::string_view modulePath,
                               unsigned registrationFlags)
{
    if (!IsAbsolutePath(modulePath))
        return Fail("class module path is not absolute: " + std::string(modulePath));
    if ((registrationFlags & ~kKnownRegistrationFlags) != 0)
        return Fail("unknown class registration flags");

    // The ProgID, toolbox bitmap, status bits and type library are not set here and keep the
    // defaults of ClassRegistration.
    ClassRegistration registration;
    registration.classId = com::GuidToString(classId);
    registration.kind = ClassKind::PropertyPage;
    if (!ToUtf8(typeName, "class type name", registration.typeName))
        return false;
    registration.modulePath = std::string(modulePath);
    registration.threadingModel = ThreadingModel(registrationFlags);
    registration.insertable = (registrationFlags & kRegisterInsertable) != 0;
    return UpdateRegistry(RegistryOperation::RegisterClass,
                          [&](RegistryDocument& document, std::string*) { return document.PutClass(registration); });
}

bool UnregisterClass(REFCLSID classId, std::string_view progId)
{
    const std::string id = com::GuidToString(classId);
    return UpdateRegistry(RegistryOperation::UnregisterClass, [&](RegistryDocument& document, std::string*) {
        document.RemoveClass(id, progId);
        return true;
    });
}

bool RegisterClassCategories(REFCLSID classId, CategoryRole role, const GUID* categoryIds, ULONG count)
{
    // Null is accepted together with a count of 0; the call then still runs an update with an
    // empty list.
    if (count > 0 && !categoryIds)
        return Fail("no category identifiers given");
    const std::string id = com::GuidToString(classId);
    const std::vector<std::string> categories = IdentifierTexts(categoryIds, count);
    return UpdateRegistry(RegistryOperation::RegisterCategories, [&](RegistryDocument& document, std::string*) {
        return document.AddClassCategories(id, role, categories);
    });
}

bool UnregisterClassCategories(REFCLSID classId, CategoryRole role, const GUID* categoryIds, ULONG count)
{
    if (count > 0 && !categoryIds)
        return Fail("no category identifiers given");
    const std::string id = com::GuidToString(classId);
    const std::vector<std::string> categories = IdentifierTexts(categoryIds, count);
    return UpdateRegistry(RegistryOperation::UnregisterCategories, [&](RegistryDocument& document, std::string*) {
        return document.RemoveClassCategories(id, role, categories);
    });
}

bool RegisterCategoryDescription(REFGUID categoryId, LCID locale, std::u16string_view description)
{
    const std::string id = com::GuidToString(categoryId);
    std::string text;
    if (!ToUtf8(description, "category description", text))
        return false;
    // Shares its operation value with RegisterClassCategories, so a fault set for
    // RegisterCategories makes both fail.
    return UpdateRegistry(RegistryOperation::RegisterCategories, [&](RegistryDocument& document, std::string*) {
        return document.PutCategoryDescription(id, locale, text);
    });
}

bool UnregisterCategory(REFGUID categoryId)
{
    const std::string id = com::GuidToString(categoryId);
    return UpdateRegistry(RegistryOperation::UnregisterCategories,
                          [&](RegistryDocument& document, std::string*) { return document.RemoveCategory(id); });
}

// The read error is dropped by passing nullptr, so an unreadable registry and an absent class both
// come back as nothing, and LastRegistrationFailure does not tell them apart.
std::optional<ClassRegistration> FindRegisteredClass(REFCLSID classId)
{
    const auto document = RegistryFile::ForCurrentUser().Read(nullptr);
    if (!document)
        return std::nullopt;
    return document->FindClass(com::GuidToString(classId));
}

std::optional<TypeLibraryRegistration> FindRegisteredTypeLibrary(REFGUID libraryId, WORD majorVersion,
                                                                 WORD minorVersion, LCID locale)
{
    const auto document = RegistryFile::ForCurrentUser().Read(nullptr);
    if (!document)
        return std::nullopt;
    return document->FindTypeLibrary(com::GuidToString(libraryId), majorVersion, minorVersion, locale);
}

std::optional<std::string> ModuleFileContaining(const void* address)
{
    Dl_info info{};
    link_map* module = nullptr;
    // dladdr1 returns 0 when no loaded object covers the address. RTLD_DL_LINKMAP asks for the
    // link_map entry, whose l_name is the path used below.
    if (::dladdr1(address, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0 || !module)
        return std::nullopt;
    // The program itself has no name in the list of loaded objects, and the
    // name it was started by may be relative to a directory it has left.
    const char* name = (module->l_name && *module->l_name) ? module->l_name : "/proc/self/exe";
    // With a null buffer realpath allocates the result with malloc, hence free as the deleter. It
    // also resolves symbolic links and makes the path absolute, so the result meets the check in
    // the register functions; it fails when the file no longer exists.
    std::unique_ptr<char, decltype(&::free)> resolved(::realpath(name, nullptr), &::free);
    if (!resolved)
        return std::nullopt;
    return std::string(resolved.get());
}

}  // namespace movrel::platform
