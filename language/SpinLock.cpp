/*
 * Spins on one atomic word; the acquire exchange pairs with the release in Release, so a new
 * holder sees what the last one wrote.
 */
#include "language/SpinLock.h"

#include <thread>

namespace movrel::locale {

bool SpinLock::TryAcquire()
{
    if (m_word.load(std::memory_order_relaxed) == 1)
        return false;
    return m_word.exchange(1, std::memory_order_acquire) == 0;
}

void SpinLock::Acquire()
{
    for (;;) {
        for (int attempt = 0; attempt < kAttemptsPerCycle; ++attempt)
            if (TryAcquire())
                return;
        std::this_thread::yield();
    }
}

void SpinLock::Release()
{
    m_word.exchange(0, std::memory_order_release);
}

}  // namespace movrel::locale
