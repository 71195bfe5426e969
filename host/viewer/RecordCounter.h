// Counts rows on a connection of its own in a worker thread, so that a long
// count leaves the window responsive and can be cancelled.
#pragma once

#include "host/viewer/DatabaseJob.h"
#include "host/viewer/RangeFilter.h"
#include "host/viewer/ViewerDatabase.h"

#include <QObject>
#include <QString>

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

    // Starts counting filter's rows (and all rows with withTotal); a count
    // still running is cancelled first and its result never reported.
    // finished is emitted on this object's thread.
    void Start(const QString& table, const SqlFilter& filter, bool withTotal);
    // True from Start until finished is emitted.
    bool Running() const { return job_.Running(); }
    // Asks the running count to stop; it finishes with cancelled set.
    void Cancel() { job_.Cancel(); }

signals:
    void finished(const movrel::viewer::CountResult& result);

private:
    DatabaseJob job_;
};

}  // namespace movrel::viewer

Q_DECLARE_METATYPE(movrel::viewer::CountResult)
