/*
 * Keeps two process-wide atomic counts, server locks and factory references, and joins them with
 * the number of live objects to decide whether the module may be unloaded. Both counts go down
 * only through DecrementIfPositive.
 */
#include "module/ModuleLocks.h"

#include "automation/ControlFactory.h"

#include <atomic>

namespace movrel::module {
namespace {

std::atomic<long> g_locks{0};
std::atomic<long> g_factoryReferences{0};

// Lowers a count by one unless it is zero already; false when it was zero.
bool DecrementIfPositive(std::atomic<long>& count, long* after)
{
    // A failed exchange reloads current, so zero is tested again before each try. Two threads that
    // both see 1 therefore cannot bring the count to -1.
    long current = count.load();
    do {
        if (current <= 0)
            return false;
    } while (!count.compare_exchange_weak(current, current - 1));
    *after = current - 1;
    return true;
}

}  // namespace

HRESULT LockModule()
{
    ++g_locks;
    return S_OK;
}

HRESULT UnlockModule()
{
    long after = 0;
    return DecrementIfPositive(g_locks, &after) ? S_OK : E_UNEXPECTED;
}

long ModuleLockCount()
{
    return g_locks.load();
}

long AddFactoryReference()
{
    return ++g_factoryReferences;
}

long ReleaseFactoryReference()
{
    long after = 0;
    // An extra release reports 0.
    return DecrementIfPositive(g_factoryReferences, &after) ? after : 0;
}

long FactoryReferenceCount()
{
    return g_factoryReferences.load();
}

HRESULT CanUnloadModule()
{
    const bool unused = movrel::LiveObjectCount() == 0 && g_locks.load() == 0 && g_factoryReferences.load() == 0;
    return unused ? S_OK : S_FALSE;
}

}  // namespace movrel::module
