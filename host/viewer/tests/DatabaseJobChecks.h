// A job in the worker is stopped by Cancel even when the cancel comes
// between two of its queries, as it does for a work (measuring a table)
// that runs one query per column and never looks at the flag itself.
#pragma once

#include "host/viewer/DatabaseJob.h"
#include "host/viewer/FilterQuery.h"
#include "host/viewer/tests/LargeTableChecks.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace movrel::viewer::testing {

inline void ExpectCancelStopsManyQueries(const ViewerDatabase& database)
{
    DatabaseJob job(database);
    std::atomic<int> queries{0};
    constexpr int kQueries = 60;
    std::optional<JobOutcome> outcome;
    job.Start(
        [&queries](const ViewerDatabase& connection, const std::atomic<bool>&) {
            // Queries of a few thousand steps with long pauses between them.
            for (int i = 0; i < kQueries; ++i) {
                RunBound(
                    connection,
                    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                                   "SELECT count(*) FROM n"),
                    {});
                ++queries;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        },
        [&outcome](const JobOutcome& done) { outcome = done; });
    ASSERT_TRUE(WaitFor([&] { return queries > 0; }));
    QElapsedTimer clock;
    clock.start();
    job.Cancel();
    ASSERT_TRUE(WaitFor([&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->cancelled);
    EXPECT_LT(queries, kQueries);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(job.Running());
}

}  // namespace movrel::viewer::testing
