// Steps 3 to 5: the process-wide set of resource modules and the choice of
// the current resource module.
#include "language/ControlLanguage.h"

#include "language/LocaleLibrary.h"
#include "language/NeverDestroyed.h"
#include "language/SpinLock.h"
#include "resources/ResourceAccess.h"

#include <atomic>
#include <map>
#include <mutex>

namespace movrel::locale {

namespace {

struct ModuleSetState {
    SpinLock lock;
    std::atomic<TqlResourceSet*> set{nullptr};
    std::u16string hint;  // the open set's, under the lock

    // Modules already read, by handle (each file is checked once per set),
    // and the choice among them; a reopening closes the old set under it.
    std::mutex installed;
    std::map<const TqlModule*, resources::ModuleLoadResult> loaded;
    CurrentModuleInfo current;
};

// Never destroyed, so that the close at module exit finds it whatever order
// static destruction takes; the close empties what it holds on the heap.
ModuleSetState& State()
{
    static NeverDestroyed<ModuleSetState> state;
    return state.Get();
}

CurrentModuleInfo BuiltinInfo(std::string refusal = {})
{
    return CurrentModuleInfo{resources::BuiltinResources()->language, {}, std::move(refusal), {}};
}

// Under the set lock.
void OpenSetLocked(ModuleSetState& state, const TqlModule* instance, const std::u16string& hint,
                   const std::u16string& pattern, int32_t flags)
{
    state.set.store(CurrentLocaleLibrary().OpenResourceModules(instance, hint.c_str(), pattern.c_str(), flags));
    state.hint = state.set.load() ? hint : std::u16string();
}

}  // namespace

bool OpenResourceModules(const TqlModule* instance, const std::u16string& hint, const std::u16string& pattern,
                         int32_t flags)
{
    ModuleSetState& state = State();
    SpinLockGuard guard(state.lock);
    if (!state.set.load())
        OpenSetLocked(state, instance, hint, pattern, flags);
    return state.set.load() != nullptr;
}

bool ReopenResourceModules(const TqlModule* instance, const std::u16string& hint, const std::u16string& pattern,
                           int32_t flags)
{
    ModuleSetState& state = State();
    std::map<const TqlModule*, resources::ModuleLoadResult> forgotten;
    {
        SpinLockGuard guard(state.lock);
        TqlResourceSet* open = state.set.load();
        if (open && (hint.empty() || hint == state.hint))
            return true;
        if (open) {
            // Under the mutex that SelectResourceModule holds while it asks
            // the set, so that no other control's choice runs on a closed
            // set. The old handles end with it and a new set may reuse an
            // address, so what was read by handle goes too.
            std::lock_guard<std::mutex> lock(state.installed);
            CurrentLocaleLibrary().CloseResourceModules(open);
            state.set.store(nullptr);
            forgotten.swap(state.loaded);
        }
        OpenSetLocked(state, instance, hint, pattern, flags);
    }
    return state.set.load() != nullptr;
}

std::u16string ResourceSetHint()
{
    ModuleSetState& state = State();
    SpinLockGuard guard(state.lock);
    return state.hint;
}

void SelectResourceModule(uint16_t language)
{
    ModuleSetState& state = State();
    std::lock_guard<std::mutex> lock(state.installed);
    TqlResourceSet* set = state.set.load();
    if (!set)
        return;
    const TqlModule* module = CurrentLocaleLibrary().GetResourceModule(set, language);
    // No handle, or the component's own: the built-in resources.
    if (!module || module->kind != TQL_MODULE_RESOURCES || module->structSize < sizeof(TqlModule) ||
        (!module->data && module->dataSize)) {
        resources::SetCurrentResources(nullptr);
        state.current = BuiltinInfo(module ? std::string() : "the library gave no module");
        return;
    }
    auto known = state.loaded.find(module);
    if (known == state.loaded.end())
        known = state.loaded.emplace(module, resources::LoadResourceModule(module->data, module->dataSize)).first;
    const resources::ModuleLoadResult& result = known->second;
    resources::SetCurrentResources(result.module);
    if (result.module)
        state.current =
            CurrentModuleInfo{result.module->language, module->path ? module->path : "", {}, result.missing};
    else
        state.current = BuiltinInfo((module->path ? std::string(module->path) + ": " : std::string()) + result.error);
}

bool ReleaseResourceModuleSet()
{
    ModuleSetState& state = State();
    {
        SpinLockGuard guard(state.lock);
        TqlResourceSet* set = state.set.load();
        if (!set)
            return false;
        CurrentLocaleLibrary().CloseResourceModules(set);
        state.set.store(nullptr);
        state.hint.clear();
    }
    // The set's handles end here; what was read from them is ours and stays
    // valid (the current resources may still show it), but nothing refers
    // to the set any more. Swapped out so that the tables are freed outside
    // the lock.
    std::map<const TqlModule*, resources::ModuleLoadResult> loaded;
    {
        std::lock_guard<std::mutex> lock(state.installed);
        loaded.swap(state.loaded);
        state.current = CurrentModuleInfo{};
    }
    return true;
}

void CloseResourceModules()
{
    if (ReleaseResourceModuleSet())
        resources::SetCurrentResources(nullptr);
}

bool ResourceModulesOpen()
{
    return State().set.load() != nullptr;
}

CurrentModuleInfo CurrentResourceModule()
{
    ModuleSetState& state = State();
    std::lock_guard<std::mutex> lock(state.installed);
    if (state.current.language == 0)
        return BuiltinInfo();
    return state.current;
}

}  // namespace movrel::locale
