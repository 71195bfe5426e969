// The viewer against a PostgreSQL server of the test's own: the same filter
// cases as on SQLite, a connection that cannot write, and the quarrin
// command over the sample orders loaded into the server.
#include "host/ComponentActivation.h"
#include "host/HostErrors.h"
#include "host/viewer/RecordModel.h"
#include "host/viewer/ViewerWindow.h"
#include "host/viewer/ViewCommand.h"
#include "host/viewer/tests/DatabaseJobChecks.h"
#include "host/viewer/tests/EnglishTexts.h"
#include "host/viewer/tests/FilterCaseRunner.h"
#include "host/viewer/tests/LargeTableChecks.h"
#include "host/viewer/tests/PostgreSqlSuiteServer.h"
#include "host/viewer/tests/TestDatabases.h"
#include "host/viewer/tests/ViewerProgram.h"
#include "model/ValueTypes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QFile>
#include <QTimer>
#include <QInputDialog>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QTableView>
#include <QJsonObject>
#include <QSqlRecord>
#include <QTimeZone>
#include <QUrl>

#include <csignal>
#include <functional>
#include <memory>

#include <signal.h>

namespace movrel::viewer::testing {
namespace {

// Runs the viewer's queries, its window and its command against one PostgreSQL server shared by
// the whole suite. Before the first test, the connection named here creates the people, orders,
// large and hostile-name tables. Each test then gets a new ViewerDatabase from the server's URL, a
// connection that refuses writes, so whatever a test must create or alter goes through the writer.
// Such tests undo their changes at the end, because later tests see the same server. Window tests
// open sessions of their own, and three tests start the program as a separate process.
const QString kWriter = QStringLiteral("pg-writer");

// Copies the sample orders into the server, keeping the names of their columns.
void LoadSampleOrders()
{
    // The quotes keep the capitals: PostgreSQL folds an unquoted OrderID to orderid, and the
    // scenario and the expected descriptions use the names as written here.
    Execute(kWriter, {QStringLiteral("CREATE TABLE orders (\"OrderID\" integer PRIMARY KEY, \"Country\" varchar(20), "
                                     "\"Customer\" varchar(40), \"Amount\" numeric(10, 2), \"Quantity\" integer, "
                                     "\"OrderDate\" date, \"ShipDate\" date, \"Paid\" boolean)")});
    std::unique_ptr<ViewerDatabase> sample = ViewerDatabase::Open(QString::fromLocal8Bit(SampleDatabase()));
    QSqlQuery rows = RunBound(*sample, QStringLiteral("SELECT * FROM orders"), {});
    QSqlDatabase writer = QSqlDatabase::database(kWriter);
    // One transaction around the whole copy spares the server a commit for every row.
    ASSERT_TRUE(writer.transaction());
    QSqlQuery insert(writer);
    ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO orders VALUES (?, ?, ?, ?, ?, ?, ?, ?)")));
    while (rows.next()) {
        // Column 7 is Paid. PostgreSQL does not turn an integer into a boolean on insert, so the
        // sample's value is converted first. The placeholders are filled by position, and after
        // exec() the next addBindValue starts at the first one again.
        for (int i = 0; i < 8; ++i)
            insert.addBindValue(i == 7 ? QVariant(rows.value(i).toBool()) : rows.value(i));
        ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    }
    ASSERT_TRUE(writer.commit());
}

class PostgreSql : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new PostgreSqlSuiteServer(kWriter);
        // No tables are made without a server; the assertion in SetUp then fails each test with
        // the server's problem as its message.
        if (!server->Ready())
            return;
        CreatePeople(kWriter, true);
        CreateHostileTable(kWriter);
        LoadSampleOrders();
        CreateLargeTables();
    }

    static constexpr int kLargeRows = 20000;  // "20,000" in the window's count

    // The same rows with a primary key, without one, in partitions and in a view.
    static void CreateLargeTables()
    {
        // Gives the rows (1, 'name 1') to (20000, 'name 20000'). The same SELECT fills big, heap
        // and parted, so the checks can expect the same content whichever way a table is stored.
        const QString rows = QStringLiteral("SELECT i, 'name ' || i FROM generate_series(1, %1) AS i").arg(kLargeRows);
        // A partition's lower bound belongs to it and its upper bound does not: with the split at
        // 10000, parted_low gets ids 1 to 9999 and parted_high gets 10000 to 20000. Both hold
        // rows, so reading parted has to cross from one to the other.
        Execute(kWriter,
                {QStringLiteral("CREATE TABLE big (id integer PRIMARY KEY, name text)"),
                 QStringLiteral("INSERT INTO big ") + rows, QStringLiteral("CREATE TABLE heap (id integer, name text)"),
                 QStringLiteral("INSERT INTO heap ") + rows,
                 QStringLiteral("CREATE TABLE parted (id integer, name text) PARTITION BY RANGE (id)"),
                 QStringLiteral("CREATE TABLE parted_low PARTITION OF parted FOR VALUES FROM (1) TO (%1)")
                     .arg(kLargeRows / 2),
                 QStringLiteral("CREATE TABLE parted_high PARTITION OF parted FOR VALUES FROM (%1) TO "
                                "(MAXVALUE)")
                     .arg(kLargeRows / 2),
                 QStringLiteral("INSERT INTO parted ") + rows,
                 QStringLiteral("CREATE VIEW bigview AS SELECT id, name FROM big ORDER BY id")});
    }

    static void TearDownTestSuite()
    {
        // The suite server's destructor closes and removes the writer connection first; its base
        // class then stops the server.
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so the tests can use
        // database without checking it.
        ASSERT_TRUE(server->Ready()) << server->Problem().toStdString();
        database = ViewerDatabase::Open(server->Url());
    }

    // Runs check on a window over each large table, as a user of the
    // window sees it.
    static void CheckWindowOverEachLargeTable(const std::function<void(ViewerWindow&)>& check)
    {
        TestRegistry();
        const ScopedEnglishTexts english;
        // Counts in the window are grouped by the user's locale; this one gives 20,000 whatever
        // the machine is set to.
        const platform::ScopedUserLocale locale("en_US");
        for (const char* table : {"big", "heap", "parted", "bigview"}) {
            SCOPED_TRACE(table);
            // Each window gets a session with a connection of its own. The session is declared
            // before the window and so outlives it, which matters because the window is built on
            // it.
            ViewSession session(ViewerDatabase::Open(server->Url()), QString::fromLatin1(table), 0);
            ViewerWindow window(session);
            window.resize(800, 500);
            window.show();
            check(window);
        }
    }

    static PostgreSqlSuiteServer* server;
    std::unique_ptr<ViewerDatabase> database;
};

PostgreSqlSuiteServer* PostgreSql::server = nullptr;

TEST_F(PostgreSql, KeepsTheRowsOfTheHandWrittenCondition)
{
    ASSERT_EQ(database->Dialect(), SqlDialect::PostgreSql);
    ExpectFilterCasesHold(*database);
}

TEST_F(PostgreSql, RefusesWhatItCannotTranslateNamingTheCondition)
{
    ExpectRefusedCasesRefused(*database);
}

TEST_F(PostgreSql, TakesOneHundredThousandValuesAsOneParameter)
{
    ExpectLongValueListWorks(*database, "qty % 2 = 1");
}

TEST_F(PostgreSql, QuotesEveryName)
{
    ExpectHostileNamesWork(*database);
}

TEST_F(PostgreSql, ConnectionCannotWrite)
{
    // The role itself may create and delete, as the writer uses the same one. The refusal comes
    // from the viewer's connection being read-only, and it reaches the caller as an InputError.
    EXPECT_THROW(RunBound(*database, QStringLiteral("CREATE TABLE intruder (a integer)"), {}), host::InputError);
    EXPECT_THROW(RunBound(*database, QStringLiteral("DELETE FROM people"), {}), host::InputError);
    // Counts the rows afterwards, so a DELETE that threw but still took effect would be noticed.
    EXPECT_EQ(Ids(*database, QString(), {}).size(), std::size(kPeopleRows));
}

TEST_F(PostgreSql, TakesConnectionOptionsAsValuesOnly)
{
    // A space in a value is part of the value, not the start of another
    // connection option.
    const QString name = QStringLiteral("Ann's \\\\ monthly report host=/nowhere");
    // Percent-encoding keeps the quote, backslashes, spaces and equals sign inside one URL
    // parameter. If the value were split at its last space, host=/nowhere would replace the
    // socket's folder and the connection would fail.
    std::unique_ptr<ViewerDatabase> named =
        ViewerDatabase::Open(server->Url() + QStringLiteral("&application_name=") + QUrl::toPercentEncoding(name));
    QSqlQuery query = RunBound(*named, QStringLiteral("SELECT current_setting('application_name')"), {});
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), name);
}

TEST_F(PostgreSql, DescribesItsTypes)
{
    // The last argument sets how many browse values are read per column; three are asked for here
    // and three are expected for Country below.
    const TableDescription orders = DescribeTable(*database, QStringLiteral("orders"), 3);
    // Sizes are those of the viewer's field types, not of the server's storage: a boolean takes
    // one byte in PostgreSQL but is described with 2, and numeric(10, 2) becomes a currency field
    // of 8. A varchar keeps its declared length.
    const struct {
        const char* name;
        std::int32_t type;
        std::int32_t size;
    } expected[] = {{"OrderID", vqInt32sField, 4},  {"Country", vqStringField, 20}, {"Customer", vqStringField, 40},
                    {"Amount", vqCurrencyField, 8}, {"Quantity", vqInt32sField, 4}, {"OrderDate", vqDateField, 4},
                    {"ShipDate", vqDateField, 4},   {"Paid", vqBooleanField, 2}};
    // Has to stop the test on a mismatch, since the loop indexes the columns by the expected
    // count.
    ASSERT_EQ(orders.columns.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(orders.columns[i].name, QString::fromLatin1(expected[i].name));
        EXPECT_EQ(orders.columns[i].type, expected[i].type);
        EXPECT_EQ(orders.columns[i].size, expected[i].size);
    }
    ASSERT_EQ(orders.Column(QStringLiteral("Country"))->browseValues.size(), 3u);
    EXPECT_EQ(orders.Column(QStringLiteral("Country"))->browseValues[0].text, u"USA");
}

TEST_F(PostgreSql, CommandGivesTheSameAnswerAsOnSqlite)
{
    const QStringList arguments = {QStringLiteral("view"), QStringLiteral("--json"), QStringLiteral("--no-dialog"),
                                   QStringLiteral("--scenario"), QStringLiteral(QUARRIN_EXAMPLES "/orders-view.json")};
    // This run takes no database from the command line; the second one adds the server's URL and
    // the table name to the same arguments.
    const ProgramRun onSqlite = RunQuarrin(arguments);
    // In a sanitizer build the leak checker's tracer crashes at the exit of
    // this program when this test starts it against the server (never when
    // it is started by hand): the leaks of the same code are checked in
    // this test program and in the run on SQLite, not in this one.
    QProcessEnvironment noLeakCheck;
    const QString lsan = qEnvironmentVariable("LSAN_OPTIONS");
    // Options already set in the environment are kept and the new one is joined with a colon: a=1
    // becomes a=1:detect_leaks=0.
    noLeakCheck.insert(QStringLiteral("LSAN_OPTIONS"),
                       lsan.isEmpty() ? QStringLiteral("detect_leaks=0") : lsan + QStringLiteral(":detect_leaks=0"));
    const ProgramRun onServer =
        RunQuarrin(arguments + QStringList{server->Url(), QStringLiteral("orders")}, noLeakCheck);
    // Exit codes come first, so a failed run shows its error output instead of a puzzling
    // difference between two empty JSON objects.
    ASSERT_EQ(onSqlite.exitCode, 0) << onSqlite.err.toStdString();
    ASSERT_EQ(onServer.exitCode, 0) << onServer.err.toStdString();
    const QJsonObject sqlite = QJsonDocument::fromJson(onSqlite.out.toUtf8()).object();
    const QJsonObject postgres = QJsonDocument::fromJson(onServer.out.toUtf8()).object();
    EXPECT_EQ(postgres.value(QStringLiteral("formula")), sqlite.value(QStringLiteral("formula")));
    EXPECT_EQ(postgres.value(QStringLiteral("total")).toInt(), 3000);
    EXPECT_EQ(postgres.value(QStringLiteral("matches")), sqlite.value(QStringLiteral("matches")));
    // A key missing from both answers would compare as equal above; a count over zero rules that
    // out.
    EXPECT_GT(postgres.value(QStringLiteral("matches")).toInt(), 0);
}

TEST_F(PostgreSql, WindowFiltersAndReadsRowsAsTheyAreScrolledTo)
{
    TestRegistry();
    std::string reason;
    ASSERT_EQ(host::RegisterModuleFile(MOVREL_MODULE_FILE, &reason), S_OK) << reason;
    const ScopedEnglishTexts english;
    const platform::ScopedUserLocale locale("en_US");
    ViewSession session(ViewerDatabase::Open(server->Url()), QStringLiteral("orders"), 20);
    ViewerWindow window(session);
    window.resize(800, 400);
    window.show();
    // Rows and counts are loaded in the background, so the label is read only after the window has
    // settled.
    window.WaitUntilIdle();
    const auto* count = window.findChild<QLabel*>(QStringLiteral("recordCount"));
    EXPECT_EQ(count->text(), QStringLiteral("3,000 of 3,000 records"));
    auto* view = window.findChild<QTableView*>(QStringLiteral("records"));
    const auto* model = qobject_cast<const RecordModel*>(view->model());
    EXPECT_EQ(model->rowCount(), 3000);
    // The model reports the full 3000 rows while it holds at most two pages of them: the row count
    // does not depend on what has been loaded.
    EXPECT_LE(model->CachedPages(), 2u);
    view->scrollToBottom();
    // Rows are numbered from 0, so 2999 is the last. Its data is not valid until its page has
    // arrived, hence the wait rather than a direct check.
    EXPECT_TRUE(WaitFor([&] { return model->data(model->index(2999, 0), Qt::DisplayRole).isValid(); }));
    // Scrolling may load more pages, but never more than the cache's limit.
    EXPECT_LE(model->CachedPages(), RecordModel::kCachedPages);

    QFile scenario(QStringLiteral(QUARRIN_EXAMPLES "/orders-view.json"));
    ASSERT_TRUE(scenario.open(QIODevice::ReadOnly));
    window.SetConditions(session.ReadScenarioRanges(scenario.readAll()));
    window.WaitUntilIdle();
    // The first number follows the filter and the second stays at the table's total. The model's
    // row count follows the filter too, so the scroll bar spans the 357 matches.
    EXPECT_EQ(count->text(), QStringLiteral("357 of 3,000 records"));
    EXPECT_EQ(view->model()->rowCount(), 357);
}

TEST_F(PostgreSql, KnowsEachTablesKey)
{
    // A primary key is used under its quoted name. Without one, ctid, the row's physical place,
    // identifies it. Partitions are separate tables in which the same ctid can occur, for instance
    // (0,1) in both, so tableoid has to come first. A view has neither, which leaves its key
    // empty.
    const struct {
        const char* table;
        QStringList key;
    } cases[] = {{"big", {QStringLiteral("\"id\"")}},
                 {"heap", {QStringLiteral("ctid")}},
                 {"parted", {QStringLiteral("tableoid"), QStringLiteral("ctid")}},
                 {"bigview", {}}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.table);
        const ViewSession session(ViewerDatabase::Open(server->Url()), QString::fromLatin1(test.table), 0);
        EXPECT_EQ(session.Order().key, test.key);
    }
}

TEST_F(PostgreSql, WindowReachesTheLastAndTheMiddleRowsAtOnce)
{
    // Run over all four kinds of table because each has a different key, and the view has none to
    // jump by.
    CheckWindowOverEachLargeTable([](ViewerWindow& window) {
        ExpectCtrlEndReachesTheLastRow(window, kLargeRows);
        ExpectScrollBarDragReachesTheMiddle(window, kLargeRows);
    });
}

TEST_F(PostgreSql, HeaderClicksSortByTheDatabase)
{
    CheckWindowOverEachLargeTable(
        [](ViewerWindow& window) { ExpectHeaderClicksSortByTheDatabase(window, kLargeRows); });
}

TEST_F(PostgreSql, WindowOpensTheServerFromTheUrlLineAndItsTablesFromTheChooser)
{
    TestRegistry();
    const ScopedEnglishTexts english;
    const platform::ScopedUserLocale locale("en_US");
    // Starts on the SQLite sample, so the window has to change both the database and its kind when
    // the URL is entered.
    ViewSession session(ViewerDatabase::Open(QString::fromLocal8Bit(SampleDatabase())), QStringLiteral("orders"), 0);
    ViewerWindow window(session);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.WaitUntilIdle();
    bool answered = false;
    // Must be queued before the key press: the dialog is modal and keyClick does not return until
    // it closes. The timer fires inside the dialog's own event loop and answers it there.
    QTimer::singleShot(0, [&] {
        auto* line = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(line);
        line->setTextValue(server->Url());
        // A failed assertion inside the lambda only leaves the lambda. This flag lets the test
        // itself notice that the dialog was never answered.
        answered = true;
        line->accept();
    });
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(answered);
    window.WaitUntilIdle();
    auto* chooser = window.findChild<QComboBox*>(QStringLiteral("tableChooser"));
    ASSERT_TRUE(chooser);
    // Opened without a table: the first of them.
    EXPECT_EQ(chooser->currentIndex(), 0);
    EXPECT_TRUE(window.windowTitle().startsWith(chooser->itemText(0) + QString::fromUtf8(" — ")));
    const int heap = chooser->findText(QStringLiteral("heap"));
    // Rules out -1 for a missing entry and also 0, the current one, so that typing the name really
    // changes the table.
    ASSERT_GT(heap, 0);
    EXPECT_TRUE(window.windowTitle().endsWith(QString::fromUtf8(" — Quarrin Viewer")));
    // The user types the table's name into the list.
    chooser->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(chooser, QStringLiteral("heap"));
    // Checked before waiting, to separate a name the list did not find from a table that failed to
    // load.
    ASSERT_EQ(chooser->currentIndex(), heap);
    window.WaitUntilIdle();
    EXPECT_TRUE(window.windowTitle().startsWith(QString::fromUtf8("heap — "))) << window.windowTitle().toStdString();
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("recordCount"))->text(),
              QStringLiteral("20,000 of 20,000 records"));
}

TEST_F(PostgreSql, CancelStopsAWorkOfManyQueriesBetweenTwoOfThem)
{
    ExpectCancelStopsManyQueries(*database);
}

TEST_F(PostgreSql, ListsEveryRelationAUserCanSelectFromAndQuotesNamesWhole)
{
    // Each relation stands for a different way to be missed or misread: another schema, capitals,
    // a pg_ prefix on a user's table, a dot within a name, a materialized view and a partitioned
    // table.
    Execute(kWriter,
            {QStringLiteral("CREATE SCHEMA sales"), QStringLiteral("CREATE TABLE sales.orders (id integer)"),
             QStringLiteral("INSERT INTO sales.orders VALUES (1), (2)"),
             QStringLiteral("CREATE TABLE \"Invoices\" (id integer)"),
             QStringLiteral("CREATE TABLE pg_notes (id integer)"), QStringLiteral("CREATE TABLE \"a.b\" (id integer)"),
             QStringLiteral("INSERT INTO \"a.b\" VALUES (1), (2), (3)"),
             QStringLiteral("CREATE MATERIALIZED VIEW totals AS SELECT 1 AS id"),
             QStringLiteral("CREATE TABLE parts (id integer) PARTITION BY RANGE (id)"),
             QStringLiteral("CREATE TABLE parts_low PARTITION OF parts FOR VALUES FROM (0) TO (10)"),
             QStringLiteral("INSERT INTO parts VALUES (4)")});
    // Only a.b is listed differently from how it is requested: without its quotes it would read as
    // table b in schema a. The row counts also tell relations apart, as sales.orders holds 2 rows
    // and the other orders table 3,000.
    const struct {
        const char* listed;
        const char* requested;
        qint64 rows;
    } cases[] = {
        {"sales.orders", "sales.orders", 2},
        {"Invoices", "Invoices", 0},
        {"pg_notes", "pg_notes", 0},
        {"\"a.b\"", "a.b", 3},
        {"totals", "totals", 1},
        {"parts", "parts", 1},
    };
    const QStringList tables = database->Tables();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.listed);
        EXPECT_TRUE(tables.contains(QString::fromUtf8(test.listed))) << tables.join(QStringLiteral(", ")).toStdString();
        const QString table = database->ChooseTable(QString::fromUtf8(test.requested));
        EXPECT_EQ(table, QString::fromUtf8(test.listed));
        const TableDescription description = DescribeTable(*database, table, 5);
        ASSERT_EQ(description.columns.size(), 1u);
        EXPECT_EQ(CountRows(*database, table, SqlFilter{}), test.rows);
        // The ids in these tables run from 1 to 4, so a condition against 0 keeps every row and
        // the filtered count must equal the plain one. This also puts the chosen name through a
        // query with a parameter.
        EXPECT_EQ(
            CountRows(*database, table, BuildFilter({Range(u"id", 5, {u"0"})}, description, SqlDialect::PostgreSql)),
            test.rows);
    }
    // The server is shared, so the relations must not stay for later tests. CASCADE takes
    // sales.orders along with its schema, and dropping parts drops its partition.
    Execute(kWriter, {QStringLiteral("DROP SCHEMA sales CASCADE"),
                      QStringLiteral("DROP TABLE \"Invoices\", pg_notes, \"a.b\", parts"),
                      QStringLiteral("DROP MATERIALIZED VIEW totals")});
}

TEST_F(PostgreSql, SetsWhatItsSqlNeedsWhateverTheServerSays)
{
    // Settings of a role take effect when a session starts. The viewer therefore has to connect
    // between this statement and the reset, which leaves the open session alone and gives later
    // tests the defaults back.
    Execute(kWriter, {QStringLiteral("ALTER ROLE viewer SET standard_conforming_strings = off"),
                      QStringLiteral("ALTER ROLE viewer SET TimeZone = 'Asia/Tokyo'")});
    std::unique_ptr<ViewerDatabase> connected = ViewerDatabase::Open(server->Url());
    Execute(kWriter, {QStringLiteral("ALTER ROLE viewer RESET ALL")});
    QSqlQuery settings =
        RunBound(*connected,
                 QStringLiteral("SELECT current_setting('standard_conforming_strings'), "
                                "current_setting('TimeZone'), current_setting('transaction_read_only')"),
                 {});
    ASSERT_TRUE(settings.next());
    // With this setting on, a backslash in a plain literal is an ordinary character; off, it would
    // start an escape and could swallow the closing quote.
    EXPECT_EQ(settings.value(0).toString(), QStringLiteral("on"));
    EXPECT_EQ(settings.value(1).toString(), QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    EXPECT_EQ(settings.value(2).toString(), QStringLiteral("on"));
    const TableDescription people = DescribeTable(*connected, QStringLiteral("people"), 0);
    // Values with backslashes are the ones that would go wrong under the other setting; row 5 is
    // the single match.
    const SqlFilter filter = BuildFilter({Range(u"name", 14, {u"back\\"}), Range(u"name", 16, {u"*\\*", u"b*"})},
                                         people, SqlDialect::PostgreSql);
    EXPECT_EQ(Ids(*connected, filter.where, filter.parameters), (std::set<qlonglong>{5}));
}

TEST_F(PostgreSql, SignalCancelsTheRunningQueryOnTheServer)
{
    // Counting a trillion rows keeps the server busy far longer than the test waits. The bounds
    // are bigint because 1000000000000 does not fit an integer.
    Execute(kWriter, {QStringLiteral("CREATE VIEW endless AS SELECT CAST(i AS integer) AS id FROM "
                                     "generate_series(CAST(1 AS bigint), CAST(1000000000000 AS bigint)) AS i")});
    QProcess process;
    // Setting an environment replaces the inherited one, so it starts from a copy of the system's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MOVREL_REGISTRY"),
                       QDir::temp().filePath(QStringLiteral("viewer-tests-registry.json")));
    // As in CommandGivesTheSameAnswerAsOnSqlite: no leak checker at the exit
    // of a program that talked to the server.
    environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUARRIN_PROGRAM),
                  {QStringLiteral("view"), QStringLiteral("--json"), QStringLiteral("--no-dialog"), server->Url(),
                   QStringLiteral("endless")});
    ASSERT_TRUE(process.waitForStarted());
    // Gives the program time to connect and get its query running, so that the signal arrives in
    // the middle of the work.
    QThread::msleep(1500);
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    QElapsedTimer stopping;
    stopping.start();
    const bool finished = process.waitForFinished(20000);
    // A program that did not stop is killed and reaped before the assertion ends the test, so it
    // does not linger on the shared server.
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    ASSERT_TRUE(finished) << process.readAllStandardError().toStdString();
    EXPECT_LT(stopping.elapsed(), 10000);
    // The program catches the signal and exits by itself with 128 plus its number, 143 for
    // SIGTERM.
    EXPECT_EQ(process.exitCode(), 128 + SIGTERM);
    EXPECT_TRUE(process.readAllStandardError().contains("stopped by SIGTERM"));
    // The server is not left working on it.
    QSqlQuery active(QSqlDatabase::database(kWriter));
    // This query contains the word endless itself, so its own session is excluded by pid. The
    // state matters because an idle session still shows its last query.
    ASSERT_TRUE(active.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE query LIKE '%endless%' AND "
                                           "state = 'active' AND pid <> pg_backend_pid()")));
    ASSERT_TRUE(active.next());
    EXPECT_EQ(active.value(0).toInt(), 0);
    Execute(kWriter, {QStringLiteral("DROP VIEW endless")});
}

TEST_F(PostgreSql, UnreachableServerIsBadInput)
{
    // The socket's folder exists but its subfolder nowhere does not, so the connection fails at
    // once without any network wait.
    const ProgramRun run = RunQuarrin({QStringLiteral("view"), QStringLiteral("--json"), QStringLiteral("--no-dialog"),
                                       QStringLiteral("postgresql:///postgres?host=") + server->SocketFolder() +
                                           QStringLiteral("/nowhere&user=viewer")});
    // Exit code 2 reports bad input, unlike the signal's 143 above.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("cannot open"))) << run.err.toStdString();
    // The server's words say what to do; the driver's own line only repeats that it failed.
    EXPECT_TRUE(run.err.contains(QStringLiteral("No such file or directory"))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("QPSQL"))) << run.err.toStdString();
}

}  // namespace
}  // namespace movrel::viewer::testing
