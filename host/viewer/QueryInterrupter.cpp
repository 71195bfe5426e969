#include "host/viewer/QueryInterrupter.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

namespace movrel::viewer {

sqlite3* SqliteHandleOf(const ViewerDatabase& connection)
{
    const QVariant handle = connection.Connection().driver()->handle();
    return qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(handle.constData()) : nullptr;
}

void QueryInterrupter::Reach(const ViewerDatabase* connection)
{
    const std::lock_guard<std::mutex> lock(lock_);
    sqliteHandle_ = connection ? SqliteHandleOf(*connection) : nullptr;
    backendProcess_ = connection ? connection->BackendProcess() : 0;
}

void QueryInterrupter::Interrupt(const ViewerDatabase& through, Stop stop)
{
    const std::lock_guard<std::mutex> lock(lock_);
    if (sqliteHandle_)
        sqlite3_interrupt(sqliteHandle_);
    if (backendProcess_) {
        QSqlQuery cancel(through.Connection());
        cancel.prepare(stop == Stop::Session ? QStringLiteral("SELECT pg_terminate_backend(?)")
                                             : QStringLiteral("SELECT pg_cancel_backend(?)"));
        cancel.addBindValue(backendProcess_);
        cancel.exec();
    }
}

}  // namespace movrel::viewer
