#include "host/viewer/DatabaseJob.h"

#include <memory>

namespace movrel::viewer {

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
    interrupter_.Interrupt(database_);
}

}  // namespace movrel::viewer
