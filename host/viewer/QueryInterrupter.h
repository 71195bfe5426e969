// Stops a query that runs on a connection used by another thread: SQLite is
// interrupted through its handle, a PostgreSQL backend is asked to cancel
// its query from a connection of the calling thread.
#pragma once

#include "host/viewer/ViewerDatabase.h"

#include <mutex>

struct sqlite3;

namespace movrel::viewer {

// The SQLite handle of connection; none for PostgreSQL.
sqlite3* SqliteHandleOf(const ViewerDatabase& connection);

class QueryInterrupter {
public:
    enum class Stop {
        Query,    // the query under way only
        Session,  // PostgreSQL: the server ends the connection's session, so that no later query runs
    };

    // Makes connection the one Interrupt reaches (none: nothing to stop).
    // Called by the thread that uses the connection, before it closes it.
    void Reach(const ViewerDatabase* connection);
    // Stops the query running on the reached connection, if any; through is
    // a connection of the calling thread to the same database.
    void Interrupt(const ViewerDatabase& through, Stop stop = Stop::Query);

private:
    // The lock keeps the connection from closing under an interrupt.
    std::mutex lock_;
    sqlite3* sqliteHandle_ = nullptr;
    qint64 backendProcess_ = 0;
};

}  // namespace movrel::viewer
