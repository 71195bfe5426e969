// Counts rows on a connection of its own in a worker thread, so that a long
// count leaves the window responsive and can be cancelled: SQLite is
// interrupted, a PostgreSQL backend is asked to cancel its query.
#pragma once

#include "host/viewer/RangeFilter.h"
#include "host/viewer/ViewerDatabase.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace movrel::viewer {

struct CountResult {
    std::optional<qint64> total;  // when asked for
    qint64 matches = 0;
    bool cancelled = false;
    QString problem;  // the database's message when the count failed
};

class RecordCounter : public QObject {
    Q_OBJECT
public:
    explicit RecordCounter(const ViewerDatabase& database, QObject* parent = nullptr);
    ~RecordCounter() override;

    // Starts counting filter's rows (and all rows with withTotal); a count
    // still running is cancelled first and its result never reported.
    // finished is emitted on this object's thread.
    void Start(const QString& table, const SqlFilter& filter, bool withTotal);
    // True from Start until finished is emitted.
    bool Running() const { return running_; }
    // Asks the running count to stop; it finishes with cancelled set.
    void Cancel();

signals:
    void finished(const movrel::viewer::CountResult& result);

private:
    CountResult Count(const QString& table, const SqlFilter& filter, bool withTotal);
    void StopWorker();
    // Makes connection the one Cancel reaches (none: the count is over).
    void Reach(const ViewerDatabase* connection);

    const ViewerDatabase& database_;
    QThread* thread_ = nullptr;
    int generation_ = 0;  // of the count whose result is reported
    bool running_ = false;
    std::atomic<bool> cancelled_{false};
    // What Cancel reaches the worker's connection through, set while it is
    // open; the lock keeps the connection from closing under an interrupt.
    std::mutex connectionLock_;
    void* sqliteHandle_ = nullptr;
    qint64 backendProcess_ = 0;
};

}  // namespace movrel::viewer

Q_DECLARE_METATYPE(movrel::viewer::CountResult)
