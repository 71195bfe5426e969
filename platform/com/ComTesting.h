// Fault injection for tests of code built on this layer: each guard affects
// only the calling thread and only while it lives, so parallel tests do not
// see each other's failures.
#pragma once

#include "platform/com/ComTypes.h"

namespace movrel::com::testing {

// Lets the next `successes` BSTR allocations of this thread succeed, then
// makes every later one fail (return null) until the guard ends.
class ScopedBstrAllocationFailure {
 public:
  explicit ScopedBstrAllocationFailure(long successes = 0);
  ~ScopedBstrAllocationFailure();
  ScopedBstrAllocationFailure(const ScopedBstrAllocationFailure&) = delete;
  ScopedBstrAllocationFailure& operator=(const ScopedBstrAllocationFailure&) = delete;

 private:
  long previous_;
};

// Makes CreateErrorInfo on this thread fail with `result` while it lives.
class ScopedErrorInfoCreationFailure {
 public:
  explicit ScopedErrorInfoCreationFailure(HRESULT result);
  ~ScopedErrorInfoCreationFailure();
  ScopedErrorInfoCreationFailure(const ScopedErrorInfoCreationFailure&) = delete;
  ScopedErrorInfoCreationFailure& operator=(const ScopedErrorInfoCreationFailure&) = delete;

 private:
  HRESULT previous_;
};

}  // namespace movrel::com::testing
