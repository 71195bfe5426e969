// The dialogs' templates and strings from the resource module in use.
#pragma once

#include <QString>

#include "resources/format/DialogTemplate.h"

namespace movrel {

// The template of the current resource module, else the built-in one (a
// module that lacks it is refused when loaded, so that is a safety net).
// std::out_of_range for an id that no resources carry.
resources::DialogTemplate DialogTemplateFor(int id);

// The string of the current resource module, or an empty text.
QString ResourceText(int id);

}  // namespace movrel
