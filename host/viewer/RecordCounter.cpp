/*
 * Counts a table's rows inside a DatabaseJob and passes the outcome on through the finished
 * signal. Both lambdas hold the result by shared_ptr, so it lives on after Start returns.
 */
#include "host/viewer/RecordCounter.h"

#include "host/viewer/FilterQuery.h"

#include <memory>

namespace movrel::viewer {

RecordCounter::RecordCounter(const ViewerDatabase& database, QObject* parent) : QObject(parent), job_(database)
{
    qRegisterMetaType<CountResult>();
}

void RecordCounter::Start(const QString& table, const SqlFilter& filter, bool withTotal)
{
    auto result = std::make_shared<CountResult>();
    job_.Start(
        [result, table, filter, withTotal](const ViewerDatabase& connection, const std::atomic<bool>& cancelled) {
            if (withTotal)
                result->total = CountRows(connection, table, SqlFilter{});
            // A cancel during the first count skips the second, and matches stays 0.
            if (!cancelled)
                result->matches = CountRows(connection, table, filter);
        },
        [this, result](const JobOutcome& outcome) {
            result->cancelled = outcome.cancelled;
            result->problem = outcome.problem;
            emit finished(*result);
        });
}

}  // namespace movrel::viewer
