// The database the viewer shows: a SQLite file or a PostgreSQL server,
// opened through Qt SQL for reading only. Each object owns one named
// connection; Clone gives another to the same database for a worker thread.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

namespace movrel::viewer {

enum class SqlDialect { Sqlite, PostgreSql };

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

    // The user tables, sorted.
    QStringList Tables() const;
    // requested when the database has it; with nothing requested the only
    // table. InputError naming the tables otherwise.
    QString ChooseTable(const QString& requested) const;

    // The connection's backend process (PostgreSQL), for cancelling a query
    // from another connection; 0 for SQLite.
    qint64 BackendProcess() const { return backendProcess_; }

private:
    ViewerDatabase(SqlDialect dialect, QString connectionName, QString location);

    SqlDialect dialect_;
    QString connectionName_;
    QString location_;
    qint64 backendProcess_ = 0;
};

// name as an SQL identifier in double quotes, inner quotes doubled; a
// PostgreSQL "schema.table" is quoted part by part.
QString QuoteIdentifier(const QString& name);
QString QuoteTableName(SqlDialect dialect, const QString& table);

}  // namespace movrel::viewer
