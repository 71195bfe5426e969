// Stops the query running on a connection from outside the query: from
// another thread (a Cancel button while a worker reads) or from a signal
// handler (SIGINT or SIGTERM while the program's own thread queries). SQLite
// is interrupted through its handle; a PostgreSQL server is sent libpq's
// cancel request, which is safe in a signal handler too.
#pragma once

#include "host/viewer/ViewerDatabase.h"

#include <atomic>

struct sqlite3;
struct pg_cancel;

namespace movrel::viewer {

// The SQLite handle of connection; none for PostgreSQL.
sqlite3* SqliteHandleOf(const ViewerDatabase& connection);

class QueryInterrupter {
public:
    QueryInterrupter() = default;
    // Reaches signalled and interrupts its query on SIGINT and SIGTERM until
    // destroyed; outside such a scope the signals do what they always do.
    // One such interrupter at a time.
    explicit QueryInterrupter(const ViewerDatabase& signalled);
    ~QueryInterrupter();
    QueryInterrupter(const QueryInterrupter&) = delete;
    QueryInterrupter& operator=(const QueryInterrupter&) = delete;

    // Makes connection the one Interrupt reaches (none: nothing to stop).
    // Called by the thread that uses the connection, before it closes it:
    // it waits for an interrupt under way to be done with the old one.
    void Reach(const ViewerDatabase* connection);
    // Stops the query under way on the reached connection, if any.
    void Interrupt();
    // Interrupts, and has a PostgreSQL server end the connection's session,
    // so that no later query runs on it either; through is a connection of
    // the calling thread to the same database.
    void EndSession(const ViewerDatabase& through);

    // The signal that arrived since the program started, or 0.
    static int SignalReceived();

private:
    std::atomic<sqlite3*> sqliteHandle_{nullptr};
    std::atomic<pg_cancel*> postgreSqlCancel_{nullptr};
    std::atomic<qint64> backendProcess_{0};
    // Interrupts under way; Reach waits for none before it lets go of a
    // connection (a lock would not do: a signal handler must not wait).
    std::atomic<int> interrupting_{0};
    bool catchesSignals_ = false;
};

}  // namespace movrel::viewer
