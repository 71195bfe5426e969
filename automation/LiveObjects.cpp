#include "automation/LiveObjects.h"

#include <atomic>

#include "automation/ControlFactory.h"

namespace movrel {
namespace {

// Objects may be made on several threads of a host (one apartment each).
std::atomic<long> g_liveObjects{0};

}  // namespace

LiveObjectMark::LiveObjectMark()
{
    g_liveObjects.fetch_add(1, std::memory_order_relaxed);
}

LiveObjectMark::~LiveObjectMark()
{
    g_liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

long LiveObjectCount()
{
    return g_liveObjects.load(std::memory_order_relaxed);
}

}  // namespace movrel
