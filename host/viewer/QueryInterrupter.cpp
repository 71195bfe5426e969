#include "host/viewer/QueryInterrupter.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

namespace movrel::viewer {

void QueryInterrupter::Reach(const ViewerDatabase* connection)
{
    const std::lock_guard<std::mutex> lock(lock_);
    sqliteHandle_ = nullptr;
    backendProcess_ = 0;
    if (!connection)
        return;
    const QVariant handle = connection->Connection().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
        sqliteHandle_ = *static_cast<sqlite3* const*>(handle.constData());
    backendProcess_ = connection->BackendProcess();
}

void QueryInterrupter::Interrupt(const ViewerDatabase& through)
{
    const std::lock_guard<std::mutex> lock(lock_);
    if (sqliteHandle_)
        sqlite3_interrupt(sqliteHandle_);
    if (backendProcess_) {
        QSqlQuery cancel(through.Connection());
        cancel.prepare(QStringLiteral("SELECT pg_cancel_backend(?)"));
        cancel.addBindValue(backendProcess_);
        cancel.exec();
    }
}

}  // namespace movrel::viewer
