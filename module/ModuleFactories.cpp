#include "module/ModuleFactories.h"

#include "automation/ControlFactory.h"
#include "automation/MovrelIdentifiers.h"
#include "module/ModuleIdentity.h"
#include "module/ModuleRegistration.h"

namespace movrel::module {

ModuleClassFactory& ControlFactory()
{
    static ModuleClassFactory factory(CLSID_VQuarrin, kControlProgId, &CreateVQuarrinControl, &UpdateControlRegistry);
    return factory;
}

ModuleClassFactory& PropertyPageFactory()
{
    static ModuleClassFactory factory(CLSID_VQuarrinPropPage, kPropertyPageProgId, &CreateVQuarrinPropPage,
                                      &UpdatePropertyPageRegistry);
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
    return nullptr;
}

}  // namespace movrel::module
