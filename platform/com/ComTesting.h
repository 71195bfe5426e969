// Fault injection for tests of code built on this layer: each guard affects
// only the calling thread and only while it lives, so parallel tests do not
// see each other's failures. The guards live in the shared COM runtime, so a
// guard set by a host reaches the module it calls as well.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/com/RuntimeApi.h"

namespace movrel::com::testing {

// Lets the next `successes` BSTR allocations of this thread succeed, then
// makes every later one fail (return null) until the guard ends.
class MOVREL_RUNTIME_API ScopedBstrAllocationFailure {
public:
    explicit ScopedBstrAllocationFailure(long successes = 0);
    ~ScopedBstrAllocationFailure();
    ScopedBstrAllocationFailure(const ScopedBstrAllocationFailure&) = delete;
    ScopedBstrAllocationFailure& operator=(const ScopedBstrAllocationFailure&) = delete;

private:
    long previous_;
};

// Makes CreateErrorInfo on this thread fail with `result` while it lives.
class MOVREL_RUNTIME_API ScopedErrorInfoCreationFailure {
public:
    explicit ScopedErrorInfoCreationFailure(HRESULT result);
    ~ScopedErrorInfoCreationFailure();
    ScopedErrorInfoCreationFailure(const ScopedErrorInfoCreationFailure&) = delete;
    ScopedErrorInfoCreationFailure& operator=(const ScopedErrorInfoCreationFailure&) = delete;

private:
    HRESULT previous_;
};

}  // namespace movrel::com::testing
