/*
 * Settles which language a control uses and loads resources for it. The choice starts from the
 * locale library's default language and yields to an ambient locale id; set-up then looks for the
 * resource directory, opens the modules and selects one by language. The IDispatch overloads only
 * query the site for its locale id and pass it on.
 */
#include "locale/ControlLanguage.h"

#include "locale/AmbientLocale.h"
#include "locale/ComponentInstance.h"
#include "locale/LocaleLibrary.h"

namespace movrel::locale {

ControlLanguage ChooseControlLanguage(std::optional<uint32_t> ambientLocaleId)
{
    ControlLanguage control;
    control.m_langId = CurrentLocaleLibrary().GetDefaultLanguage();
    control.m_szResourceDir.clear();
    // An id of 0 counts as no ambient locale, so the default set above stays.
    if (ambientLocaleId && *ambientLocaleId != 0)
        control.m_langId = *ambientLocaleId;
    return control;
}

ControlLanguage SetUpControlLanguage(std::optional<uint32_t> ambientLocaleId)
{
    ControlLanguage control = ChooseControlLanguage(ambientLocaleId);
    FindTempResourceDir(control);
    // A module is selected only after a successful open; the language choice is returned either
    // way.
    if (OpenResourceModules(ComponentModuleInstance(), control.m_szResourceDir, kResourceModulePattern,
                            kOpenResourceModulesFlags))
        SelectResourceModule(control.Language());
    return control;
}

ControlLanguage SetUpControlLanguage(IDispatch* site)
{
    return SetUpControlLanguage(QueryAmbientLocaleId(site));
}

bool ApplyAmbientLocale(ControlLanguage& control, std::optional<uint32_t> ambientLocaleId)
{
    // Without a usable id, control keeps its old value and no module is opened.
    if (!ambientLocaleId || *ambientLocaleId == 0)
        return false;
    control = SetUpControlLanguage(ambientLocaleId);
    return true;
}

bool ApplyAmbientLocale(ControlLanguage& control, IDispatch* site)
{
    return ApplyAmbientLocale(control, QueryAmbientLocaleId(site));
}

}  // namespace movrel::locale
