#include "host/viewer/ViewerDatabase.h"

#include "host/HostErrors.h"
#include "hostapi/SqliteFunctions.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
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

// The database's own words say what happened and what to do (a server that refuses, a file that
// is no database); the driver's ("QPSQL: Unable to connect") only repeat that it failed.
QString ErrorMessage(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.driverText().trimmed() : text;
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

// A database in WAL mode: the file format versions in its header say 2.
bool IsWalDatabase(const QString& file)
{
    QFile database(file);
    if (!database.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = database.read(20);
    constexpr char kWal = 2;
    return header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == kWal && header[19] == kWal;
}

// Whether SQLite can read the file as it stands only: a WAL database needs
// its -shm file beside it (made by the first reader), so where nothing can
// be created and there is no log, the file holds every committed page and is
// read as unchangeable. Everywhere else the database is read normally, so
// that a log that appears later (another program opens it) is read too.
bool ReadAsImmutable(const QString& file)
{
    const QFileInfo folder(QFileInfo(file).absolutePath());
    return IsWalDatabase(file) && !QFileInfo::exists(file + QStringLiteral("-wal")) && !folder.isWritable();
}

void ConfigureSqlite(QSqlDatabase& db, const QString& location)
{
    const QFileInfo given(location);
    if (!given.exists())
        Refuse(QStringLiteral("%1: no such file").arg(location));
    // Through a link the journal and the log are the target's.
    const QString file = given.canonicalFilePath();
    const QFileInfo info(file);
    if (!info.isFile())
        Refuse(QStringLiteral("%1: not a file").arg(location));
    if (!info.isReadable())
        Refuse(QStringLiteral("%1: not readable").arg(location));
    // A writer may hold its lock for a moment; wait that long, not longer.
    const QString options = QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000");
    if (ReadAsImmutable(file)) {
        QUrl uri = QUrl::fromLocalFile(file);
        uri.setQuery(QStringLiteral("mode=ro&immutable=1"));
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        db.setConnectOptions(options + QStringLiteral(";QSQLITE_OPEN_URI"));
        return;
    }
    db.setDatabaseName(file);
    db.setConnectOptions(options);
}

// The message of a SQLite file that cannot be opened or read: locked and
// hot-journal files get their own, the rest begins with otherwise.
[[noreturn]] void RefuseUnreadableSqlite(const QString& location, const QSqlError& error, const QString& otherwise)
{
    const QString text = error.text();
    const QString file = QFileInfo(location).canonicalFilePath();
    if (text.contains(QLatin1String("locked")) || error.nativeErrorCode() == QLatin1String("5"))
        throw DatabaseStateError(QStringLiteral("%1 is locked: another program is writing it or holds it "
                                                "exclusively; try again when it is done")
                                     .arg(location),
                                 kExitDatabaseLocked);
    if (QFileInfo::exists(file + QStringLiteral("-journal")) &&
        (text.contains(QLatin1String("readonly")) || text.contains(QLatin1String("read-only"))))
        throw DatabaseStateError(QStringLiteral("%1 has a hot journal (%2-journal) left by a program that stopped "
                                                "while writing, which a reader that may not write cannot roll back: "
                                                "open the database once with write access so that SQLite does")
                                     .arg(location, file),
                                 kExitDatabaseNeedsWriter);
    Refuse(otherwise.arg(location, ErrorMessage(error)));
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
    // Qt's reason quotes the URL, password and all: it is not repeated.
    if (!url.isValid())
        Refuse(QStringLiteral("%1: not a valid PostgreSQL URL (postgresql://user:password@host:port/database, "
                              "with the password percent-encoded)")
                   .arg(ShownLocation(location)));
    QUrlQuery query(url);
    QString host = url.host();
    int port = url.port(5432);
    // Backslashes are plain characters from the session's start: Qt's driver
    // asks at opening how the server reads them, and escapes every bound
    // text by that answer.
    QStringList options = {QStringLiteral("connect_timeout=10"),
                           QStringLiteral("options='-c standard_conforming_strings=on'")};
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("host")) {
            host = value;
        } else if (key == QLatin1String("user")) {
            db.setUserName(value);
        } else if (key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0) {
            Refuse(QStringLiteral("a password goes before the host (postgresql://user:password@host), not in the "
                                  "query"));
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

// The parts of a name as PostgreSqlTableName writes it: double-quoted parts
// (inner quotes doubled) or plain ones, separated by dots. A name that does
// not read so is one plain part.
QStringList TableNameParts(const QString& table)
{
    QStringList parts;
    qsizetype i = 0;
    while (i <= table.size()) {
        QString part;
        if (i < table.size() && table[i] == QLatin1Char('"')) {
            ++i;
            for (;; ++i) {
                if (i >= table.size())
                    return {table};
                if (table[i] == QLatin1Char('"')) {
                    if (i + 1 < table.size() && table[i + 1] == QLatin1Char('"')) {
                        part += QLatin1Char('"');
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                part += table[i];
            }
        } else {
            const qsizetype dot = table.indexOf(QLatin1Char('.'), i);
            const qsizetype end = dot < 0 ? table.size() : dot;
            part = table.mid(i, end - i);
            if (part.contains(QLatin1Char('"')))
                return {table};
            i = end;
        }
        parts << part;
        if (i == table.size())
            break;
        if (table[i] != QLatin1Char('.'))
            return {table};
        ++i;
    }
    return parts.size() <= 2 ? parts : QStringList{table};
}

// One part of a qualified name: plain when nothing in it could be taken for
// a separator or a quote.
QString NamePart(const QString& part)
{
    return part.contains(QLatin1Char('.')) || part.contains(QLatin1Char('"')) || part.isEmpty() ? QuoteIdentifier(part)
                                                                                                : part;
}

// A table of the current schema goes by its own name unless that name would
// read as another (a.b as the table b of the schema a).
QString PostgreSqlTableName(const QString& schema, const QString& name, bool inCurrentSchema)
{
    if (inCurrentSchema)
        return TableNameParts(name) == QStringList{name} ? name : QuoteIdentifier(name);
    return NamePart(schema) + QLatin1Char('.') + NamePart(name);
}

// The name without the quotes of the list: "a.b" gives a.b.
QString PlainTableName(const QString& table)
{
    return TableNameParts(table).join(QLatin1Char('.'));
}

}  // namespace

std::unique_ptr<ViewerDatabase> ViewerDatabase::Open(const QString& location)
{
    const SqlDialect dialect = IsPostgreSqlUrl(location) ? SqlDialect::PostgreSql : SqlDialect::Sqlite;
    const QString shown = ShownLocation(location);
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
    if (!db.open()) {
        if (dialect_ == SqlDialect::Sqlite)
            RefuseUnreadableSqlite(location_, db.lastError(), QStringLiteral("cannot open %1: %2"));
        Refuse(QStringLiteral("cannot open %1: %2").arg(location_, ErrorMessage(db.lastError())));
    }
    if (dialect_ == SqlDialect::Sqlite)
        ConnectSqlite();
    else
        ConnectPostgreSql();
}

void ViewerDatabase::ConnectSqlite()
{
    QSqlDatabase db = Connection();
    if (!installSqliteFunctions(db))
        Refuse(QStringLiteral("cannot prepare %1 for reading").arg(location_));
    // Opening succeeds on any file; the first read tells whether it is a database.
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        RefuseUnreadableSqlite(location_, check.lastError(), QStringLiteral("%1 is not a SQLite database (%2)"));
}

void ViewerDatabase::ConnectPostgreSql()
{
    QSqlDatabase db = Connection();
    QSqlQuery check(db);
    const auto refuse = [&] {
        Refuse(QStringLiteral("cannot use %1: %2").arg(location_, ErrorMessage(check.lastError())));
    };
    // What the viewer's SQL relies on, whatever the server or the role sets:
    // no writing, backslashes that are plain characters, ISO dates, and the
    // time zone the viewer shows times in, floats in their shortest texts.
    for (const char* setting :
         {"SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY", "SET standard_conforming_strings = on",
          "SET DateStyle = ISO", "SET extra_float_digits = 1"}) {
        if (!check.exec(QString::fromLatin1(setting)))
            refuse();
    }
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    check.prepare(QStringLiteral("SELECT set_config('TimeZone', ?, false)"));
    check.addBindValue(zone.isEmpty() ? QStringLiteral("UTC") : zone);
    if (!check.exec())
        Refuse(QStringLiteral("cannot use %1: the server does not know the time zone %2 (%3)")
                   .arg(location_, zone, ErrorMessage(check.lastError())));
    // ICU's collations serve UTF-8 databases only.
    if (!check.exec(QStringLiteral("SELECT pg_backend_pid(), getdatabaseencoding() = 'UTF8' AND EXISTS (SELECT 1 "
                                   "FROM pg_collation WHERE collname = 'und-x-icu')")) ||
        !check.next())
        refuse();
    backendProcess_ = check.value(0).toLongLong();
    textCollation_ = check.value(1).toBool() ? QStringLiteral("und-x-icu") : QString();
}

QSqlDatabase ViewerDatabase::Connection() const
{
    return QSqlDatabase::database(connectionName_, false);
}

QStringList ViewerDatabase::Tables() const
{
    QStringList tables;
    QSqlQuery query(Connection());
    query.setForwardOnly(true);
    const bool listed =
        dialect_ == SqlDialect::Sqlite
            ? query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name "
                                        "NOT LIKE 'sqlite\\_%' ESCAPE '\\'"))
            : query.exec(QStringLiteral(
                  "SELECT c.relname, n.nspname = current_schema(), n.nspname FROM pg_class c JOIN pg_namespace n ON "
                  "n.oid = c.relnamespace WHERE c.relkind IN ('r', 'v', 'm', 'p', 'f') AND n.nspname NOT IN "
                  "('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\\_toast%' AND n.nspname NOT "
                  "LIKE 'pg\\_temp\\_%'"));
    if (!listed)
        Refuse(QStringLiteral("cannot list the tables of %1: %2").arg(location_, ErrorMessage(query.lastError())));
    while (query.next()) {
        const QString name = query.value(0).toString();
        if (dialect_ == SqlDialect::Sqlite)
            tables << name;
        else
            tables << PostgreSqlTableName(query.value(2).toString(), name, query.value(1).toBool());
    }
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
    if (tables.contains(requested))
        return requested;
    // SQLite itself takes ORDERS for orders; PostgreSQL's a.b may be given
    // without the quotes the list writes it with.
    QStringList matches;
    for (const QString& table : tables) {
        if (dialect_ == SqlDialect::Sqlite ? table.compare(requested, Qt::CaseInsensitive) == 0
                                           : PlainTableName(table) == requested)
            matches << table;
    }
    if (matches.size() == 1)
        return matches.front();
    Refuse(QStringLiteral("%1 has no table %2 (its tables: %3)")
               .arg(location_, requested, tables.join(QStringLiteral(", "))));
}

QString QuoteIdentifier(const QString& name)
{
    return quoteSqlName(name);
}

QString QuoteTableName(SqlDialect dialect, const QString& table)
{
    if (dialect == SqlDialect::Sqlite)
        return QuoteIdentifier(table);
    const QStringList parts = TableNameParts(table);
    QStringList quoted;
    for (const QString& part : parts)
        quoted << QuoteIdentifier(part);
    return quoted.join(QLatin1Char('.'));
}

QString ShownLocation(const QString& location)
{
    if (!IsPostgreSqlUrl(location))
        return location;
    QUrl url(location, QUrl::StrictMode);
    if (url.isValid()) {
        QUrlQuery query(url);
        for (const auto& [key, value] : query.queryItems())
            if (key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0)
                query.removeAllQueryItems(key);
        url.setQuery(query);
        return url.toString(QUrl::RemovePassword);
    }
    // Whatever lies between the user's name and the last @ may be the
    // password: Qt cannot say where it ends in a URL it cannot read.
    const qsizetype start = location.indexOf(QLatin1String("://")) + 3;
    const qsizetype at = location.lastIndexOf(QLatin1Char('@'));
    const qsizetype colon = location.indexOf(QLatin1Char(':'), start);
    QString shown = location;
    if (at > start && colon >= 0 && colon < at)
        shown = location.left(colon) + location.mid(at);
    const qsizetype query = shown.indexOf(QLatin1Char('?'));
    if (query >= 0 && shown.mid(query).contains(QLatin1String("password"), Qt::CaseInsensitive))
        shown = shown.left(query);
    return shown;
}

}  // namespace movrel::viewer
