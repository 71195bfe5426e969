#include "module/ModuleRegistration.h"

#include "automation/MovrelIdentifiers.h"
#include "module/ModuleFactories.h"
#include "module/ModuleIdentity.h"
#include "platform/registry/Activation.h"
#include "platform/registry/ComponentCategories.h"
#include "platform/registry/SelfRegistration.h"
#include "platform/typelib/MovrelTypeLibrary.h"
#include "platform/typelib/TypeDescriptions.h"
#include "resources/ResourceAccess.h"

#include <array>
#include <utility>

namespace movrel::module {
namespace {

// A step that throws (out of memory, say) has failed like one that says so.
template <class Step>
bool Succeeds(Step step) noexcept
{
    try {
        return step();
    } catch (...) {
        return false;
    }
}

const movrel::typelib::LibraryAttributes& TypeLibrary()
{
    return movrel::typelib::MovrelTypeLibrary().library;
}

WORD MajorVersion()
{
    return static_cast<WORD>(TypeLibrary().majorVersion);
}
WORD MinorVersion()
{
    return static_cast<WORD>(TypeLibrary().minorVersion);
}

// The library flags as the registry records them.
ULONG LibraryFlags(const movrel::typelib::LibraryAttributes& library)
{
    constexpr std::pair<const char*, ULONG> kFlags[] = {
        {"restricted", 0x1}, {"control", 0x2}, {"hidden", 0x4}, {"hasdiskimage", 0x8}};
    ULONG flags = 0;
    for (const std::string& flag : library.flags) {
        for (const auto& [name, bit] : kFlags) {
            if (flag == name)
                flags |= bit;
        }
    }
    return flags;
}

constexpr std::array<CATID, 2> kControlCategories{CATID_SafeForScripting, CATID_SafeForInitializing};

// The type name from the current resource module; the built-in text should a
// module lack it (a checked module never does).
std::u16string TypeNameString(int id, const char16_t* fallback)
{
    if (auto text = movrel::resources::LoadString(id))
        return *text;
    return fallback;
}

using CategoryCall = HRESULT (ICatRegister::*)(REFCLSID, ULONG, CATID[]);

// A manager of its own for the one category; when it cannot be created the
// category is skipped. The result is not looked at.
bool UpdateControlCategory(CategoryCall call, CATID category)
{
    ICatRegister* manager = nullptr;
    const HRESULT created = CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                                             IID_ICatRegister, reinterpret_cast<void**>(&manager));
    if (FAILED(created) || !manager)
        return false;
    (manager->*call)(CLSID_VQuarrin, 1, &category);
    manager->Release();
    return true;
}

// One category at a time, each through a manager of its own.
void UpdateControlCategories(CategoryCall call)
{
    for (CATID category : kControlCategories) {
        Succeeds([&] { return UpdateControlCategory(call, category); });
    }
}

// Asks every factory, also after one has failed, so that one class that
// cannot be written does not keep the others out.
bool UpdateAllFactories(bool doRegister, const std::string& modulePath)
{
    bool allDone = true;
    for (ModuleClassFactory* factory : ModuleFactories())
        allDone = Succeeds([&] { return factory->UpdateRegistry(doRegister, modulePath); }) && allDone;
    return allDone;
}

}  // namespace

bool UpdateControlRegistry(bool doRegister, const std::string& modulePath)
{
    if (!doRegister)
        return movrel::platform::UnregisterClass(CLSID_VQuarrin, kControlProgId);

    movrel::platform::ControlClassDescription control;
    control.classId = CLSID_VQuarrin;
    control.progId = kControlProgId;
    control.typeName = TypeNameString(movrel::resources::StringId::kControlTypeName, u"VQuarrin Control");
    control.toolboxBitmapId = movrel::resources::BitmapId::kToolbox;
    control.registrationFlags = movrel::platform::kRegisterApartmentThreading;
    control.miscStatus = kControlMiscStatus;
    control.typeLibraryId = TypeLibrary().uuid;
    control.typeLibraryMajorVersion = MajorVersion();
    control.typeLibraryMinorVersion = MinorVersion();
    control.modulePath = modulePath;
    return movrel::platform::RegisterControlClass(control);
}

bool UpdatePropertyPageRegistry(bool doRegister, const std::string& modulePath)
{
    if (!doRegister)
        return movrel::platform::UnregisterClass(CLSID_VQuarrinPropPage);
    return movrel::platform::RegisterPropertyPageClass(
        CLSID_VQuarrinPropPage,
        TypeNameString(movrel::resources::StringId::kPropertyPageTypeName, u"VQuarrin Property Page"), modulePath);
}

HRESULT RegisterModuleServer(const std::string& modulePath)
{
    const bool libraryRegistered = Succeeds([&] {
        const movrel::typelib::LibraryAttributes& library = TypeLibrary();
        return movrel::platform::RegisterTypeLibrary(library.uuid, MajorVersion(), MinorVersion(), library.lcid,
                                                     movrel::typelib::WidenUtf8(library.helpString), modulePath,
                                                     LibraryFlags(library));
    });
    if (!libraryRegistered)
        return SELFREG_E_TYPELIB;
    if (!UpdateAllFactories(true, modulePath))
        return SELFREG_E_CLASS;
    UpdateControlCategories(&ICatRegister::RegisterClassImplCategories);
    return S_OK;
}

HRESULT UnregisterModuleServer()
{
    UpdateControlCategories(&ICatRegister::UnRegisterClassImplCategories);
    const bool libraryUnregistered = Succeeds(
        [] { return movrel::platform::UnregisterTypeLibrary(TypeLibrary().uuid, MajorVersion(), MinorVersion(), 0); });
    if (!libraryUnregistered)
        return SELFREG_E_TYPELIB;
    if (!UpdateAllFactories(false, {}))
        return SELFREG_E_CLASS;
    return S_OK;
}

}  // namespace movrel::module
