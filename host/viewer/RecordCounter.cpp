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
    StopWorker();
}

void RecordCounter::StopWorker()
{
    if (!thread_)
        return;
    Cancel();
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
}

void RecordCounter::Start(const QString& table, const SqlFilter& filter, bool withTotal)
{
    StopWorker();
    cancelled_ = false;
    running_ = true;
    const int generation = ++generation_;
    thread_ = QThread::create([this, table, filter, withTotal, generation] {
        const CountResult result = Count(table, filter, withTotal);
        QMetaObject::invokeMethod(
            this,
            [this, result, generation] {
                if (generation != generation_)
                    return;  // a newer count replaced this one
                running_ = false;
                emit finished(result);
            },
            Qt::QueuedConnection);
    });
    thread_->start();
}

CountResult RecordCounter::Count(const QString& table, const SqlFilter& filter, bool withTotal)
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
    return result;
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
