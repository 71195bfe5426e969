// `quarrin view --json` as scripts run it: the built program on the sample
// database and on temporary databases, and its answers to bad input.
#include "host/viewer/FilterQuery.h"
#include "host/viewer/ViewCommand.h"
#include "host/viewer/tests/TestDatabases.h"
#include "host/viewer/tests/ViewerProgram.h"

#include <gtest/gtest.h>

#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace movrel::viewer::testing {
namespace {

// Starts the built program through RunQuarrin and judges each run by its exit code, standard
// output and standard error. A run that succeeds exits with 0, and with --json it prints one
// report; bad input gives 2 and a display that cannot serve gives 3, with the reason on standard
// error. Tests that need their own data write a database with TemporarySqliteFile or a scenario
// with WriteFile and pass its path. Changes to the environment go along with the single run, so
// the test process keeps its own.
const QString kViewScenario = QStringLiteral(QUARRIN_EXAMPLES "/orders-view.json");

// Puts the arguments for a report without a dialog before those of the test. With --no-dialog the
// program answers even on a platform that can show nothing, so these runs do not depend on a
// display.
QStringList JsonView(const QStringList& more)
{
    return QStringList{QStringLiteral("view"), QStringLiteral("--json"), QStringLiteral("--no-dialog")} + more;
}

// Uses EXPECT_TRUE because gtest's ASSERT macros cannot stand in a function that returns a value;
// after a failure the path is still returned. The QFile closes as the function ends, so the
// content is on disk before the program is started.
QString WriteFile(const QTemporaryDir& folder, const char* name, const QByteArray& content)
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

TEST(ViewCommand, PrintsTheSampleDatabaseFilteredByTheScenario)
{
    // The limit of 4 cuts the printed rows but not the counts: total stays at 3000 and matches is
    // compared with a full count further down.
    const ProgramRun run = RunQuarrin(
        JsonView({QStringLiteral("--scenario"), kViewScenario, QStringLiteral("--limit"), QStringLiteral("4")}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(run.out.toUtf8()).object();
    const QStringList keys = {"table",   "fields", "formula", "sql",  "where",   "parameters",
                              "matches", "total",  "columns", "rows", "accepted"};
    // The keys in the order they are printed.
    qsizetype last = -1;
    // The order has to be checked in the raw text, since QJsonObject sorts its keys. Each key must
    // be found after the one before it. A key that is absent gives -1, which is never greater than
    // last, so it fails as well, even in the first round.
    for (const QString& key : keys) {
        const qsizetype at = run.out.indexOf(QLatin1Char('"') + key + QStringLiteral("\":"));
        EXPECT_GT(at, last) << key.toStdString();
        last = at;
    }
    EXPECT_EQ(report.value(QStringLiteral("table")).toString(), QStringLiteral("orders"));
    EXPECT_EQ(report.value(QStringLiteral("formula")).toString(),
              QStringLiteral("{Country} IN  [ \"CAN\",\"USA\" ]  AND {Amount} IN 100.000000 TO 500.000000 AND "
                             "{OrderDate} >= DATE (2005, 1, 1)"));
    // Null means that no dialog was shown; a dialog that is cancelled gives false, as the next
    // test expects.
    EXPECT_TRUE(report.value(QStringLiteral("accepted")).isNull());
    EXPECT_EQ(report.value(QStringLiteral("total")).toInt(), 3000);
    EXPECT_EQ(report.value(QStringLiteral("rows")).toArray().size(), 4);
    EXPECT_EQ(report.value(QStringLiteral("columns")).toArray().size(), 8);
    EXPECT_EQ(report.value(QStringLiteral("fields")).toArray().size(), 8);
    EXPECT_EQ(report.value(QStringLiteral("fields")).toArray()[1].toObject().value(QStringLiteral("type")).toInt(), 12);
    // The SQL condition carries placeholders, so the country must not appear in its text; values
    // belong in parameters.
    EXPECT_FALSE(report.value(QStringLiteral("where")).toString().contains(QStringLiteral("USA")));

    std::unique_ptr<ViewerDatabase> sample = ViewerDatabase::Open(QString::fromLocal8Bit(SampleDatabase()));
    // The scenario's three conditions as plain SQL. BETWEEN includes both ends, as the formula's
    // 100 TO 500 does, so an order of exactly 500 counts on both sides.
    QSqlQuery hand = RunBound(*sample,
                              QStringLiteral("SELECT count(*) FROM orders WHERE Country IN ('CAN', 'USA') AND Amount "
                                             "BETWEEN 100 AND 500 AND OrderDate >= '2005-01-01'"),
                              {});
    ASSERT_TRUE(hand.next());
    EXPECT_EQ(report.value(QStringLiteral("matches")).toInt(), hand.value(0).toInt());
}

// Without --no-dialog the dialog is built, drawn into the PNG file and cancelled, so the run ends
// without anyone pressing a button.
TEST(ViewCommand, RendersTheDialogAndCancelsIt)
{
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("dialog.png"));
    const ProgramRun run = RunQuarrin({QStringLiteral("view"), QStringLiteral("--json"), QStringLiteral("--screenshot"),
                                       png, QStringLiteral("--scenario"), kViewScenario});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(report.value(QStringLiteral("accepted")), QJsonValue(false));
    // Cancel keeps the conditions in force.
    EXPECT_TRUE(report.value(QStringLiteral("formula")).toString().startsWith(QStringLiteral("{Country} IN")));
    // A missing or unreadable file loads as a null image of width 0, so the size check also proves
    // that a picture was written.
    const QImage image(png);
    EXPECT_GT(image.width(), 200);
    EXPECT_GT(image.height(), 100);
}

TEST(ViewCommand, OpensTheDatabaseWithoutWritingToIt)
{
    QTemporaryDir folder;
    // Pasted into the SQL, this value would close its quoted text and drop the table. Bound as a
    // parameter it is just a name that nobody in people has, so matches is 0 while total still
    // counts every row.
    const QString scenario =
        WriteFile(folder, "s.json",
                  R"({"ranges": [{"field": "name", "operation": 2, "values": ["x'); DROP TABLE people;--"]}]})");
    // A database in WAL mode is read through its log like any reader does:
    // SQLite's own -wal and -shm files may appear beside it, nothing else.
    for (const char* journalMode : {"DELETE", "WAL"}) {
        SCOPED_TRACE(journalMode);
        TemporarySqliteFile file;
        file.Write([&](const QString& connection) {
            // WAL mode is recorded in the database file itself, so the program finds it there when
            // it opens the file later.
            Execute(connection, {QStringLiteral("PRAGMA journal_mode = %1").arg(QLatin1String(journalMode))});
            CreatePeople(connection, false);
        });
        QFile before(file.Path());
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        // By now the writing connection is closed. In WAL mode SQLite moves the log into the main
        // file when the last connection closes, so these bytes hold the complete table.
        const QByteArray bytes = before.readAll();
        // entryList sorts by name by default, so the two listings can be compared as joined
        // strings.
        const QString filesBefore = QFileInfo(file.Path()).dir().entryList(QDir::Files).join(QLatin1Char(' '));
        const ProgramRun run = RunQuarrin(JsonView({QStringLiteral("--scenario"), scenario, file.Path()}));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject report = QJsonDocument::fromJson(run.out.toUtf8()).object();
        EXPECT_EQ(report.value(QStringLiteral("matches")).toInt(), 0);
        EXPECT_EQ(report.value(QStringLiteral("total")).toInt(), static_cast<int>(std::size(kPeopleRows)));
        QFile after(file.Path());
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes);
        QStringList filesAfter = QFileInfo(file.Path()).dir().entryList(QDir::Files);
        // The two log files are forgiven in WAL mode alone. In DELETE mode a file of any name that
        // appears beside the database makes the comparison fail.
        if (QLatin1String(journalMode) == QLatin1String("WAL"))
            filesAfter.removeIf([](const QString& name) {
                return name == QLatin1String("test.db-wal") || name == QLatin1String("test.db-shm");
            });
        EXPECT_EQ(filesAfter.join(QLatin1Char(' ')).toStdString(), filesBefore.toStdString());
    }
}

TEST(ViewCommand, OffersEachBrowseValueOnceUpToTheLimit)
{
    TemporarySqliteFile file;
    file.Write([](const QString& connection) {
        // The counts all differ, with b three times, a twice and c once, so the expected order b,
        // a, c does not hang on how ties are broken.
        Execute(connection, {QStringLiteral("CREATE TABLE t (name TEXT)"),
                             QStringLiteral("INSERT INTO t VALUES ('b'), ('a'), ('b'), ('c'), ('b'), ('a')")});
    });
    // 500 is more than the three distinct values, so all are offered; 2 drops c, the rarest; 0
    // leaves the list empty.
    const struct {
        const char* limit;
        QJsonArray values;
    } cases[] = {
        {"500", {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}},
        {"2", {QStringLiteral("b"), QStringLiteral("a")}},
        {"0", {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.limit);
        const ProgramRun run =
            RunQuarrin(JsonView({QStringLiteral("--browse-values"), QString::fromLatin1(test.limit), file.Path()}));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject report = QJsonDocument::fromJson(run.out.toUtf8()).object();
        EXPECT_EQ(
            report.value(QStringLiteral("fields")).toArray()[0].toObject().value(QStringLiteral("values")).toArray(),
            test.values);
    }
}

TEST(ViewCommand, PrintsLargeIntegersExactly)
{
    TemporarySqliteFile file;
    file.Write([](const QString& connection) {
        // Neither number survives a double: 9007199254740993 is 2^53 + 1 and would become
        // 9007199254740992, and 9223372036854775807 is 2^63 - 1 and would be rounded up to 2^63. A
        // detour through floating point anywhere on the way would therefore change the digits.
        Execute(connection, {QStringLiteral("CREATE TABLE t (big INTEGER)"),
                             QStringLiteral("INSERT INTO t VALUES (9223372036854775807), (9007199254740993)")});
    });
    QTemporaryDir folder;
    // The scenario gives the numbers as strings, so its JSON does not force them through a
    // floating-point value.
    const QString scenario = WriteFile(
        folder, "s.json",
        R"({"ranges": [{"field": "big", "operation": 8, "values": ["9007199254740993", "9223372036854775807"]}]})");
    const ProgramRun run = RunQuarrin(JsonView({QStringLiteral("--scenario"), scenario, file.Path()}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Looks at the printed text itself, because parsing it first could round the digits or hide a
    // rounding. The next check also fixes the layout of the rows, one to a line and indented by
    // four spaces.
    EXPECT_TRUE(run.out.contains(QStringLiteral("\"parameters\": [9007199254740993,9223372036854775807]")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("[9223372036854775807],\n    [9007199254740993]")))
        << run.out.toStdString();
}

TEST(ViewCommand, LeavesOutColumnsItCannotDescribeWithAWarning)
{
    TemporarySqliteFile file;
    file.Write([](const QString& connection) {
        // The doubled quotes make the first column's name say "hi", which the report must then
        // escape in its JSON and still give back unchanged.
        Execute(connection, {QStringLiteral("CREATE TABLE t (\"say \"\"hi\"\"\" INTEGER, shape GEOMETRY)"),
                             QStringLiteral("INSERT INTO t VALUES (1, 'p')")});
    });
    const ProgramRun run = RunQuarrin(JsonView({file.Path()}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The warning goes to standard error and the exit code stays 0, so standard output remains a
    // report that can be parsed.
    EXPECT_TRUE(run.err.contains(QStringLiteral("shape"))) << run.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(run.out.toUtf8()).object();
    // A column without a field type cannot be filtered on, so it is missing from fields, but its
    // values are still shown, so columns lists both.
    EXPECT_EQ(report.value(QStringLiteral("fields")).toArray().size(), 1);
    EXPECT_EQ(report.value(QStringLiteral("columns")).toArray(),
              (QJsonArray{QStringLiteral("say \"hi\""), QStringLiteral("shape")}));
}

TEST(ViewCommand, RefusesBadInputWithAClearMessage)
{
    QTemporaryDir folder;
    TemporarySqliteFile twoTables;
    // With two tables and no table named on the command line the program must not pick one; it
    // lists both and asks.
    twoTables.Write([](const QString& connection) {
        Execute(connection,
                {QStringLiteral("CREATE TABLE first (a INTEGER)"), QStringLiteral("CREATE TABLE second (b TEXT)")});
    });
    TemporarySqliteFile people;
    people.Write([](const QString& connection) { CreatePeople(connection, false); });
    TemporarySqliteFile onlyShapes;
    onlyShapes.Write(
        [](const QString& connection) { Execute(connection, {QStringLiteral("CREATE TABLE t (shape GEOMETRY)")}); });
    // SQLite opens a file without reading it and notices a wrong header at the first access, so
    // the refusal has to come from a real read and not from the opening alone.
    const QString notADatabase =
        WriteFile(folder, "notes.db", QByteArray("these are not the pages of a database\n").repeated(100));
    // Operation 18 carries a formula expression and not values to compare, and there is no SQL
    // translation for it. It must be refused by name, never passed on as text.
    const QString expression = WriteFile(
        folder, "expression.json", R"({"ranges": [{"field": "qty", "operation": 18, "values": [" > 5 OR 1=1"]}]})");
    // The first condition needs no value and causes no complaint. The second one is at fault, so
    // the message has to say condition 2, counting from 1.
    const QString badNumber = WriteFile(
        folder, "number.json",
        R"({"ranges": [{"field": "name", "operation": 1}, {"field": "qty", "operation": 2, "values": ["5 OR 1=1"]}]})");
    const QString withFields = WriteFile(folder, "fields.json", R"({"fields": [], "ranges": []})");
    const QString unknownField =
        WriteFile(folder, "unknown.json", R"({"ranges": [{"field": "nobody", "operation": 2, "values": ["1"]}]})");
    // Each message is just a part of what is printed, so paths in the temporary folder need not be
    // spelled out. One case leaves out --json: a condition that cannot filter must end the run
    // with the same exit code when a window is asked for.
    const struct {
        const char* label;
        QStringList arguments;
        const char* message;
    } cases[] = {
        {"missing file", JsonView({folder.filePath(QStringLiteral("missing.db"))}), "no such file"},
        {"not a database", JsonView({notADatabase}), "is not a SQLite database"},
        {"missing table", JsonView({people.Path(), QStringLiteral("nothing")}),
         "has no table nothing (its tables: people)"},
        {"several tables", JsonView({twoTables.Path()}), "several tables, name one: first, second"},
        {"expression", JsonView({QStringLiteral("--scenario"), expression, people.Path()}),
         "condition 1 ({qty} is a formula expression)"},
        {"not a number", JsonView({QStringLiteral("--scenario"), badNumber, people.Path()}),
         "condition 2 ({qty} is equal to) cannot filter the table: \"5 OR 1=1\" is not a number"},
        {"window over a condition that cannot filter",
         {QStringLiteral("view"), QStringLiteral("--screenshot"), folder.filePath(QStringLiteral("window.png")),
          QStringLiteral("--scenario"), badNumber, people.Path()},
         "condition 2 ({qty} is equal to) cannot filter the table"},
        {"fields in the scenario", JsonView({QStringLiteral("--scenario"), withFields, people.Path()}),
         "the fields are the columns of the table"},
        {"unknown field", JsonView({QStringLiteral("--scenario"), unknownField, people.Path()}),
         "unknown field name \"nobody\""},
        {"no column to describe", JsonView({onlyShapes.Path()}),
         "no column of the table t can be described: column shape"},
        {"unknown option", JsonView({QStringLiteral("--colour")}), "unknown option --colour"},
        {"bad limit", JsonView({QStringLiteral("--limit"), QStringLiteral("many")}), "--limit takes a number"},
        {"bad URL parameter", JsonView({QStringLiteral("postgresql:///db?options=-c%20x")}),
         "unknown connection parameter options"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        const ProgramRun run = RunQuarrin(test.arguments);
        // Expectations and not assertions, so one failing case does not keep the later ones from
        // running.
        EXPECT_EQ(run.exitCode, 2);
        // Nothing may reach standard output on a refusal, or a script could take the beginning of
        // a report for an answer.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("quarrin view: "))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(test.message))) << run.err.toStdString();
    }
}

TEST(ViewCommand, PrintsNothingButItsAnswerWithoutARuntimeDirectory)
{
    QProcessEnvironment noRuntimeDirectory;
    noRuntimeDirectory.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString());
    const ProgramRun run = RunQuarrin(JsonView({}), noRuntimeDirectory);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Qt's own notice about an unset XDG_RUNTIME_DIR would otherwise land among the program's
    // messages on standard error.
    EXPECT_FALSE(run.err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << run.err.toStdString();
}

TEST(ViewCommand, SaysSoWhenNoDisplayAnswersInsteadOfAborting)
{
    QProcessEnvironment staleDisplay;
    staleDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QString());
    staleDisplay.insert(QStringLiteral("WAYLAND_DISPLAY"), QString());
    // A display number at which no X server is expected to listen. Qt aborts the process when it
    // cannot connect to its display, so the program has to find this out before Qt tries.
    staleDisplay.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9713"));
    // A --json run without --no-dialog needs a display too, and its message speaks of the dialog
    // where the plain run speaks of the window.
    const struct {
        const char* label;
        QStringList arguments;
        const char* message;
    } cases[] = {
        {"window", {QStringLiteral("view")}, "no display for the window: DISPLAY=:9713: no X server answers"},
        {"dialog of --json",
         {QStringLiteral("view"), QStringLiteral("--json")},
         "no display for the dialog: DISPLAY=:9713: no X server answers"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        const ProgramRun run = RunQuarrin(test.arguments, staleDisplay);
        // 3 and not 2, so a caller can tell a display that does not answer from bad input.
        EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(test.message))) << run.err.toStdString();
    }
}

TEST(ViewCommand, RefusesPlatformsThatShowNothingInsteadOfWaitingForever)
{
    // Both are real Qt platforms that start without a display but draw nothing anyone can see. A
    // window there could not be closed by a user, so the run would never end.
    for (const char* platform : {"offscreen", "minimal"}) {
        QProcessEnvironment headless;
        headless.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
        const struct {
            const char* label;
            QStringList arguments;
            const char* message;
        } cases[] = {
            {"window", {QStringLiteral("view")}, "shows the window to nobody"},
            {"dialog of --json", {QStringLiteral("view"), QStringLiteral("--json")}, "shows the dialog to nobody"},
        };
        for (const auto& test : cases) {
            SCOPED_TRACE(std::string(platform) + ": " + test.label);
            const ProgramRun run = RunQuarrin(test.arguments, headless);
            EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
            // The message must come first on standard error and, with the count of line ends
            // below, be the whole of it, so no output of Qt may stand around it.
            EXPECT_TRUE(run.err.startsWith(QStringLiteral("quarrin view: QT_QPA_PLATFORM=") + platform))
                << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QString::fromUtf8(test.message))) << run.err.toStdString();
            EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
        }
        // The answer needs no window at all.
        const ProgramRun answer = RunQuarrin(JsonView({}), headless);
        EXPECT_EQ(answer.exitCode, 0) << platform << ": " << answer.err.toStdString();
    }
}

TEST(ViewCommand, AMissingDatabaseFileIsSaidBeforeTheDisplay)
{
    // This run has two things wrong, a file that is not there and a display that does not answer.
    // Exit code 2 shows that the file is looked at first, so the user learns of the mistake in the
    // command before that of the session.
    QProcessEnvironment staleDisplay;
    staleDisplay.insert(QStringLiteral("QT_QPA_PLATFORM"), QString());
    staleDisplay.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9713"));
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("missing.db"));
    const ProgramRun run = RunQuarrin({QStringLiteral("view"), missing}, staleDisplay);
    EXPECT_EQ(run.exitCode, 2);
    // Compares the whole of standard error, so a further line about the display would fail the
    // test.
    EXPECT_EQ(run.err, QStringLiteral("quarrin view: ") + missing + QStringLiteral(": no such file\n"));
}

TEST(ViewCommand, ARelativeRegistryPathIsRefused)
{
    QProcessEnvironment relative;
    // A relative path would name a different registry in each working directory. The message
    // repeats the value as given, so the user can see which setting is meant.
    relative.insert(QStringLiteral("MOVREL_REGISTRY"), QStringLiteral("registry.json"));
    const ProgramRun run = RunQuarrin(JsonView({}), relative);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("MOVREL_REGISTRY must be an absolute path (got registry.json)")))
        << run.err.toStdString();
}

// The program under test runs this build's module, whatever another build
// registered: in its own registry, with its own module.
TEST(ViewCommand, TheProgramRunsThisBuildsModule)
{
    const ProgramRun run = RunQuarrin({QStringLiteral("--show-language")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject language = QJsonDocument::fromJson(run.out.toUtf8()).object().value("language").toObject();
    // canonicalFilePath resolves symbolic links and needs the file to exist, so the module must be
    // built before this test runs; the program has to report the resolved path too.
    EXPECT_EQ(language.value("componentModule").toString(),
              QFileInfo(QStringLiteral(MOVREL_MODULE_FILE)).canonicalFilePath());
    // A registry under the temporary folder keeps the test away from the one the user's own
    // programs read.
    EXPECT_TRUE(QString::fromStdString(TestRegistry().Path()).startsWith(QDir::tempPath()));
}

TEST(ViewCommand, NeverPrintsThePassword)
{
    QTemporaryDir folder;
    // A host that begins with a slash is a folder for PostgreSQL's Unix socket. This folder does
    // not exist, so the connection fails at once, without a server or the network.
    const ProgramRun run = RunQuarrin(JsonView(
        {QStringLiteral("postgresql://someone:secret-word@/db?host=") + folder.filePath(QStringLiteral("none"))}));
    EXPECT_EQ(run.exitCode, 2);
    // The user name stays in the message so that the connection can be recognised, while the
    // password and the colon before it are cut out.
    EXPECT_TRUE(run.err.contains(QStringLiteral("cannot open postgresql://someone@"))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("secret-word"))) << run.err.toStdString();
}

TEST(ViewCommand, ExplainsItself)
{
    // Help that was asked for is an answer and not an error: it goes to standard output with exit
    // code 0.
    const ProgramRun run = RunQuarrin({QStringLiteral("view"), QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains(QStringLiteral("--browse-values N"))) << run.out.toStdString();
}

}  // namespace
}  // namespace movrel::viewer::testing
