/*
 * Checks that a held lock refuses every attempt until it is released, and that eight threads never
 * meet inside the guarded section.
 */
#include "language/SpinLock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace movrel::locale {
namespace {

TEST(SpinLock, HeldLockRefusesEveryAttemptAlsoFromItsOwner)
{
    SpinLock lock;
    EXPECT_TRUE(lock.TryAcquire());
    EXPECT_FALSE(lock.TryAcquire());  // not re-entrant
    lock.Release();
    EXPECT_TRUE(lock.TryAcquire());
    lock.Release();
}

TEST(SpinLock, KeepsThreadsOutOfEachOthersCriticalSection)
{
    SpinLock lock;
    long counter = 0;  // deliberately not atomic: the lock must protect it
    int inside = 0;
    bool overlapped = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                SpinLockGuard guard(lock);
                // A thread that enters while another is inside finds 2 or more here. Lost updates
                // would also leave the counter below 160000.
                if (++inside != 1)
                    overlapped = true;
                ++counter;
                --inside;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(counter, 8 * 20000);
}

}  // namespace
}  // namespace movrel::locale
