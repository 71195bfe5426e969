#include "host/viewer/DatabaseJob.h"

#include <sqlite3.h>

#include <memory>

namespace movrel::viewer {

namespace {

// A work of several queries (measuring runs one per column) is stopped by
// a cancel that comes between two of them too: SQLite asks this every few
// steps of each statement, and stops the statement on a yes.
int StopWhenCancelled(void* cancelled)
{
    return static_cast<const std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}

}  // namespace

DatabaseJob::DatabaseJob(const ViewerDatabase& database, QObject* parent) : QObject(parent), database_(database) {}

DatabaseJob::~DatabaseJob()
{
    StopWorker();
}

void DatabaseJob::StopWorker()
{
    if (!thread_)
        return;
    Cancel();
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
}

void DatabaseJob::Start(Work work, Done done)
{
    StopWorker();
    cancelled_ = false;
    running_ = true;
    const int generation = ++generation_;
    thread_ = QThread::create([this, work = std::move(work), done = std::move(done), generation] {
        const JobOutcome outcome = Run(work);
        QMetaObject::invokeMethod(
            this,
            [this, done, outcome, generation] {
                if (generation != generation_)
                    return;  // a newer job replaced this one
                running_ = false;
                done(outcome);
            },
            Qt::QueuedConnection);
    });
    thread_->start();
}

JobOutcome DatabaseJob::Run(const Work& work)
{
    JobOutcome outcome;
    // Made, used and closed on this thread, as Qt SQL wants.
    std::unique_ptr<ViewerDatabase> connection = database_.Clone();
    try {
        connection->Connect();
        constexpr int kStepsBetweenChecks = 1000;
        if (sqlite3* handle = SqliteHandleOf(*connection))
            sqlite3_progress_handler(handle, kStepsBetweenChecks, &StopWhenCancelled, &cancelled_);
        interrupter_.Reach(connection.get());
        if (!cancelled_)
            work(*connection, cancelled_);
    } catch (const std::exception& error) {
        outcome.problem = QString::fromStdString(error.what());
    }
    interrupter_.Reach(nullptr);
    connection.reset();
    outcome.cancelled = cancelled_;
    return outcome;
}

void DatabaseJob::Cancel()
{
    cancelled_ = true;
    // The job's connection is its own: a PostgreSQL session ended stops the
    // query under way and every one after it.
    interrupter_.EndSession(database_);
}

}  // namespace movrel::viewer
