#include "host/viewer/QueryInterruption.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <csignal>

namespace movrel::viewer {
namespace {

// What the handler reaches; set before the handlers are installed and
// cleared after they are gone. sqlite3_interrupt only raises a flag, and
// libpq documents PQcancel as safe in a signal handler.
std::atomic<sqlite3*> sqliteConnection{nullptr};
std::atomic<PGcancel*> postgreSqlCancel{nullptr};
std::atomic<int> received{0};

struct sigaction previousInterrupt;
struct sigaction previousTerminate;

void Interrupt(int signal)
{
    received = signal;
    if (sqlite3* connection = sqliteConnection.load())
        sqlite3_interrupt(connection);
    if (PGcancel* cancel = postgreSqlCancel.load()) {
        char error[256];
        PQcancel(cancel, error, sizeof error);
    }
}

}  // namespace

QueryInterruption::QueryInterruption(const ViewerDatabase& database)
{
    const QVariant handle = database.Connection().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
        sqliteConnection = *static_cast<sqlite3* const*>(handle.constData());
    // Qt names the type by the struct behind libpq's typedef.
    else if (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0)
        postgreSqlCancel = PQgetCancel(*static_cast<PGconn* const*>(handle.constData()));
    struct sigaction action = {};
    action.sa_handler = Interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInterrupt);
    sigaction(SIGTERM, &action, &previousTerminate);
}

QueryInterruption::~QueryInterruption()
{
    sigaction(SIGINT, &previousInterrupt, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
    sqliteConnection = nullptr;
    if (PGcancel* cancel = postgreSqlCancel.exchange(nullptr))
        PQfreeCancel(cancel);
}

int QueryInterruption::Received()
{
    return received;
}

}  // namespace movrel::viewer
