#include "host/viewer/QueryInterrupter.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <csignal>
#include <thread>

namespace movrel::viewer {
namespace {

// The interrupter the signal handler reaches, set while it is installed.
std::atomic<QueryInterrupter*> catching{nullptr};
std::atomic<int> received{0};

struct sigaction previousInterrupt;
struct sigaction previousTerminate;

void OnSignal(int signal)
{
    received = signal;
    if (QueryInterrupter* interrupter = catching.load())
        interrupter->Interrupt();
}

PGconn* PostgreSqlHandleOf(const ViewerDatabase& connection)
{
    const QVariant handle = connection.Connection().driver()->handle();
    // Qt names the type by the struct behind libpq's typedef.
    return qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0
               ? *static_cast<PGconn* const*>(handle.constData())
               : nullptr;
}

}  // namespace

sqlite3* SqliteHandleOf(const ViewerDatabase& connection)
{
    const QVariant handle = connection.Connection().driver()->handle();
    return qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(handle.constData()) : nullptr;
}

QueryInterrupter::QueryInterrupter(const ViewerDatabase& signalled) : catchesSignals_(true)
{
    Reach(&signalled);
    catching = this;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInterrupt);
    sigaction(SIGTERM, &action, &previousTerminate);
}

QueryInterrupter::~QueryInterrupter()
{
    if (catchesSignals_) {
        sigaction(SIGINT, &previousInterrupt, nullptr);
        sigaction(SIGTERM, &previousTerminate, nullptr);
        catching = nullptr;
    }
    Reach(nullptr);
}

void QueryInterrupter::Reach(const ViewerDatabase* connection)
{
    PGconn* postgreSql = connection ? PostgreSqlHandleOf(*connection) : nullptr;
    sqliteHandle_ = connection ? SqliteHandleOf(*connection) : nullptr;
    backendProcess_ = connection ? connection->BackendProcess() : 0;
    PGcancel* previous = postgreSqlCancel_.exchange(postgreSql ? PQgetCancel(postgreSql) : nullptr);
    // An interrupt that began before the stores above may still use what
    // they replaced; one that begins after them sees the new values.
    while (interrupting_ > 0)
        std::this_thread::yield();
    if (previous)
        PQfreeCancel(previous);
}

void QueryInterrupter::Interrupt()
{
    // Only what a signal handler may call: sqlite3_interrupt raises a flag,
    // and libpq documents PQcancel as safe there.
    ++interrupting_;
    if (sqlite3* handle = sqliteHandle_.load())
        sqlite3_interrupt(handle);
    if (PGcancel* cancel = postgreSqlCancel_.load()) {
        char error[256];
        PQcancel(cancel, error, sizeof error);
    }
    --interrupting_;
}

void QueryInterrupter::EndSession(const ViewerDatabase& through)
{
    ++interrupting_;
    if (sqlite3* handle = sqliteHandle_.load())
        sqlite3_interrupt(handle);
    if (const qint64 backend = backendProcess_.load()) {
        // Ending the session stops the query under way with it.
        QSqlQuery end(through.Connection());
        end.prepare(QStringLiteral("SELECT pg_terminate_backend(?)"));
        end.addBindValue(backend);
        end.exec();
    }
    --interrupting_;
}

int QueryInterrupter::SignalReceived()
{
    return received;
}

}  // namespace movrel::viewer
