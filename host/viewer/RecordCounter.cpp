#include "host/viewer/RecordCounter.h"

#include "host/viewer/FilterQuery.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

namespace movrel::viewer {

RecordCounter::RecordCounter(const ViewerDatabase& database, QObject* parent) : QObject(parent), database_(database)
{
    qRegisterMetaType<CountResult>();
}

RecordCounter::~RecordCounter()
{
    if (thread_) {
        Cancel();
        thread_->wait();
        delete thread_;
    }
}

bool RecordCounter::Running() const
{
    return thread_ && thread_->isRunning();
}

bool RecordCounter::Start(const QString& table, const SqlFilter& filter, bool withTotal)
{
    if (Running())
        return false;
    delete thread_;
    cancelled_ = false;
    thread_ = QThread::create([this, table, filter, withTotal] { Count(table, filter, withTotal); });
    thread_->start();
    return true;
}

void RecordCounter::Count(const QString& table, const SqlFilter& filter, bool withTotal)
{
    CountResult result;
    std::unique_ptr<ViewerDatabase> connection = database_.Clone();
    try {
        connection->Connect();
        Reach(connection.get());
        if (!cancelled_ && withTotal)
            result.total = CountRows(*connection, table, SqlFilter{});
        if (!cancelled_)
            result.matches = CountRows(*connection, table, filter);
    } catch (const std::exception& error) {
        result.problem = QString::fromStdString(error.what());
    }
    Reach(nullptr);
    connection.reset();
    result.cancelled = cancelled_;
    QMetaObject::invokeMethod(
        this, [this, result] { emit finished(result); }, Qt::QueuedConnection);
}

void RecordCounter::Reach(const ViewerDatabase* connection)
{
    const std::lock_guard<std::mutex> lock(connectionLock_);
    sqliteHandle_ = nullptr;
    backendProcess_ = 0;
    if (!connection)
        return;
    const QVariant handle = connection->Connection().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
        sqliteHandle_ = *static_cast<sqlite3* const*>(handle.constData());
    backendProcess_ = connection->BackendProcess();
}

void RecordCounter::Cancel()
{
    cancelled_ = true;
    const std::lock_guard<std::mutex> lock(connectionLock_);
    if (sqliteHandle_)
        sqlite3_interrupt(static_cast<sqlite3*>(sqliteHandle_));
    if (const qint64 process = backendProcess_) {
        QSqlQuery cancel(database_.Connection());
        cancel.prepare(QStringLiteral("SELECT pg_cancel_backend(?)"));
        cancel.addBindValue(process);
        cancel.exec();
    }
}

}  // namespace movrel::viewer
