#include "module/ModuleRegistration.h"

#include "automation/MovrelIdentifiers.h"
#include "module/ModuleFactories.h"
#include "module/ModuleIdentity.h"
#include "platform/registry/Activation.h"
#include "platform/registry/ComponentCategories.h"
#include "platform/registry/SelfRegistration.h"
#include "resources/ResourceAccess.h"

#include <array>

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

constexpr std::array<CATID, 2> kControlCategories{CATID_SafeForScripting,
                                                  CATID_SafeForInitializing};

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
    const HRESULT created = CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr,
                                             CLSCTX_INPROC_SERVER, IID_ICatRegister,
                                             reinterpret_cast<void**>(&manager));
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
        allDone = Succeeds([&] { return factory->UpdateRegistry(doRegister, modulePath); }) &&
                  allDone;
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
    control.typeName = TypeNameString(movrel::resources::StringId::kControlTypeName,
                                      u"VQuarrin Control");
    control.toolboxBitmapId = movrel::resources::BitmapId::kToolbox;
    control.registrationFlags = movrel::platform::kRegisterApartmentThreading;
    control.miscStatus = kControlMiscStatus;
    control.typeLibraryId = LIBID_MOVRELLib;
    control.typeLibraryMajorVersion = kTypeLibraryMajorVersion;
    control.typeLibraryMinorVersion = kTypeLibraryMinorVersion;
    control.modulePath = modulePath;
    return movrel::platform::RegisterControlClass(control);
}

bool UpdatePropertyPageRegistry(bool doRegister, const std::string& modulePath)
{
    if (!doRegister)
        return movrel::platform::UnregisterClass(CLSID_VQuarrinPropPage);
    return movrel::platform::RegisterPropertyPageClass(
        CLSID_VQuarrinPropPage,
        TypeNameString(movrel::resources::StringId::kPropertyPageTypeName,
                       u"VQuarrin Property Page"),
        modulePath);
}

HRESULT RegisterModuleServer(const std::string& modulePath)
{
    const bool libraryRegistered = Succeeds([&] {
        return movrel::platform::RegisterTypeLibrary(
            LIBID_MOVRELLib, kTypeLibraryMajorVersion, kTypeLibraryMinorVersion,
            kTypeLibraryLocale, kTypeLibraryHelpString, modulePath, kLibraryFlagControl);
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
    const bool libraryUnregistered = Succeeds([] {
        return movrel::platform::UnregisterTypeLibrary(LIBID_MOVRELLib, kTypeLibraryMajorVersion,
                                                       kTypeLibraryMinorVersion, 0);
    });
    if (!libraryUnregistered)
        return SELFREG_E_TYPELIB;
    if (!UpdateAllFactories(false, {}))
        return SELFREG_E_CLASS;
    return S_OK;
}

}  // namespace movrel::module
