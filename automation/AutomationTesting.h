// Fault injection for tests of the automation objects: affects the whole
// process while the guard lives, so a test that uses it makes its objects
// on one thread.
#pragma once

namespace movrel::testing {

// Lets the next `successes` field or range objects be made, then makes
// every later attempt fail as if memory had run out.
class ScopedViewCreationFailure {
public:
    explicit ScopedViewCreationFailure(long successes = 0);
    ~ScopedViewCreationFailure();
    ScopedViewCreationFailure(const ScopedViewCreationFailure&) = delete;
    ScopedViewCreationFailure& operator=(const ScopedViewCreationFailure&) = delete;

private:
    long previous_;
};

}  // namespace movrel::testing

namespace movrel {

// Throws std::bad_alloc when a ScopedViewCreationFailure says so.
void CheckInjectedViewCreationFailure();

}  // namespace movrel
