/*
 * Settles a control's language and opens its resource modules. The site's ambient locale, if there
 * is one, overrides the library's default language; then the resource directory is looked up, the
 * modules are opened and the one for the language is selected. First setup and a later change of
 * locale share these steps and differ only in how the modules are opened.
 */
#include "language/ControlLanguage.h"

#include "language/AmbientLocale.h"
#include "language/ComponentInstance.h"
#include "language/LocaleLibrary.h"

namespace movrel::locale {

ControlLanguage ChooseControlLanguage(std::optional<uint32_t> ambientLocaleId)
{
    ControlLanguage control;
    control.m_langId = CurrentLocaleLibrary().GetDefaultLanguage();
    control.m_szResourceDir.clear();
    // Zero counts as no answer and leaves the default language.
    if (ambientLocaleId && *ambientLocaleId != 0)
        control.m_langId = *ambientLocaleId;
    return control;
}

namespace {

enum class OpenSet { KeepItsHint, PassANewHint };

ControlLanguage RunLanguageSteps(std::optional<uint32_t> ambientLocaleId, OpenSet open)
{
    ControlLanguage control = ChooseControlLanguage(ambientLocaleId);
    FindTempResourceDir(control);
    const auto opener = open == OpenSet::KeepItsHint ? OpenResourceModules : ReopenResourceModules;
    // If opening fails, the chosen language is still returned, but no module is selected and no
    // searched directory recorded.
    if (opener(ComponentModuleInstance(), control.m_szResourceDir, kResourceModulePattern, kOpenResourceModulesFlags)) {
        SelectResourceModule(control.Language());
        control.m_searchedDirectory = ResourceSetHint();
    }
    return control;
}

}  // namespace

ControlLanguage SetUpControlLanguage(std::optional<uint32_t> ambientLocaleId)
{
    return RunLanguageSteps(ambientLocaleId, OpenSet::KeepItsHint);
}

ControlLanguage SetUpControlLanguage(IDispatch* site)
{
    return SetUpControlLanguage(QueryAmbientLocaleId(site));
}

bool ApplyAmbientLocale(ControlLanguage& control, std::optional<uint32_t> ambientLocaleId)
{
    if (!ambientLocaleId || *ambientLocaleId == 0)
        return false;
    // Replaces the whole state, and true means that a locale was given, not that modules were
    // opened.
    control = RunLanguageSteps(ambientLocaleId, OpenSet::PassANewHint);
    return true;
}

bool ApplyAmbientLocale(ControlLanguage& control, IDispatch* site)
{
    return ApplyAmbientLocale(control, QueryAmbientLocaleId(site));
}

}  // namespace movrel::locale
