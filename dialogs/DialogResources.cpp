/*
 * Looks up resources by id: a template missing from the module falls back to the built-in set, a
 * missing string to empty text.
 */
#include "dialogs/DialogResources.h"

#include "resources/ResourceAccess.h"

namespace movrel {

resources::DialogTemplate DialogTemplateFor(int id)
{
    if (std::optional<resources::DialogTemplate> found = resources::LoadDialogTemplate(id))
        return std::move(*found);
    return resources::BuiltinResources()->dialogs.at(id);
}

QString ResourceText(int id)
{
    return QString::fromStdU16String(resources::LoadString(id).value_or(std::u16string()));
}

}  // namespace movrel
