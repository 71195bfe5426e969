// A test suite's own PostgreSQL server with the connection, named by the
// suite, that sets up its tables in the postgres database; the connection
// is removed again with the server.
#pragma once

#include "host/viewer/tests/PostgreSqlServer.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace movrel::viewer::testing {

class PostgreSqlSuiteServer : public PostgreSqlServer {
public:
    explicit PostgreSqlSuiteServer(const QString& writer) : writer_(writer)
    {
        if (!Started()) {
            problem_ = PostgreSqlServer::Problem();
            return;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), writer_);
        db.setHostName(SocketFolder());
        db.setUserName(QLatin1String(kUser));
        db.setDatabaseName(QStringLiteral("postgres"));
        ready_ = db.open();
        if (!ready_)
            problem_ = QStringLiteral("cannot connect to the server: ") + db.lastError().text();
    }

    ~PostgreSqlSuiteServer()
    {
        QSqlDatabase::database(writer_, false).close();
        QSqlDatabase::removeDatabase(writer_);
    }

    // Started, and the writer connection open.
    bool Ready() const { return ready_; }
    const QString& Problem() const { return problem_; }

private:
    QString writer_;
    QString problem_;
    bool ready_ = false;
};

}  // namespace movrel::viewer::testing
