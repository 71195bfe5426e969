/*
 * Keeps one shared list of injected failures and a write hook for tests. A ScopedRegistryFault
 * adds an entry and its destructor takes that entry out, while RegistryFaultTriggered counts a run
 * against the matching entries. A mutex guards the list; the hook is a separate atomic pointer.
 */
#include "RegistryFaults.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace movrel::platform {
namespace {

struct Fault {
    int id;
    RegistryOperation operation;
    int successesLeft;
};

struct FaultTable {
    std::mutex mutex;
    std::vector<Fault> faults;
    int nextId = 1;
};

FaultTable& Faults()
{
    static FaultTable table;
    return table;
}

std::atomic<RegistryWriteHook> g_writeHook{nullptr};

}  // namespace

ScopedRegistryFault::ScopedRegistryFault(RegistryOperation operation, int successesFirst)
{
    FaultTable& table = Faults();
    std::lock_guard<std::mutex> lock(table.mutex);
    m_id = table.nextId++;
    table.faults.push_back({m_id, operation, std::max(0, successesFirst)});
}

ScopedRegistryFault::~ScopedRegistryFault()
{
    FaultTable& table = Faults();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.faults.erase(std::remove_if(table.faults.begin(), table.faults.end(),
                                      [this](const Fault& fault) { return fault.id == m_id; }),
                       table.faults.end());
}

bool RegistryFaultTriggered(RegistryOperation operation)
{
    FaultTable& table = Faults();
    std::lock_guard<std::mutex> lock(table.mutex);
    bool triggered = false;
    for (Fault& fault : table.faults) {
        if (fault.operation != operation)
            continue;
        // With successesFirst 2, the first two runs lower the count to 0 and later runs trigger.
        // The loop goes on after a hit so that nested faults count this run too.
        if (fault.successesLeft > 0)
            --fault.successesLeft;
        else
            triggered = true;
    }
    return triggered;
}

void SetRegistryWriteHook(RegistryWriteHook hook)
{
    g_writeHook.store(hook);
}

RegistryWriteHook CurrentRegistryWriteHook()
{
    return g_writeHook.load();
}

}  // namespace movrel::platform
