#include "automation/AutomationTesting.h"

#include <new>

namespace movrel {
namespace {

// Successes left before creations fail; negative: no failure injected.
thread_local long t_viewCreationsLeft = -1;

}  // namespace

void CheckInjectedViewCreationFailure()
{
    if (t_viewCreationsLeft < 0)
        return;
    if (t_viewCreationsLeft == 0)
        throw std::bad_alloc();
    --t_viewCreationsLeft;
}

namespace testing {

ScopedViewCreationFailure::ScopedViewCreationFailure(long successes) : previous_(t_viewCreationsLeft)
{
    t_viewCreationsLeft = successes < 0 ? 0 : successes;
}

ScopedViewCreationFailure::~ScopedViewCreationFailure()
{
    t_viewCreationsLeft = previous_;
}

}  // namespace testing
}  // namespace movrel
