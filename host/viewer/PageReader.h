// Reads pages of rows in a worker thread on a connection of its own, kept
// open for every page of one query: scrolling never waits on the window's
// thread, and a PostgreSQL server is not asked for a new connection per page.
// The page asked for last is read first; the oldest of too many waiting
// pages are given up (reported as dropped) so that dragging the scroll bar
// does not leave a queue of pages nobody looks at any more.
#pragma once

#include "host/viewer/QueryInterrupter.h"
#include "host/viewer/RowPaging.h"
#include "host/viewer/ViewerDatabase.h"

#include <QObject>
#include <QThread>
#include <QVariantList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace movrel::viewer {

struct PageRows {
    int page = 0;
    std::vector<QVariantList> rows;  // in the order shown, each the key's values then the columns
    bool dropped = false;            // given up before it was read
    bool cancelled = false;          // stopped by Cancel
    QString problem;                 // the database's message when reading failed
};

class PageReader : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t kMostWaiting = 4;

    // read is called on this object's thread with each page asked for.
    PageReader(const ViewerDatabase& database, std::function<void(const PageRows&)> read, QObject* parent = nullptr);
    ~PageReader() override;

    void Read(int page, PageStatement statement);
    // Stops the page being read and gives up those waiting; none of them is
    // reported.
    void Cancel();

private:
    struct Request {
        int page;
        PageStatement statement;
    };

    void Work();
    PageRows ReadPage(const ViewerDatabase& connection, const Request& request);
    void Report(PageRows rows);
    // Interrupts the query under way, if one is.
    void StopReading();

    const ViewerDatabase& database_;
    std::function<void(const PageRows&)> read_;
    QThread* thread_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Request> waiting_;
    bool stopping_ = false;
    bool reading_ = false;  // a page's query runs: there is something to interrupt
    int cancels_ = 0;       // Cancel calls; a page read before the last one is not reported
    QueryInterrupter interrupter_;
};

}  // namespace movrel::viewer
