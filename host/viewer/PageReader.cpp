/*
 * Keeps one worker thread that takes page requests from a queue, runs their queries and posts the
 * rows back to the object's own thread. Read, Cancel and the destructor change the shared queue
 * and flags under lock_. Work sleeps on wake_, holds the lock while it picks a request and
 * releases it while the query runs. A result travels from ReadPage through Report to read_.
 */
#include "host/viewer/PageReader.h"

#include "host/HostErrors.h"
#include "host/viewer/FilterQuery.h"

#include <QSqlRecord>

#include <algorithm>
#include <memory>

namespace movrel::viewer {

PageReader::PageReader(const ViewerDatabase& database, std::function<void(const PageRows&)> read, QObject* parent)
    : QObject(parent), database_(database), read_(std::move(read)), thread_(QThread::create([this] { Work(); }))
{
    // Started in the body, once the mutex, queue and interrupter declared after thread_ exist for
    // Work to use.
    thread_->start();
}

PageReader::~PageReader()
{
    {
        const std::lock_guard<std::mutex> lock(lock_);
        // Set under the lock so that the worker cannot miss it between testing its condition and
        // falling asleep.
        stopping_ = true;
        waiting_.clear();
    }
    wake_.notify_one();
    StopReading();
    // The worker uses the members until Work returns, so none of them may go before that.
    thread_->wait();
    delete thread_;
}

void PageReader::Read(int page, PageStatement statement)
{
    std::vector<int> dropped;
    {
        const std::lock_guard<std::mutex> lock(lock_);
        waiting_.push_back(Request{page, std::move(statement)});
        // With pages 1 to 4 waiting, asking for page 5 gives up page 1.
        while (waiting_.size() > kMostWaiting) {
            dropped.push_back(waiting_.front().page);
            waiting_.pop_front();
        }
    }
    wake_.notify_one();
    for (const int page : dropped) {
        PageRows rows;
        rows.page = page;
        rows.dropped = true;
        Report(std::move(rows));
    }
}

void PageReader::Cancel()
{
    {
        const std::lock_guard<std::mutex> lock(lock_);
        waiting_.clear();
        ++cancels_;
    }
    StopReading();
}

void PageReader::StopReading()
{
    // Under the lock the worker cannot start another query, which an
    // interrupt meant for this one would stop.
    const std::lock_guard<std::mutex> lock(lock_);
    if (reading_)
        interrupter_.Interrupt();
}

void PageReader::Work()
{
    // Made, used and closed on this thread, as Qt SQL wants.
    std::unique_ptr<ViewerDatabase> connection = database_.Clone();
    QString problem;
    try {
        connection->Connect();
        interrupter_.Reach(connection.get());
    } catch (const std::exception& error) {
        // A failed connection does not end the thread: requests are then answered with this
        // problem instead of rows.
        problem = QString::fromStdString(error.what());
    }
    for (;;) {
        std::unique_lock<std::mutex> lock(lock_);
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_)
            break;
        // The page asked for last is the one looked at now.
        const Request request = std::move(waiting_.back());
        waiting_.pop_back();
        // Compared again after the read: if Cancel raised the count from 2 to 3 meanwhile, the
        // rows are discarded unreported.
        const int cancels = cancels_;
        reading_ = true;
        lock.unlock();
        PageRows rows;
        if (problem.isEmpty()) {
            rows = ReadPage(*connection, request);
        } else {
            rows.page = request.page;
            rows.problem = problem;
        }
        lock.lock();
        reading_ = false;
        if (cancels != cancels_)
            continue;  // Cancel came while it was read
        lock.unlock();
        Report(std::move(rows));
    }
    // Lets go of the connection before it is destroyed at the end of this function; an interrupt
    // could otherwise use a closed handle.
    interrupter_.Reach(nullptr);
}

PageRows PageReader::ReadPage(const ViewerDatabase& connection, const Request& request)
{
    PageRows rows;
    rows.page = request.page;
    try {
        QSqlQuery query = RunBound(connection, request.statement.sql, request.statement.parameters);
        const int columns = query.record().count();
        while (query.next()) {
            QVariantList row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i)
                row << query.value(i);
            rows.rows.push_back(std::move(row));
        }
    } catch (const host::InputError& error) {
        rows.problem = QString::fromStdString(error.what());
    }
    // A reversed statement delivers the page back to front; this restores the order shown.
    if (request.statement.reversed)
        std::reverse(rows.rows.begin(), rows.rows.end());
    return rows;
}

void PageReader::Report(PageRows rows)
{
    // Queued, so read_ runs from the event loop of this object's thread, not inside Read and not
    // on the worker.
    QMetaObject::invokeMethod(
        this, [this, rows = std::move(rows)] { read_(rows); }, Qt::QueuedConnection);
}

}  // namespace movrel::viewer
