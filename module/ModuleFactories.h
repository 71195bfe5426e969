// The module's two class factories: the control and its property page.
#pragma once

#include "module/ModuleClassFactory.h"

#include <array>

namespace movrel::module {

ModuleClassFactory& ControlFactory();
ModuleClassFactory& PropertyPageFactory();

// Every factory of the module, in registration order.
std::array<ModuleClassFactory*, 2> ModuleFactories();

// The factory of the class, or null when the module serves no such class.
ModuleClassFactory* FindModuleFactory(REFCLSID classId);

}  // namespace movrel::module
