// Stops a query that runs on a connection used by another thread: SQLite is
// interrupted through its handle, a PostgreSQL backend is asked to cancel
// its query from a connection of the calling thread.
#pragma once

#include "host/viewer/ViewerDatabase.h"

#include <mutex>

struct sqlite3;

namespace movrel::viewer {

class QueryInterrupter {
public:
    // Makes connection the one Interrupt reaches (none: nothing to stop).
    // Called by the thread that uses the connection, before it closes it.
    void Reach(const ViewerDatabase* connection);
    // Stops the query running on the reached connection, if any; through is
    // a connection of the calling thread to the same database.
    void Interrupt(const ViewerDatabase& through);

private:
    // The lock keeps the connection from closing under an interrupt.
    std::mutex lock_;
    sqlite3* sqliteHandle_ = nullptr;
    qint64 backendProcess_ = 0;
};

}  // namespace movrel::viewer
