#include "automation/AutomationTesting.h"

#include <atomic>
#include <new>

namespace movrel {
namespace {

// Successes left before creations fail; negative: no failure injected.
// Not thread_local: this code lives in the module, which hosts load and
// unload at run time, and a thread-local of an unloaded module leaves a
// stale slot in every thread's TLS vector (the sanitizers' leak check of
// the tests read one and crashed at exit).
std::atomic<long> g_viewCreationsLeft{-1};

}  // namespace

void CheckInjectedViewCreationFailure()
{
    const long left = g_viewCreationsLeft.load();
    if (left < 0)
        return;
    if (left == 0)
        throw std::bad_alloc();
    g_viewCreationsLeft = left - 1;
}

namespace testing {

ScopedViewCreationFailure::ScopedViewCreationFailure(long successes) : previous_(g_viewCreationsLeft.load())
{
    g_viewCreationsLeft = successes < 0 ? 0 : successes;
}

ScopedViewCreationFailure::~ScopedViewCreationFailure()
{
    g_viewCreationsLeft = previous_;
}

}  // namespace testing
}  // namespace movrel
