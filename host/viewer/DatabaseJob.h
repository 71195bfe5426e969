// One piece of work on the database in a worker thread, on a connection of
// its own, so that a long query leaves the window responsive and can be
// cancelled. The result is handed back on the thread that started it.
#pragma once

#include "host/viewer/QueryInterrupter.h"
#include "host/viewer/ViewerDatabase.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

namespace movrel::viewer {

struct JobOutcome {
    bool cancelled = false;
    QString problem;  // the message of what the work threw; empty when it ran through
};

class DatabaseJob : public QObject {
    Q_OBJECT
public:
    // Runs on the worker thread with a connected connection; checks
    // cancelled between its queries and throws to report a problem.
    using Work = std::function<void(const ViewerDatabase& connection, const std::atomic<bool>& cancelled)>;
    // Runs on this object's thread once the work is over.
    using Done = std::function<void(const JobOutcome& outcome)>;

    explicit DatabaseJob(const ViewerDatabase& database, QObject* parent = nullptr);
    ~DatabaseJob() override;

    // Starts work; a job still running is cancelled first and its done is
    // never called.
    void Start(Work work, Done done);
    // True from Start until done is called.
    bool Running() const { return running_; }
    // Asks the running work to stop; done follows with cancelled set.
    void Cancel();

private:
    JobOutcome Run(const Work& work);
    void StopWorker();

    const ViewerDatabase& database_;
    QThread* thread_ = nullptr;
    int generation_ = 0;  // of the job whose outcome is reported
    bool running_ = false;
    std::atomic<bool> cancelled_{false};
    QueryInterrupter interrupter_;
};

}  // namespace movrel::viewer
