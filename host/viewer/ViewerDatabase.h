// The database the viewer shows: a SQLite file or a PostgreSQL server,
// opened through Qt SQL for reading only. Each object owns one named
// connection; Clone gives another to the same database for a worker thread.
#pragma once

#include "host/HostErrors.h"
#include "hostapi/ToSql.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

namespace movrel::viewer {

// The host library's dialects, whose SQL the viewer runs.
using SqlDialect = ::movrel::SqlDialect;

// Exit statuses of a database that is there but cannot be read now.
inline constexpr int kExitDatabaseLocked = 4;       // another program holds a lock: try again later
inline constexpr int kExitDatabaseNeedsWriter = 5;  // a hot journal must be rolled back by a writer first

// A database that cannot be read in the state it is in; the exit status
// says which state.
class DatabaseStateError : public host::InputError {
public:
    DatabaseStateError(const QString& message, int exitStatus)
        : host::InputError(message.toStdString()), exitStatus_(exitStatus)
    {}
    int ExitStatus() const { return exitStatus_; }

private:
    int exitStatus_;
};

class ViewerDatabase {
public:
    // location is a SQLite file or a postgresql:// (postgres://) URL; a
    // socket directory goes in its "host" query item. InputError with a
    // clear message for a missing file, a file that is not a database, an
    // unreachable server or a driver that is not installed.
    static std::unique_ptr<ViewerDatabase> Open(const QString& location);
    ~ViewerDatabase();
    ViewerDatabase(const ViewerDatabase&) = delete;
    ViewerDatabase& operator=(const ViewerDatabase&) = delete;

    // A connection of its own to the same database, not yet connected (for
    // another thread, which connects and uses it there).
    std::unique_ptr<ViewerDatabase> Clone() const;
    // Opens the connection read-only; InputError when that fails.
    void Connect();

    SqlDialect Dialect() const { return dialect_; }
    QSqlDatabase Connection() const;
    // The location as given, without a password.
    QString Location() const { return location_; }

    // The tables and views a user can select from, sorted. PostgreSQL's
    // come from the catalogue: every schema the user sees, and tables,
    // views, materialized views, partitioned and foreign tables alike; a
    // name outside the current schema is "schema.name", and a part that
    // holds a dot or a double quote is written in double quotes.
    QStringList Tables() const;
    // requested when the database has it; with nothing requested the only
    // table. SQLite names ignore case, as SQLite does; a PostgreSQL table
    // may also be named by its plain name. InputError naming the tables
    // otherwise.
    QString ChooseTable(const QString& requested) const;

    // The collation under which PostgreSQL's lower() folds every script
    // ("und-x-icu" when the server has ICU), empty for the database's own.
    const QString& TextCollation() const { return textCollation_; }

    // The connection's backend process (PostgreSQL), for cancelling a query
    // from another connection; 0 for SQLite.
    qint64 BackendProcess() const { return backendProcess_; }

private:
    ViewerDatabase(SqlDialect dialect, QString connectionName, QString location);
    void ConnectSqlite();
    void ConnectPostgreSql();

    SqlDialect dialect_;
    QString connectionName_;
    QString location_;
    qint64 backendProcess_ = 0;
    QString textCollation_;
};

// location as it may be shown: a PostgreSQL URL without its password, even
// when the URL is not valid.
QString ShownLocation(const QString& location);

// name as an SQL identifier in double quotes, inner quotes doubled; a
// PostgreSQL table named as Tables() names it is quoted part by part.
QString QuoteIdentifier(const QString& name);
QString QuoteTableName(SqlDialect dialect, const QString& table);

}  // namespace movrel::viewer
