// What the viewer does with SQLite files in the states users find them in:
// reached through a link, in WAL mode with rows still in the log or coming
// later, locked by a writer, left with a hot journal; a table named in
// another case, a column without a name; and the password of a URL that
// never shows, whatever is wrong with the URL.
#include "host/viewer/FilterQuery.h"
#include "host/viewer/ViewerDatabase.h"
#include "host/viewer/tests/TestDatabases.h"
#include "host/viewer/tests/ViewerProgram.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace movrel::viewer::testing {
namespace {

QStringList JsonView(const QStringList& more)
{
    return QStringList{QStringLiteral("view"), QStringLiteral("--json"), QStringLiteral("--no-dialog")} + more;
}

qint64 Count(const ViewerDatabase& database, const QString& table)
{
    return CountRows(database, table, SqlFilter{});
}

// A WAL database whose writer stays open: its rows past the first ten stay
// in the log, as they do while another program works on the database.
class OpenWalWriter {
public:
    explicit OpenWalWriter(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        Execute(kName, {QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("CREATE TABLE t (id INTEGER)")});
        Insert(10);
        Execute(kName,
                {QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), QStringLiteral("PRAGMA wal_autocheckpoint = 0")});
    }
    ~OpenWalWriter()
    {
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }

    void Insert(int rows)
    {
        for (int i = 0; i < rows; ++i)
            Execute(kName, {QStringLiteral("INSERT INTO t VALUES (%1)").arg(i)});
    }

private:
    static constexpr const char* kName = "wal-writer";
};

TEST(SqliteFiles, ReadsTheLogOfTheTargetOfALinkAndRowsCommittedLater)
{
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString path = folder.filePath(QStringLiteral("data.db"));
    OpenWalWriter writer(path);
    writer.Insert(5);
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal")));
    const QString link = elsewhere.filePath(QStringLiteral("link.db"));
    ASSERT_TRUE(QFile::link(path, link));
    const std::unique_ptr<ViewerDatabase> database = ViewerDatabase::Open(link);
    EXPECT_EQ(Count(*database, QStringLiteral("t")), 15);
    writer.Insert(5);
    EXPECT_EQ(Count(*database, QStringLiteral("t")), 20);
}

TEST(SqliteFiles, ReadsAWalDatabaseInAReadOnlyFolderAsItStands)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data.db"));
    {
        OpenWalWriter writer(path);
    }
    ASSERT_FALSE(QFileInfo::exists(path + QStringLiteral("-wal")));
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        const std::unique_ptr<ViewerDatabase> database = ViewerDatabase::Open(path);
        EXPECT_EQ(Count(*database, QStringLiteral("t")), 10);
    }
    // Nothing could be created there (root may write anywhere).
    if (geteuid() != 0) {
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("data.db")});
    }
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(SqliteFiles, SaysWhatIsWrongWithTheFile)
{
    TemporarySqliteFile locked;
    locked.Write(
        [](const QString& connection) { Execute(connection, {QStringLiteral("CREATE TABLE t (a INTEGER)")}); });
    QTemporaryDir hot;
    {
        // A copy taken while a transaction was half written: its journal is hot.
        TemporarySqliteFile original;
        original.Write([&](const QString& connection) {
            Execute(connection, {QStringLiteral("PRAGMA cache_size = 1"), QStringLiteral("CREATE TABLE t (a TEXT)"),
                                 QStringLiteral("INSERT INTO t SELECT printf('%.2000c', 'x') FROM "
                                                "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                "WHERE i < 200) SELECT i FROM n)"),
                                 QStringLiteral("BEGIN"), QStringLiteral("UPDATE t SET a = upper(a)")});
            ASSERT_TRUE(QFile::copy(original.Path(), hot.filePath(QStringLiteral("hot.db"))));
            ASSERT_TRUE(QFile::copy(original.Path() + QStringLiteral("-journal"),
                                    hot.filePath(QStringLiteral("hot.db-journal"))));
            Execute(connection, {QStringLiteral("ROLLBACK")});
        });
    }
    TemporarySqliteFile people;
    people.Write([](const QString& connection) {
        CreatePeople(connection, false);
        Execute(connection, {QStringLiteral("CREATE TABLE nameless (\"\" INTEGER, a TEXT)"),
                             QStringLiteral("INSERT INTO nameless VALUES (1, 'x')")});
    });

    // A writer holding the database exclusively, in another process's view.
    QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    holder.setDatabaseName(locked.Path());
    ASSERT_TRUE(holder.open());
    Execute(QStringLiteral("holder"), {QStringLiteral("BEGIN EXCLUSIVE")});
    const struct {
        const char* label;
        QStringList arguments;
        int exitCode;
        const char* message;  // on standard error
    } cases[] = {
        {"locked", JsonView({locked.Path()}), kExitDatabaseLocked, "is locked: another program is writing it"},
        {"hot journal", JsonView({hot.filePath(QStringLiteral("hot.db"))}), kExitDatabaseNeedsWriter,
         "has a hot journal"},
        {"a name in another case", JsonView({people.Path(), QStringLiteral("PEOPLE")}), 0, ""},
        {"a column without a name", JsonView({people.Path(), QStringLiteral("nameless")}), 0,
         "a column without a name (\"\") is left out"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        const ProgramRun run = RunQuarrin(test.arguments);
        EXPECT_EQ(run.exitCode, test.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(test.message))) << run.err.toStdString();
        EXPECT_EQ(run.out.isEmpty(), test.exitCode != 0) << run.out.toStdString();
    }
    Execute(QStringLiteral("holder"), {QStringLiteral("ROLLBACK")});
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));

    const ProgramRun upper = RunQuarrin(JsonView({people.Path(), QStringLiteral("PEOPLE")}));
    EXPECT_EQ(QJsonDocument::fromJson(upper.out.toUtf8()).object().value(QStringLiteral("table")).toString(),
              QStringLiteral("people"));
    const ProgramRun nameless = RunQuarrin(JsonView({people.Path(), QStringLiteral("nameless")}));
    const QJsonObject report = QJsonDocument::fromJson(nameless.out.toUtf8()).object();
    EXPECT_EQ(report.value(QStringLiteral("fields")).toArray().size(), 1);
    EXPECT_EQ(report.value(QStringLiteral("columns")).toArray(), (QJsonArray{QString(), QStringLiteral("a")}));
}

TEST(PostgreSqlUrls, NeverShowThePassword)
{
    QTemporaryDir folder;
    const QString nowhere = folder.filePath(QStringLiteral("none"));
    const QString urls[] = {
        QStringLiteral("postgresql://u:s3cr3t#x@/db"),
        QStringLiteral("postgresql://u:s3cr3t@host:notaport/db"),
        QStringLiteral("postgresql://u:s3cr3t@[::1/db"),
        QStringLiteral("postgres://u:s3cr3t@ho st/db"),
        QStringLiteral("postgresql://u:s3cr3t%zz@/db"),
        QStringLiteral("postgresql://u:s3cr3t@/db?bogus=1"),
        QStringLiteral("postgresql://u:s3cr3t@/db?port=x"),
        QStringLiteral("postgresql://u@/db?password=s3cr3t"),
        QStringLiteral("postgresql://u@/db?Password=s3cr3t&host=") + nowhere,
        QStringLiteral("postgresql://:s3cr3t@/db?host=") + nowhere,
        QStringLiteral("postgresql://u:s3cr3t@/db?host=") + nowhere,
        QStringLiteral("postgresql://u:s3cr3t@/db?host=") + nowhere + QStringLiteral("&sslmode=bogus"),
    };
    for (const QString& url : urls) {
        SCOPED_TRACE(url.toStdString());
        try {
            ViewerDatabase::Open(url);
            ADD_FAILURE() << "opened";
        } catch (const host::InputError& error) {
            EXPECT_FALSE(QString::fromUtf8(error.what()).contains(QStringLiteral("s3cr3t"))) << error.what();
        }
        EXPECT_FALSE(ShownLocation(url).contains(QStringLiteral("s3cr3t"))) << ShownLocation(url).toStdString();
        const ProgramRun run = RunQuarrin(JsonView({url}));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_FALSE((run.out + run.err).contains(QStringLiteral("s3cr3t"))) << run.err.toStdString();
    }
}

TEST(ViewCommandSignals, StopTheRunningQueryCleanly)
{
    TemporarySqliteFile file;
    file.Write([](const QString& connection) {
        // A view without end: measuring it never finishes by itself.
        Execute(connection,
                {QStringLiteral("CREATE TABLE one (id INTEGER)"), QStringLiteral("INSERT INTO one VALUES (1)"),
                 QStringLiteral("CREATE VIEW endless AS SELECT one.id FROM one, (WITH RECURSIVE n(i) AS "
                                "(SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n)")});
    });
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MOVREL_REGISTRY"),
                           QDir::temp().filePath(QStringLiteral("viewer-tests-registry.json")));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QUARRIN_PROGRAM), JsonView({file.Path(), QStringLiteral("endless")}));
        ASSERT_TRUE(process.waitForStarted());
        QThread::msleep(1500);
        ::kill(static_cast<pid_t>(process.processId()), signal);
        QElapsedTimer stopping;
        stopping.start();
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_LT(stopping.elapsed(), 10000);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 128 + signal);
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(
            process.readAllStandardError().contains(signal == SIGTERM ? "stopped by SIGTERM" : "stopped by SIGINT"));
    }
}

}  // namespace
}  // namespace movrel::viewer::testing
