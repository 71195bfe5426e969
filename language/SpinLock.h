// The busy-wait lock around the process-wide resource-module set: cycles
// of at most 100 attempts, an attempt skipped while the word reads 1 and
// otherwise an atomic exchange of 1 that succeeds when the word was 0; after
// a cycle without success the thread gives up the rest of its time slice.
// Not re-entrant.
//
// Not a std::mutex: the lock is this one word, taken by a single exchange
// and held only while the set is opened or released, and its steps (one
// attempt, the cycle, the yield) are the lock's documented behaviour, which
// TryAcquire lets a test see. The longer reading of modules under it is
// guarded by a std::mutex (ResourceModules.cpp).
#pragma once

#include <atomic>
#include <cstdint>

namespace movrel::locale {

class SpinLock {
public:
    static constexpr int kAttemptsPerCycle = 100;

    void Acquire();
    bool TryAcquire();  // one attempt
    void Release();

private:
    std::atomic<uint32_t> m_word{0};
};

class SpinLockGuard {
public:
    explicit SpinLockGuard(SpinLock& lock) : m_lock(lock) { m_lock.Acquire(); }
    ~SpinLockGuard() { m_lock.Release(); }
    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;

private:
    SpinLock& m_lock;
};

}  // namespace movrel::locale
