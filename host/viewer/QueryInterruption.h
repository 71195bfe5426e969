// SIGINT and SIGTERM while the viewer's queries run without a window
// (--json): the running query is interrupted (SQLite) or cancelled on the
// server (PostgreSQL), so that the program stops cleanly at once instead of
// when the query ends, and it says why. Outside such a scope the signals do
// what they always do.
#pragma once

#include "host/viewer/ViewerDatabase.h"

namespace movrel::viewer {

class QueryInterruption {
public:
    // Catches the signals for queries on database until destroyed.
    explicit QueryInterruption(const ViewerDatabase& database);
    ~QueryInterruption();
    QueryInterruption(const QueryInterruption&) = delete;
    QueryInterruption& operator=(const QueryInterruption&) = delete;

    // The signal that arrived since the program started, or 0.
    static int Received();
};

}  // namespace movrel::viewer
