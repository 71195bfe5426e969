#include "host/viewer/ViewerDatabase.h"

#include "host/HostErrors.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace movrel::viewer {
namespace {

using host::InputError;

[[noreturn]] void Refuse(const QString& message)
{
    throw InputError(message.toStdString());
}

QString NextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("movrel-viewer-%1").arg(counter.fetchAndAddRelaxed(1));
}

bool IsPostgreSqlUrl(const QString& location)
{
    return location.startsWith(QLatin1String("postgresql://")) || location.startsWith(QLatin1String("postgres://"));
}

void RequireDriver(const char* driver, const char* package)
{
    if (!QSqlDatabase::isDriverAvailable(QString::fromLatin1(driver)))
        Refuse(QStringLiteral("the Qt SQL driver %1 is not installed (Debian package %2)")
                   .arg(QLatin1String(driver), QLatin1String(package)));
}

// A database in WAL mode (the file format versions in its header say 2)
// with no write-ahead log beside it, so that no other connection has it open.
bool IsWalWithoutLog(const QString& file)
{
    QFile database(file);
    if (!database.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = database.read(20);
    constexpr char kWal = 2;
    return header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == kWal && header[19] == kWal &&
           !QFileInfo::exists(file + QStringLiteral("-wal"));
}

void ConfigureSqlite(QSqlDatabase& db, const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists())
        Refuse(QStringLiteral("%1: no such file").arg(file));
    if (!info.isFile())
        Refuse(QStringLiteral("%1: not a file").arg(file));
    if (!info.isReadable())
        Refuse(QStringLiteral("%1: not readable").arg(file));
    // Opening never writes: no journal, no schema change, nothing created.
    if (IsWalWithoutLog(file)) {
        // Even a read-only connection creates the -wal and -shm files of a
        // WAL database (and fails where it cannot). With no log beside the
        // file, every committed page is in the file itself: read it as it
        // stands.
        QUrl uri = QUrl::fromLocalFile(info.absoluteFilePath());
        uri.setQuery(QStringLiteral("mode=ro&immutable=1"));
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        return;
    }
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
}

// The connection options taken from a URL's query, beside host and port.
constexpr const char* kPassedOptions[] = {"sslmode", "connect_timeout", "application_name"};

// value in the quotes of a libpq connection string, so that a space in it
// does not start another option.
QString QuotedOptionValue(QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

void ConfigurePostgreSql(QSqlDatabase& db, const QString& location)
{
    const QUrl url(location, QUrl::StrictMode);
    if (!url.isValid())
        Refuse(QStringLiteral("%1: not a valid URL (%2)").arg(url.toString(QUrl::RemovePassword), url.errorString()));
    QUrlQuery query(url);
    QString host = url.host();
    int port = url.port(5432);
    QStringList options = {QStringLiteral("connect_timeout=10")};
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("host")) {
            host = value;
        } else if (key == QLatin1String("user")) {
            db.setUserName(value);
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            port = value.toInt(&ok);
            if (!ok)
                Refuse(QStringLiteral("the port %1 is not a number").arg(value));
        } else if (std::any_of(std::begin(kPassedOptions), std::end(kPassedOptions),
                               [&](const char* known) { return key == QLatin1String(known); })) {
            // Qt turns every ; of the options into a space.
            if (value.contains(QLatin1Char(';')))
                Refuse(QStringLiteral("the value of %1 holds a character it cannot hold").arg(key));
            options << key + QLatin1Char('=') + QuotedOptionValue(value);
        } else {
            Refuse(QStringLiteral("unknown connection parameter %1 (known: host, port, user, %2)")
                       .arg(key, QStringLiteral("sslmode, connect_timeout, application_name")));
        }
    }
    db.setHostName(host);
    db.setPort(port);
    db.setDatabaseName(url.path(QUrl::FullyDecoded).mid(1));
    if (!url.userName().isEmpty())
        db.setUserName(url.userName(QUrl::FullyDecoded));
    db.setPassword(url.password(QUrl::FullyDecoded));
    db.setConnectOptions(options.join(QLatin1Char(';')));
}

}  // namespace

std::unique_ptr<ViewerDatabase> ViewerDatabase::Open(const QString& location)
{
    const SqlDialect dialect = IsPostgreSqlUrl(location) ? SqlDialect::PostgreSql : SqlDialect::Sqlite;
    const QString shown = dialect == SqlDialect::PostgreSql ? QUrl(location).toString(QUrl::RemovePassword) : location;
    std::unique_ptr<ViewerDatabase> database(new ViewerDatabase(dialect, NextConnectionName(), shown));
    const bool sqlite = dialect == SqlDialect::Sqlite;
    RequireDriver(sqlite ? "QSQLITE" : "QPSQL", sqlite ? "libqt6sql6-sqlite" : "libqt6sql6-psql");
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QString::fromLatin1(sqlite ? "QSQLITE" : "QPSQL"), database->connectionName_);
        if (sqlite)
            ConfigureSqlite(db, location);
        else
            ConfigurePostgreSql(db, location);
    }
    database->Connect();
    return database;
}

std::unique_ptr<ViewerDatabase> ViewerDatabase::Clone() const
{
    std::unique_ptr<ViewerDatabase> copy(new ViewerDatabase(dialect_, NextConnectionName(), location_));
    QSqlDatabase::cloneDatabase(connectionName_, copy->connectionName_);
    return copy;
}

ViewerDatabase::ViewerDatabase(SqlDialect dialect, QString connectionName, QString location)
    : dialect_(dialect), connectionName_(std::move(connectionName)), location_(std::move(location))
{}

ViewerDatabase::~ViewerDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

void ViewerDatabase::Connect()
{
    QSqlDatabase db = Connection();
    if (!db.open())
        Refuse(QStringLiteral("cannot open %1: %2").arg(location_, db.lastError().text()));
    QSqlQuery check(db);
    if (dialect_ == SqlDialect::Sqlite) {
        // Opening succeeds on any file; the first read tells whether it is a database.
        if (!check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            Refuse(QStringLiteral("%1 is not a SQLite database (%2)").arg(location_, check.lastError().text()));
        return;
    }
    if (!check.exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")) ||
        !check.exec(QStringLiteral("SELECT pg_backend_pid()")) || !check.next())
        Refuse(QStringLiteral("cannot use %1: %2").arg(location_, check.lastError().text()));
    backendProcess_ = check.value(0).toLongLong();
}

QSqlDatabase ViewerDatabase::Connection() const
{
    return QSqlDatabase::database(connectionName_, false);
}

QStringList ViewerDatabase::Tables() const
{
    QStringList tables = Connection().tables(QSql::Tables) + Connection().tables(QSql::Views);
    tables.erase(std::remove_if(tables.begin(), tables.end(),
                                [](const QString& name) { return name.startsWith(QLatin1String("sqlite_")); }),
                 tables.end());
    tables.sort();
    tables.removeDuplicates();
    return tables;
}

QString ViewerDatabase::ChooseTable(const QString& requested) const
{
    const QStringList tables = Tables();
    if (tables.isEmpty())
        Refuse(QStringLiteral("%1 has no tables").arg(location_));
    if (requested.isEmpty()) {
        if (tables.size() == 1)
            return tables.front();
        Refuse(QStringLiteral("%1 has several tables, name one: %2").arg(location_, tables.join(QStringLiteral(", "))));
    }
    if (!tables.contains(requested))
        Refuse(QStringLiteral("%1 has no table %2 (its tables: %3)")
                   .arg(location_, requested, tables.join(QStringLiteral(", "))));
    return requested;
}

QString QuoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString QuoteTableName(SqlDialect dialect, const QString& table)
{
    // Qt names PostgreSQL tables outside the search path "schema.table".
    const qsizetype dot = table.indexOf(QLatin1Char('.'));
    if (dialect == SqlDialect::PostgreSql && dot > 0)
        return QuoteIdentifier(table.left(dot)) + QLatin1Char('.') + QuoteIdentifier(table.mid(dot + 1));
    return QuoteIdentifier(table);
}

}  // namespace movrel::viewer
