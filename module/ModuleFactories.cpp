/*
 * Owns the module's two class factories as function-local statics and finds one by class id. Each
 * is built on first use, and a lookup goes through ModuleFactories, so asking for either class
 * builds both and registers the dialog runner.
 */
#include "module/ModuleFactories.h"

#include "automation/ControlFactory.h"
#include "automation/MovrelIdentifiers.h"
#include "dialogs/SelectionDialogRunner.h"
#include "module/ModuleIdentity.h"
#include "module/ModuleRegistration.h"

namespace movrel::module {

ModuleClassFactory& ControlFactory()
{
    // Every control this module makes shows its selection dialog with the
    // module's own runner, registered before the first control exists.
    static const bool dialogRunnerRegistered = (RegisterSelectionDialogRunner(), true);
    // The variable exists only for its initializer, which runs once; the cast keeps the compiler
    // from reporting it as unused.
    static_cast<void>(dialogRunnerRegistered);
    static ModuleClassFactory factory(CLSID_VQuarrin, &CreateVQuarrinControl, &UpdateControlRegistry);
    return factory;
}

ModuleClassFactory& PropertyPageFactory()
{
    static ModuleClassFactory factory(CLSID_VQuarrinPropPage, &CreateVQuarrinPropPage, &UpdatePropertyPageRegistry);
    return factory;
}

std::array<ModuleClassFactory*, 2> ModuleFactories()
{
    return {&ControlFactory(), &PropertyPageFactory()};
}

ModuleClassFactory* FindModuleFactory(REFCLSID classId)
{
    for (ModuleClassFactory* factory : ModuleFactories()) {
        if (factory->ClassId() == classId)
            return factory;
    }
    // DllGetClassObject turns this null into CLASS_E_CLASSNOTAVAILABLE.
    return nullptr;
}

}  // namespace movrel::module
