#include "automation/LiveObjects.h"

#include <atomic>

#include "automation/ControlFactory.h"
#include "platform/typelib/TypeLibraryObject.h"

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
    // The type information the objects hand out is code of the module too.
    return g_liveObjects.load(std::memory_order_relaxed) + typelib::LiveTypeInformationObjectCount();
}

}  // namespace movrel
