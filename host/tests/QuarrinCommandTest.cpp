// The quarrin command as users run it: the built program, in a registry of
// the test's own.
#include "platform/registry/tests/TemporaryRegistry.h"
#include "testing/DroppingXServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

#include <string>

namespace movrel::host {
namespace {

using movrel::platform::testing::TemporaryRegistry;

// Starts the built program as a child process and judges it by exit status, standard output and
// standard error. A test first fills variables and removedVariables, then calls Quarrin, which
// goes through Run to build the child's environment and collect an Outcome; ParseOutput and the
// language helpers take the JSON report apart. The registry lives in a temporary directory and
// lasts for the whole test, so the first run that needs the component registers it and later runs
// find it there. Statuses expected here are 0 for success, 1 for a component failure, 2 for bad
// usage or input and 3 for no display.
const QString kExample = QStringLiteral(QUARRIN_EXAMPLES "/orders.json");
// The resource modules are built beside libmovrel.
const QString kModuleDirectory = QFileInfo(QStringLiteral(MOVREL_MODULE_FILE)).absolutePath();

// What one run left behind, both streams decoded as UTF-8. The exit code stays -1 for a process
// that crashed, which matches none of the statuses the tests expect.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Each test gets a fresh object and with it an empty registry and empty settings. Within a test
// all of these carry over from one run to the next.
class QuarrinCommand : public ::testing::Test {
protected:
    Outcome Quarrin(const QStringList& arguments, const QByteArray& input = {})
    {
        return Run(QStringLiteral(QUARRIN_PROGRAM), arguments, input);
    }

    // program in the test's environment.
    Outcome Run(const QString& program, const QStringList& arguments, const QByteArray& input = {})
    {
        QProcess process;
        // Three layers, and their order decides: the fixture's own values, then the test's
        // variables, which may override them, then the removals, which win over both. A name that
        // is both set and removed does not reach the child.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MOVREL_REGISTRY"), QString::fromStdString(registry.Path()));
        // Keeps the messages and the language of the report independent of the machine's locale,
        // unless the test calls UserLanguage.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        for (auto it = variables.cbegin(); it != variables.cend(); ++it)
            environment.insert(it.key(), it.value());
        for (const QString& name : removedVariables)
            environment.remove(name);
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted());
        if (!input.isEmpty())
            process.write(input);
        // Ends the child's standard input after whatever was written. A run that reads its
        // scenario from "-" would otherwise wait for more until the time limit.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(120000));
        Outcome run;
        // A crash is turned into -1 here because the exit code is meaningless after one.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // Writes the scenario beside the registry and returns its path. The name is fixed, so each
    // call replaces the scenario before it. The file is closed when the function returns, and its
    // contents are complete by the time a child opens it.
    QString WriteScenario(const QByteArray& json)
    {
        const QString path = QString::fromStdString(registry.Directory()) + QStringLiteral("/scenario.json");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        return path;
    }

    // The user's language from LANG alone, and a temporary directory of the
    // test's own (no module someone left in /tmp).
    void UserLanguage(const QString& lang)
    {
        // LC_ALL and LC_MESSAGES outrank LANG, and Run itself sets LC_ALL, so both have to go for
        // LANG to count. The assignment replaces the whole list: removals a test wants besides
        // these must be added after this call.
        removedVariables = {QStringLiteral("LC_ALL"), QStringLiteral("LC_MESSAGES")};
        variables.insert(QStringLiteral("LANG"), lang);
        variables.insert(QStringLiteral("TMPDIR"), QString::fromStdString(registry.Directory()));
    }

    TemporaryRegistry registry;
    QMap<QString, QString> variables;
    QStringList removedVariables;
};

// Expects the whole of standard output to be one JSON document. On a syntax error the failure is
// recorded and an empty object returned, so the caller's own checks go on and fail as well.
QJsonObject ParseOutput(const Outcome& run)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    return document.object();
}

// Does not look at the exit status; the caller has to check it first. LanguageOf does both.
QJsonObject LanguageOfRun(const Outcome& run)
{
    return ParseOutput(run).value("language").toObject();
}

// The early bound run has to come first: it makes the registration that the second run must find,
// which is what the two checks on "registered" tell apart.
TEST_F(QuarrinCommand, TheExamplePrintsItsSelectionTextTheSameOnBothPaths)
{
    const Outcome early = Quarrin({QStringLiteral("--no-dialog"), kExample});
    ASSERT_EQ(early.exitCode, 0) << early.err.toStdString();
    EXPECT_TRUE(early.err.contains(QStringLiteral("quarrin: registered "))) << "the first run registers";
    const Outcome late = Quarrin({QStringLiteral("--no-dialog"), QStringLiteral("--late-bound"), kExample});
    ASSERT_EQ(late.exitCode, 0) << late.err.toStdString();
    EXPECT_FALSE(late.err.contains(QStringLiteral("registered"))) << "registered already";
    // Compares the raw text, so spacing and the order of the keys have to agree too, not just the
    // values.
    EXPECT_EQ(early.out, late.out);

    const QJsonObject result = ParseOutput(early);
    // QJsonObject returns its keys sorted. This shows which keys there are, not the order in which
    // they were printed.
    EXPECT_EQ(result.keys(), (QStringList{"accepted", "fields", "formula", "ranges", "sql"}));
    // The formula encloses field names in braces and the SQL text below does not; the rest of the
    // two strings is the same.
    EXPECT_EQ(result.value("formula").toString(),
              QStringLiteral("{Country} IN  [ \"CAN\",\"USA\" ]  AND {Quantity} >= 5 AND {Amount} > 100.000000"
                             " AND {OrderDate} IN DATE (2004, 1, 1) TO DATE (2004, 3, 31) AND {Paid} = True"));
    EXPECT_EQ(result.value("sql").toString(),
              QStringLiteral("Country IN  [ \"CAN\",\"USA\" ]  AND Quantity >= 5 AND Amount > 100.000000"
                             " AND OrderDate IN DATE (2004, 1, 1) TO DATE (2004, 3, 31) AND Paid = True"));
    // Null says that no dialog was shown. A cancelled dialog gives false instead.
    EXPECT_TRUE(result.value("accepted").isNull());
}

TEST_F(QuarrinCommand, FieldsAndRangesAreReadBackFromTheControl)
{
    const Outcome run = Quarrin({QStringLiteral("--no-dialog"), kExample});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject result = ParseOutput(run);

    const QJsonArray ranges = result.value("ranges").toArray();
    ASSERT_EQ(ranges.size(), 5);
    // The fourth range is the date condition: its two values "2004, 1, 1" and "2004, 3, 31" are
    // what appears in the formula as DATE (2004, 1, 1) TO DATE (2004, 3, 31).
    const QJsonObject dates = ranges.at(3).toObject();
    EXPECT_EQ(dates.value("field").toString(), QStringLiteral("OrderDate"));
    EXPECT_EQ(dates.value("operation").toInt(), 8);
    EXPECT_EQ(dates.value("inclusive"), QJsonValue(true));
    EXPECT_EQ(dates.value("selectWithinRange"), QJsonValue(false));
    EXPECT_EQ(dates.value("values").toArray(), (QJsonArray{"2004, 1, 1", "2004, 3, 31"}));

    const QJsonArray fields = result.value("fields").toArray();
    ASSERT_EQ(fields.size(), 6);
    // Reads the array by reference. An index past the end would give an empty object, which is why
    // the size is asserted first.
    const auto field = [&](int index) { return fields.at(index).toObject(); };
    EXPECT_EQ(field(0).value("name").toString(), QStringLiteral("Country"));
    EXPECT_EQ(field(0).value("type").toInt(), 12);
    EXPECT_EQ(field(0).value("size").toInt(), 20);
    EXPECT_EQ(field(0).value("values").toArray(), (QJsonArray{"USA", "CAN", "MEX"}));
    // Numbers come back as JSON numbers and, further down, dates as ISO text, so a value that
    // changed its JSON type on the way through the control fails here.
    EXPECT_EQ(field(1).value("values").toArray(), (QJsonArray{1, 5, 10, 50}));
    EXPECT_EQ(field(2).value("values").toArray(), (QJsonArray{9.99, 120.5, 1999}));
    EXPECT_EQ(field(3).value("values").toArray(), (QJsonArray{"2004-01-31T00:00:00", "2004-02-29T00:00:00"}));
    EXPECT_EQ(field(4).value("values").toArray(), (QJsonArray{"2004-02-02T14:30:00"}));
    // A field without browse values is still listed, with an empty array.
    EXPECT_EQ(field(5).value("type").toInt(), 9);
    EXPECT_TRUE(field(5).value("values").toArray().isEmpty());
}

TEST_F(QuarrinCommand, TheScenarioMayComeOnStandardInput)
{
    const QByteArray json = R"({"fields": [{"name": "Country", "type": 12, "values": ["USA"]}],
        "ranges": [{"field": "Country", "operation": 2, "values": ["USA"]}], "searchMode": 1})";
    // The lone "-" stands for standard input. Both ways of calling the control get the same text
    // and must produce the same formula.
    for (const QStringList& arguments :
         {QStringList{"--no-dialog", "-"}, QStringList{"--late-bound", "--no-dialog", "-"}}) {
        const Outcome run = Quarrin(arguments, json);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // One value with operation 2 gives a plain comparison, {Country} = "USA", without the
        // brackets of a list.
        EXPECT_EQ(ParseOutput(run).value("formula").toString(), QStringLiteral("{Country} = \"USA\""));
    }
}

TEST_F(QuarrinCommand, BadScenariosExitWithStatusTwoAndAMessage)
{
    struct Case {
        QByteArray json;
        QString message;
    };
    // Each message names the place in the scenario, such as fields[0].values[0], and mostly the
    // value found there. The last case is one past the range: type 1 takes -128 to 127, and 128 is
    // refused.
    const Case cases[] = {
        {"{\"fields\": [", "not valid JSON at line 1"},
        {R"({"fields": [{"name": "A"}], "ranges": [{"field": "B"}]})", "ranges[0].field: unknown field name \"B\""},
        {R"({"fields": [{"name": "A", "type": 12, "values": [5]}]})", "fields[0].values[0]: expected a string, got 5"},
        {R"({"fields": [{"name": "A", "type": "date"}]})", "fields[0].type: expected a VQFieldValueType code"},
        {R"({"fields": [{"name": "A", "name": "B"}]})", "fields[0]: the key \"name\" is given twice"},
        {R"({"fields": [{"name": "A", "type": 1, "values": [128]}]})", "from -128 to 127, got 128"},
    };
    for (const Case& bad : cases) {
        // The same path is used for each case, so the file holds the current case's text for both
        // runs below.
        const QString scenario = WriteScenario(bad.json);
        for (const QStringList& arguments :
             {QStringList{"--no-dialog", scenario}, QStringList{"--no-dialog", "--late-bound", scenario}}) {
            const Outcome run = Quarrin(arguments);
            EXPECT_EQ(run.exitCode, 2) << bad.json.toStdString();
            // The message begins with the program and the scenario's path. As it is the first
            // thing on standard error, nothing may be reported before it, a registration included.
            EXPECT_TRUE(run.err.startsWith(QStringLiteral("quarrin: ") + scenario + QStringLiteral(": ")))
                << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(bad.message)) << run.err.toStdString();
            EXPECT_EQ(run.out, QString()) << "nothing is printed for a bad scenario";
        }
    }
    // Checked once after all twelve runs, six scenarios on two paths: a single registration among
    // them would have left the file.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(registry.Path())))
        << "a bad scenario is refused before anything is registered";
}

TEST_F(QuarrinCommand, WithoutARuntimeDirectoryAPrivateOneIsUsedAndRemoved)
{
    removedVariables = {QStringLiteral("XDG_RUNTIME_DIR")};
    // A directory apart from the registry's own files, empty before the run, so that anything
    // found in it afterwards was left by the program.
    const QString temporary = QString::fromStdString(registry.Directory()) + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkdir(temporary));
    variables.insert(QStringLiteral("TMPDIR"), temporary);
    const Outcome run = Quarrin({QStringLiteral("--no-dialog"), kExample});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << run.err.toStdString();
    // Qt prints a warning with this name when it has to make up for an unset XDG_RUNTIME_DIR. Its
    // absence shows that the child had a directory in place before Qt looked for one.
    EXPECT_FALSE(run.err.contains(QStringLiteral("QStandardPaths"))) << run.err.toStdString();
    EXPECT_EQ(QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList())
        << "the private directory goes with the run";
}

TEST_F(QuarrinCommand, EndlessInputIsRefusedAtOnce)
{
    // This device never reaches an end of file. A program that read everything before looking at
    // it would not return within the time limit of Run.
    const Outcome run = Quarrin({QStringLiteral("--no-dialog"), QStringLiteral("/dev/zero")});
    EXPECT_EQ(run.exitCode, 2);
    // The whole of standard error is compared, so no line about a registration may stand beside
    // the message.
    EXPECT_EQ(run.err, QStringLiteral("quarrin: /dev/zero: byte 0 is a NUL byte: a scenario is JSON text\n"));
}

TEST_F(QuarrinCommand, CodesOutsideTheEnumerationsReachTheComponentWithAWarning)
{
    // Both numbers lie just outside or well outside the known codes: 99 for a type that ends at
    // 22, and 0 for an operation that starts at 1.
    const QString scenario =
        WriteScenario(R"({"fields": [{"name": "A", "type": 99}], "ranges": [{"field": "A", "operation": 0}]})");
    for (const QStringList& arguments :
         {QStringList{"--no-dialog", scenario}, QStringList{"--no-dialog", "--late-bound", scenario}}) {
        const Outcome run = Quarrin(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The warning is searched for, not compared with the whole stream, because the first of
        // the two runs also reports its registration.
        EXPECT_TRUE(run.err.contains(QStringLiteral("quarrin: warning: ") + scenario +
                                     ": fields[0].type: 99 is not a VQFieldValueType value (1 to 22); "
                                     "passed on as it is\n"))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(": ranges[0].operation: 0 is not a VQSelectionOperation value (1 to 18)"));
        const QJsonObject result = ParseOutput(run);
        // The two codes fare differently: the operation returns as the 0 that was given, while the
        // type 99 returns as 22.
        EXPECT_EQ(result.value("ranges").toArray().at(0).toObject().value("operation").toInt(), 0);
        EXPECT_EQ(result.value("fields").toArray().at(0).toObject().value("type").toInt(), 22)
            << "the component reads an unknown code back as vqUnknownField";
    }
}

TEST_F(QuarrinCommand, UnsignedBrowseValuesAreReportedAsWritten)
{
    // These values do not fit the signed types of the same width. Read as signed 16 bits, 32768
    // and 65535 would be -32768 and -1; 4294967295 as signed 32 bits would be -1 as well.
    const QString scenario = WriteScenario(
        R"({"fields": [{"name": "W", "type": 4, "values": [32768, 65535]},
                       {"name": "L", "type": 6, "values": [4294967295, 2147483648]}]})");
    const Outcome run = Quarrin({QStringLiteral("--no-dialog"), scenario});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Looks at the printed text and not at parsed numbers, so the digits themselves must be right:
    // no sign, no exponent and no fraction.
    EXPECT_TRUE(run.out.contains(QStringLiteral("\"values\": [32768, 65535]"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("\"values\": [4294967295, 2147483648]"))) << run.out.toStdString();
}

TEST_F(QuarrinCommand, BadUsageExitsWithStatusTwo)
{
    // Never created. It serves as a scenario that cannot be read, and "missing.json/picture.png"
    // as a picture whose directory does not exist.
    const QString missing = QString::fromStdString(registry.Directory()) + QStringLiteral("/missing.json");
    // The number cases stand around the limit of 32 bits: 0x100000000 and 4294967296 are the same
    // value, one more than 0xFFFFFFFF, in both notations. A prefix without digits, a sign and a
    // word are refused too. A valid --locale-id on its own still lacks a scenario.
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{}, "no scenario given"},
        {{"--no-dialog"}, "no scenario given"},
        {{"--dialog", kExample}, "unknown option --dialog"},
        {{kExample, kExample}, "one scenario only"},
        {{"--no-dialog", missing}, "cannot read " + missing},
        {{"--show-language", "--locale-id"}, "--locale-id needs a number"},
        {{"--show-language", "--locale-id", "abc"}, "--locale-id takes a number from 0 to 0xFFFFFFFF (got abc)"},
        {{"--show-language", "--locale-id", "-1"}, "(got -1)"},
        {{"--show-language", "--locale-id", "0x"}, "(got 0x)"},
        {{"--show-language", "--locale-id", "0x100000000"}, "(got 0x100000000)"},
        {{"--show-language", "--locale-id", "4294967296"}, "(got 4294967296)"},
        {{"--locale-id", "0x0407"}, "no scenario given"},
        {{kExample, "--screenshot"}, "--screenshot needs a file name"},
        {{kExample, "--screenshot-browse", ""}, "--screenshot-browse needs the name of a PNG file (got \"\")"},
        {{kExample, "--screenshot-fields", missing + "/picture.png"}, "the directory of " + missing + "/picture.png"},
        {{"--no-dialog", "--screenshot", "picture.png", kExample}, "it cannot go with --no-dialog"},
        {{"--show-language", "--screenshot", "picture.png"}, "a screenshot needs a scenario"},
    };
    for (const auto& bad : cases) {
        const Outcome run = Quarrin(bad.arguments);
        EXPECT_EQ(run.exitCode, 2) << bad.arguments.join(' ').toStdString();
        // Searches for the decisive part of the message, so its surrounding words may change
        // without touching the table.
        EXPECT_TRUE(run.err.contains(bad.message)) << run.err.toStdString();
    }
}

TEST_F(QuarrinCommand, HelpDescribesTheCommand)
{
    // Help is a successful run: its text goes to standard output with status 0, unlike the usage
    // errors, which go to standard error.
    const Outcome run = Quarrin({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: quarrin")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("--late-bound")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("--no-dialog")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("--show-language")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("--locale-id N")));
    // The three picture options are looked for together with their FILE argument, so the help has
    // to show that each takes one.
    for (const char* option : {"--screenshot FILE", "--screenshot-fields FILE", "--screenshot-browse FILE"})
        EXPECT_TRUE(run.out.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(run.out.contains(QStringLiteral("3 no display for the dialog")));
    for (const char* text : {"--register", "--unregister", "--version", "$MOVREL_REGISTRY when set (an absolute path)",
                             "$XDG_DATA_HOME/movrel/registry.json", "~/.local/share/movrel/registry.json"})
        EXPECT_TRUE(run.out.contains(QLatin1String(text))) << text;
}

TEST_F(QuarrinCommand, WithoutADisplayTheDialogIsRefusedWithStatusThree)
{
    // Four ways to have no visible display: nothing set, an X display nobody serves, xcb without
    // DISPLAY, and a platform that draws but shows nothing.
    const struct {
        QMap<QString, QString> given;
        QString message;
    } cases[] = {
        {{}, "no display for the dialog: neither DISPLAY nor WAYLAND_DISPLAY is set"},
        // A display that was there once: Qt would abort the program.
        {{{"DISPLAY", ":9713"}},
         "no display for the dialog: DISPLAY=:9713: no X server answers at /tmp/.X11-unix/X9713"},
        {{{"QT_QPA_PLATFORM", "xcb"}}, "no display for the dialog: DISPLAY is not set"},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, "QT_QPA_PLATFORM=offscreen shows the dialog to nobody"},
    };
    for (const auto& without : cases) {
        // Built anew for each case because the loop below takes names out of it. All four
        // variables can influence which platform is chosen, so those of the session running the
        // tests must not reach the child.
        removedVariables = {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"),
                            QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("XDG_SESSION_TYPE")};
        variables = without.given;
        // Run removes names after it has set the test's variables, so a name that the case sets
        // must leave the list. For the case with ":9713" this takes DISPLAY out; the other three
        // names are still removed.
        for (const QString& name : without.given.keys())
            removedVariables.removeAll(name);
        const Outcome run = Quarrin({kExample});
        EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("quarrin: ") + without.message)) << run.err.toStdString();
        // The text ends after one line, which leaves no room for messages of Qt's own after the
        // refusal.
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << "one line";
        EXPECT_EQ(run.out, QString());
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(registry.Path()))) << "refused before the component is used";
}

// A picture of a window: a PNG of a dialog's size with something drawn in it.
void ExpectPicture(const QString& file, const std::string& label)
{
    const QImage picture(file);
    // The image is null for an absent file and for one that cannot be decoded. The assertion
    // leaves just this function; the test that called it goes on.
    ASSERT_FALSE(picture.isNull()) << label << ": no PNG at " << file.toStdString();
    EXPECT_GE(picture.width(), 150) << label;
    EXPECT_GE(picture.height(), 100) << label;
    EXPECT_LE(picture.width(), 1600) << label;
    EXPECT_LE(picture.height(), 1200) << label;
    // Takes every third pixel in both directions and counts the distinct colours. The smallest
    // picture allowed, 150 by 100, gives 50 times 34, or 1700 samples. A blank window has one
    // colour, so more than three are asked for.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 3) {
        for (int x = 0; x < picture.width(); x += 3)
            colours.insert(picture.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 3) << label << ": the window's controls are drawn";
}

// The report of a cancelled dialog is the report without one, but for "accepted".
void ExpectCancelledReport(const Outcome& run, QJsonObject untouched, const std::string& label)
{
    // Takes the untouched report by value, as its "accepted" entry is removed before the
    // comparison. That entry has to differ, false here and null without a dialog, while everything
    // else must be equal.
    QJsonObject result = ParseOutput(run);
    EXPECT_EQ(result.value("accepted"), QJsonValue(false)) << label;
    result.remove(QStringLiteral("accepted"));
    untouched.remove(QStringLiteral("accepted"));
    EXPECT_EQ(result, untouched) << label << ": Cancel kept every condition as it was";
}

TEST_F(QuarrinCommand, ScreenshotsPictureEachWindowThenCancelOnBothPaths)
{
    // The report without a dialog is what the later ones are measured against. This run also
    // registers the component.
    const QJsonObject untouched = ParseOutput(Quarrin({QStringLiteral("--no-dialog"), kExample}));
    const QString directory = QString::fromStdString(registry.Directory());
    for (const QStringList& path : {QStringList{}, QStringList{QStringLiteral("--late-bound")}}) {
        const std::string label = path.isEmpty() ? "early bound" : "late bound";
        const QString selection = directory + QStringLiteral("/selection.png");
        const QString fields = directory + QStringLiteral("/fields.png");
        const QString browse = directory + QStringLiteral("/browse.png");
        // Pictures from the first pass would satisfy the checks of the second one even if that run
        // wrote nothing.
        for (const QString& file : {selection, fields, browse})
            QFile::remove(file);
        // One run takes all three pictures, and the scenario comes last after the options with
        // their file names.
        const Outcome run = Quarrin(path + QStringList{"--screenshot", selection, "--screenshot-fields", fields,
                                                       "--screenshot-browse", browse, kExample});
        ASSERT_EQ(run.exitCode, 0) << label << ": " << run.err.toStdString();
        ExpectCancelledReport(run, untouched, label);
        ExpectPicture(selection, label + " selection dialog");
        ExpectPicture(fields, label + " Fields picker");
        ExpectPicture(browse, label + " Browse Data");
        EXPECT_NE(QImage(selection).size(), QImage(fields).size()) << "three different windows";
        EXPECT_NE(QImage(fields).size(), QImage(browse).size()) << "three different windows";
    }
}

TEST_F(QuarrinCommand, AScreenshotWithoutADisplayIsTakenOffscreen)
{
    removedVariables = {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                        QStringLiteral("XDG_SESSION_TYPE")};
    // Without a dialog no display is needed, so this run succeeds in the bare environment and
    // gives the report to compare with.
    const QJsonObject untouched = ParseOutput(Quarrin({QStringLiteral("--no-dialog"), kExample}));
    const QString picture = QString::fromStdString(registry.Directory()) + QStringLiteral("/dialog.png");
    for (const QString& display : {QString(), QStringLiteral(":9713")}) {
        variables.insert(QStringLiteral("DISPLAY"), display);
        // The same file name is used in both passes; removing it makes sure that the picture
        // checked comes from the run just made.
        QFile::remove(picture);
        const Outcome run = Quarrin({QStringLiteral("--screenshot"), picture, kExample});
        const std::string label = "DISPLAY=" + display.toStdString();
        ASSERT_EQ(run.exitCode, 0) << label << ": " << run.err.toStdString();
        ExpectCancelledReport(run, untouched, label);
        ExpectPicture(picture, label);
    }
}

TEST_F(QuarrinCommand, AScreenshotOnARealXServer)
{
    // Looks through the PATH of the test process and returns an empty string when the tool is not
    // there, in which case the test is skipped and not failed.
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    // Nothing of the surrounding session may be seen by the program. DISPLAY is removed as well,
    // since xvfb-run sets it for the command it starts.
    removedVariables = {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                        QStringLiteral("XDG_SESSION_TYPE")};
    const QJsonObject untouched = ParseOutput(Quarrin({QStringLiteral("--no-dialog"), kExample}));
    const QString picture = QString::fromStdString(registry.Directory()) + QStringLiteral("/x11.png");
    // -a takes the first free display from -n on; starting from a number of
    // this process's keeps clear of a server another run is still ending.
    const QString firstDisplay = QString::number(200 + ::getpid() % 700);
    // The number to start from lies between 200 and 899: process 12345 gives 12345 % 700 = 445 and
    // so 645. The text after -s goes to the X server as its arguments, and everything from the
    // program's path on is the command to run, whose exit status xvfb-run hands back.
    const Outcome run = Run(xvfb, {QStringLiteral("-a"), QStringLiteral("-n"), firstDisplay, QStringLiteral("-s"),
                                   QStringLiteral("-screen 0 1280x1024x24"), QStringLiteral(QUARRIN_PROGRAM),
                                   QStringLiteral("--screenshot"), picture, kExample});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ExpectCancelledReport(run, untouched, "X11");
    ExpectPicture(picture, "X11");
}

// The path with symbolic links resolved. It is compared letter by letter with what the program
// prints and with the text in the registry, where another spelling of the same file would not
// match.
const QString kOwnModule = QFileInfo(QStringLiteral(MOVREL_MODULE_FILE)).canonicalFilePath();

// What another build registered last: a copy of the module elsewhere.
TEST_F(QuarrinCommand, ReplacesAnotherModuleRegisteredForTheControl)
{
    // A proper registration gives the text from which the two altered registries below are made.
    ASSERT_EQ(Quarrin({QStringLiteral("--register")}).exitCode, 0);
    const QString other = QString::fromStdString(registry.Directory()) + QStringLiteral("/other-libmovrel.so");
    ASSERT_TRUE(QFile::copy(kOwnModule, other));
    // Neither this file nor its directory exists. Together with the copy it covers both a rival
    // module that could be loaded and one that is no longer there.
    const QString gone = QString::fromStdString(registry.Directory()) + QStringLiteral("/gone/libmovrel.so");
    // Saved because each pass rewrites the registry, and the program then changes it back. Both
    // passes start from this same text.
    const std::string original = registry.Contents();
    for (const QString& registered : {other, gone}) {
        SCOPED_TRACE(registered.toStdString());
        QString contents = QString::fromStdString(original);
        contents.replace(kOwnModule, registered);
        // A replacement that finds nothing leaves the text unchanged without a word. This makes
        // sure that the other module's path really got into it.
        ASSERT_TRUE(contents.contains(registered));
        registry.Write(contents.toStdString());

        const Outcome first = Quarrin({QStringLiteral("--show-language")});
        ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
        // The message names the new module, the registry and the module that was replaced, and it
        // must be the only output on this stream.
        EXPECT_EQ(first.err, QStringLiteral("quarrin: registered ") + kOwnModule + QStringLiteral(" in ") +
                                 QString::fromStdString(registry.Path()) + QStringLiteral(", replacing ") + registered +
                                 QStringLiteral("\n"));
        EXPECT_EQ(LanguageOfRun(first).value("componentModule").toString(), kOwnModule);
        // A silent second run shows that the replacement was stored and is not repeated each time.
        const Outcome second = Quarrin({QStringLiteral("--show-language")});
        EXPECT_TRUE(second.err.isEmpty()) << second.err.toStdString();
    }
}

TEST_F(QuarrinCommand, RegistersUnregistersAndTellsTheModuleInUse)
{
    const QString registryPath = QString::fromStdString(registry.Path());
    // Asking for the version does not register anything, so it still finds a registry that names
    // no module. It must therefore run before --register.
    const Outcome before = Quarrin({QStringLiteral("--version")});
    EXPECT_EQ(before.exitCode, 0);
    EXPECT_EQ(before.out,
              QStringLiteral("quarrin " MOVREL_VERSION "\nmodule: ") + kOwnModule + QStringLiteral("\nregistry: ") +
                  registryPath +
                  QStringLiteral(" names no module yet: this program registers its own on its first run\n"));

    const Outcome registered = Quarrin({QStringLiteral("--register")});
    EXPECT_EQ(registered.exitCode, 0) << registered.err.toStdString();
    // An explicit --register reports on standard output, as it is the result asked for. When
    // another command registers on its way, the same words go to standard error and leave the JSON
    // alone.
    EXPECT_EQ(registered.out, QStringLiteral("quarrin: registered ") + kOwnModule + QStringLiteral(" in ") +
                                  registryPath + QStringLiteral("\n"));
    EXPECT_TRUE(QString::fromStdString(registry.Contents()).contains(kOwnModule));
    // The same question as before, now answered differently because the registry holds the
    // program's own module.
    EXPECT_TRUE(Quarrin({QStringLiteral("--version")}).out.endsWith(QStringLiteral(" names this module\n")));

    const Outcome removed = Quarrin({QStringLiteral("--unregister")});
    EXPECT_EQ(removed.exitCode, 0) << removed.err.toStdString();
    EXPECT_EQ(removed.out,
              QStringLiteral("quarrin: removed the component from ") + registryPath + QStringLiteral("\n"));
    // The file stays readable after the removal; what must be gone is the component's name in it.
    EXPECT_FALSE(QString::fromStdString(registry.Contents()).contains(QStringLiteral("VelquinReports12.Quarrin.1")));

    // The option is refused beside a scenario with the status for bad usage, and neither of the
    // two is carried out in part.
    const Outcome extra = Quarrin({QStringLiteral("--register"), kExample});
    EXPECT_EQ(extra.exitCode, 2);
    EXPECT_TRUE(extra.err.contains(QStringLiteral("go alone"))) << extra.err.toStdString();
}

TEST_F(QuarrinCommand, ARelativeRegistryPathIsRefused)
{
    // Overrides the absolute path that Run sets first, since the test's variables are applied
    // after it.
    variables.insert(QStringLiteral("MOVREL_REGISTRY"), QStringLiteral("here/registry.json"));
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--no-dialog"), kExample}, QStringList{QStringLiteral("--register")}}) {
        const Outcome run = Quarrin(arguments);
        EXPECT_EQ(run.exitCode, 2);
        // Exactly one line for both commands, the one that just uses the component and the one
        // that registers it.
        EXPECT_EQ(run.err,
                  QStringLiteral("quarrin: MOVREL_REGISTRY must be an absolute path (got here/registry.json)\n"));
    }
    // The child inherits the working directory of the test, so a registry written in spite of the
    // refusal would have created "here" at this place.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("here")));
}

// The display check passes, then the server drops the connection Qt opens.
TEST_F(QuarrinCommand, AServerThatDropsQtsConnectionIsNoDisplay)
{
    // DISPLAY is not in the list because each case sets it below, and a removal would take it away
    // again.
    removedVariables = {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("WAYLAND_DISPLAY"),
                        QStringLiteral("XDG_SESSION_TYPE")};
    const struct {
        const char* label;
        QStringList arguments;
        const char* start;
    } cases[] = {
        {"dialog", {kExample}, "quarrin: no display for the dialog: "},
        {"viewer window", {QStringLiteral("view")}, "quarrin view: no display for the window: "},
        {"viewer dialog",
         {QStringLiteral("view"), QStringLiteral("--json")},
         "quarrin view: no display for the dialog: "},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        // One client gets through: the check's.
        const testing::DroppingXServer server;
        // An empty display name means that the server could not be set up on this machine; the
        // test is then skipped with the server's own explanation.
        if (server.Display().empty())
            GTEST_SKIP() << server.Problem();
        // The next case inserts its display under the same key and so replaces this one.
        variables.insert(QStringLiteral("DISPLAY"), QString::fromStdString(server.Display()));
        const Outcome run = Quarrin(test.arguments);
        EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        // The beginning differs with the command, "quarrin" or "quarrin view", and with what was
        // to be shown, a dialog or a window. After it comes the display, as in the other refusals.
        EXPECT_TRUE(run.err.startsWith(QString::fromUtf8(test.start) + QStringLiteral("DISPLAY=") +
                                       QString::fromStdString(server.Display())))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("did not take the connection"))) << run.err.toStdString();
        // One line and no more: the user sees the program's message without an abort message from
        // Qt after it.
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
    }
}

TEST_F(QuarrinCommand, AnUnusableRegistryIsAComponentFailure)
{
    // Present but not parseable, unlike the registry that does not exist yet, which a first run
    // simply fills.
    registry.Write("not a registry");
    const Outcome run = Quarrin({QStringLiteral("--no-dialog"), kExample});
    // Status 1 keeps a failure of the component apart from bad usage (2) and from a display that
    // does not answer (3).
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("REGDB_E_READREGDB"))) << run.err.toStdString();
    // The failed run must leave the text as it found it and not put a new registry in its place.
    EXPECT_EQ(registry.Contents(), "not a registry");
}

// Adds a failure to the test if the run did not succeed, then goes on to parse. The run's error
// text is shown with it, which explains a JSON error that follows.
QJsonObject LanguageOf(const Outcome& run)
{
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return ParseOutput(run).value("language").toObject();
}

// Keeps the order of the report, as the tests pick labels by position: 1 is the "is equal to"
// label and 11 the formula.
QStringList OperatorsOf(const QJsonObject& language)
{
    QStringList operators;
    for (const QJsonValue& label : language.value("operators").toArray())
        operators << label.toString();
    return operators;
}

TEST_F(QuarrinCommand, GermanUserGetsTheGermanModuleBesideTheLibrary)
{
    UserLanguage(QStringLiteral("de_DE.UTF-8"));
    // Compared by standard output alone. The first run also registers the component and says so on
    // standard error, which the second one does not.
    const Outcome early = Quarrin({QStringLiteral("--show-language")});
    const Outcome late = Quarrin({QStringLiteral("--show-language"), QStringLiteral("--late-bound")});
    EXPECT_EQ(early.out, late.out);
    EXPECT_EQ(ParseOutput(early).keys(), QStringList{"language"}) << "without a scenario only the language";

    const QJsonObject language = LanguageOf(early);
    // In the sorted order of QJsonObject. The list is complete, so a key added to the report has
    // to be added here too.
    EXPECT_EQ(language.keys(),
              (QStringList{"componentModule", "localeId", "missingBitmaps", "missingStrings", "operators", "refusal",
                           "resourceDirectory", "resourceLanguage", "resourceModule"}));
    // Empty lists mean that the German module had to borrow nothing; the two keys are present even
    // then.
    EXPECT_EQ(language.value("missingStrings").toArray(), QJsonArray()) << "the shipped German is complete";
    EXPECT_EQ(language.value("missingBitmaps").toArray(), QJsonArray());
    EXPECT_EQ(language.value("localeId").toInt(), 0x0407);
    EXPECT_EQ(language.value("resourceLanguage").toInt(), 0x0407);
    EXPECT_EQ(language.value("resourceModule").toString(), kModuleDirectory + QStringLiteral("/Movrel_res_DEU.ocx"));
    // Null because the module came from beside the library and not from the private temporary
    // directory.
    EXPECT_TRUE(language.value("resourceDirectory").isNull());
    EXPECT_TRUE(language.value("refusal").isNull());
    const QStringList operators = OperatorsOf(language);
    // An assertion and not an expectation, because at() below must not be called with an index
    // outside the list.
    ASSERT_EQ(operators.size(), 12) << operators.join('|').toStdString();
    EXPECT_EQ(operators.at(0), QStringLiteral("ist beliebig"));
    EXPECT_EQ(operators.at(1), QStringLiteral("ist gleich"));
    EXPECT_EQ(operators.at(7), QStringLiteral("ist größer als"));
    EXPECT_EQ(operators.at(11), QStringLiteral("Formel:"));
}

TEST_F(QuarrinCommand, PlainCUserGetsTheBuiltInEnglish)
{
    // The C locale names no language. The control then reports 0x0409 and uses the resources built
    // into it, for which there is no module path.
    UserLanguage(QStringLiteral("C"));
    const QJsonObject language = LanguageOf(Quarrin({QStringLiteral("--show-language")}));
    EXPECT_EQ(language.value("localeId").toInt(), 0x0409);
    EXPECT_EQ(language.value("resourceLanguage").toInt(), 0x0409);
    EXPECT_TRUE(language.value("resourceModule").isNull()) << "the built-in resources";
    const QStringList operators = OperatorsOf(language);
    ASSERT_EQ(operators.size(), 12);
    EXPECT_EQ(operators.at(1), QStringLiteral("is equal to"));
    EXPECT_EQ(operators.at(11), QStringLiteral("formula:"));
}

TEST_F(QuarrinCommand, LocaleIdHandsTheControlASiteWithThatAmbientLocale)
{
    // The user is German, so that a result in French or English can only have come from the locale
    // given on the command line.
    UserLanguage(QStringLiteral("de_DE.UTF-8"));
    // 1036 is 0x040C written in decimal (4 * 256 + 12). 0x0001040C comes back with its upper half
    // intact although the French module is used for it. 0 does not override anything, which leaves
    // the user's German.
    const struct {
        QString localeId;
        int expectedLocaleId;
        QString module;  // empty: the built-in English
        QString equalTo;
    } cases[] = {
        {QStringLiteral("0x040C"), 0x040C, QStringLiteral("FRA"), QStringLiteral("est égal à")},
        {QStringLiteral("1036"), 0x040C, QStringLiteral("FRA"), QStringLiteral("est égal à")},
        {QStringLiteral("0x0001040C"), 0x0001040C, QStringLiteral("FRA"), QStringLiteral("est égal à")},
        {QStringLiteral("0x0409"), 0x0409, QString(), QStringLiteral("is equal to")},
        {QStringLiteral("0"), 0x0407, QStringLiteral("DEU"), QStringLiteral("ist gleich")},  // the user's
    };
    for (const auto& given : cases) {
        for (const QStringList& path : {QStringList{}, QStringList{QStringLiteral("--late-bound")}}) {
            const QJsonObject language =
                LanguageOf(Quarrin(path + QStringList{"--locale-id", given.localeId, "--show-language"}));
            const std::string label = given.localeId.toStdString() + " " + path.join(' ').toStdString();
            EXPECT_EQ(language.value("localeId").toInt(), given.expectedLocaleId) << label;
            // An empty module name in the table stands for the built-in English, reported as null.
            // For the others the three letters are put into the file name, as in
            // Movrel_res_FRA.ocx.
            if (given.module.isEmpty())
                EXPECT_TRUE(language.value("resourceModule").isNull()) << label;
            else
                EXPECT_EQ(language.value("resourceModule").toString(),
                          kModuleDirectory + "/Movrel_res_" + given.module + ".ocx")
                    << label;
            // Uses value() and not at(): the length of the list was not checked here, and value()
            // gives an empty string for a position that does not exist.
            EXPECT_EQ(OperatorsOf(language).value(1), given.equalTo) << label;
        }
    }
}

TEST_F(QuarrinCommand, ShowLanguageWithAScenarioAddsTheLanguageAfterTheFields)
{
    UserLanguage(QStringLiteral("de_DE.UTF-8"));
    // Also makes the registration, so the run after it starts from the same state as a usual one.
    const Outcome plain = Quarrin({QStringLiteral("--no-dialog"), kExample});
    const Outcome shown = Quarrin({QStringLiteral("--no-dialog"), QStringLiteral("--show-language"), kExample});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    const QJsonObject withLanguage = ParseOutput(shown);
    EXPECT_EQ(withLanguage.keys(), (QStringList{"accepted", "fields", "formula", "language", "ranges", "sql"}));
    // The sorted keys of the parsed object cannot show the printed order, so positions in the raw
    // text are compared. The line break and two spaces tie the match to the top level of the
    // report.
    EXPECT_GT(shown.out.indexOf(QStringLiteral("\n  \"language\": {")),
              shown.out.indexOf(QStringLiteral("\n  \"fields\"")));
    // A copy without the added key, to be compared as a whole with the report of the plain run.
    QJsonObject withoutLanguage = withLanguage;
    withoutLanguage.remove(QStringLiteral("language"));
    EXPECT_EQ(withoutLanguage, ParseOutput(plain)) << "the rest of the report is unchanged";
    EXPECT_EQ(withLanguage.value("language").toObject().value("resourceLanguage").toInt(), 0x0407);
}

TEST_F(QuarrinCommand, AModuleInThePrivateTemporaryDirectoryIsReported)
{
    UserLanguage(QStringLiteral("fr_FR.UTF-8"));
    // UserLanguage has pointed TMPDIR at the registry's directory, so this is where the control
    // looks for its private directory by that name.
    const QString directory = QString::fromStdString(registry.Directory()) + QStringLiteral("/RIRivura12");
    ASSERT_TRUE(QDir().mkdir(directory));
    // Access for the owner alone. The last part of the test shows that the directory is passed
    // over once others may write to it.
    ASSERT_TRUE(QFile::setPermissions(directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString module = directory + QStringLiteral("/Movrel_res_FRA.ocx");
    ASSERT_TRUE(QFile::copy(kModuleDirectory + QStringLiteral("/Movrel_res_FRA.ocx"), module));
    ASSERT_TRUE(QFile::setPermissions(module, QFile::ReadOwner | QFile::WriteOwner));

    const QJsonObject language = LanguageOf(Quarrin({QStringLiteral("--show-language")}));
    EXPECT_EQ(language.value("resourceDirectory").toString(), directory + QStringLiteral("/"));
    // The same module also lies beside the library, so the full path is what shows that the
    // private copy was preferred.
    EXPECT_EQ(language.value("resourceModule").toString(), module);
    EXPECT_EQ(OperatorsOf(language).value(1), QStringLiteral("est égal à"));

    // Writable by others: not used, the module beside the library is.
    ASSERT_TRUE(QFile::setPermissions(directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                     QFile::WriteOther | QFile::ExeOther | QFile::ReadOther));
    // The same command in the same environment; just the directory's permissions have changed
    // since the first run.
    const QJsonObject refused = LanguageOf(Quarrin({QStringLiteral("--show-language")}));
    EXPECT_TRUE(refused.value("resourceDirectory").isNull());
    // French is still found, now from beside the library. Refusing the directory does not cost the
    // user the language.
    EXPECT_EQ(refused.value("resourceModule").toString(), kModuleDirectory + QStringLiteral("/Movrel_res_FRA.ocx"));
}

// An Italian module made with the resource compiler from the English script.
void CompileItalianModule(const QString& module)
{
    // Builds the module in steps: change the English script in memory, write it beside the module,
    // run the compiler and delete the script. A failed assertion leaves this function but not the
    // calling test.
    const QString source = QStringLiteral(MOVREL_RESOURCES_SOURCE);
    QFile english(source + QStringLiteral("/ENU.mres"));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    QString script = QString::fromUtf8(english.readAll());
    // replace() does nothing when the text is not found, and the module would then stay English.
    // The line breaks on both sides make sure that the whole line is matched.
    ASSERT_TRUE(script.contains(QStringLiteral("\nlanguage 0x0409\n")));
    script.replace(QStringLiteral("\nlanguage 0x0409\n"), QStringLiteral("\nlanguage 0x0410\n"));
    // The one string translated, and the one the test reads back as operator 1 to recognise the
    // Italian module.
    script.replace(QStringLiteral("string 10241 \"is equal to\""), QStringLiteral("string 10241 \"è uguale a\""));
    const QString scriptPath = QFileInfo(module).absolutePath() + QStringLiteral("/ITA.mres");
    QFile italian(scriptPath);
    ASSERT_TRUE(italian.open(QIODevice::WriteOnly));
    italian.write(script.toUtf8());
    // Closed by hand because the compiler reads the script while this object still exists; text
    // left in its buffer would be lacking from the file.
    italian.close();
    QStringList arguments{QStringLiteral("--script"), scriptPath, QStringLiteral("--reference"),
                          source + QStringLiteral("/ENU.mres")};
    // Each bitmap is handed over as name=path, the name being the file name up to its first dot:
    // close.xpm would become close=/.../close.xpm.
    for (const QFileInfo& bitmap : QDir(source + QStringLiteral("/bitmaps")).entryInfoList({QStringLiteral("*.xpm")}))
        arguments << QStringLiteral("--bitmap") << bitmap.baseName() + QLatin1Char('=') + bitmap.absoluteFilePath();
    arguments << QStringLiteral("--module") << module;
    QProcess compiler;
    compiler.start(QStringLiteral(MOVREL_RESCOMP), arguments);
    // Returns false as well when the compiler could not be started, so that case ends here before
    // an exit code is read.
    ASSERT_TRUE(compiler.waitForFinished(60000));
    ASSERT_EQ(compiler.exitCode(), 0) << compiler.readAllStandardError().toStdString();
    // The module stays behind alone in the private directory, as an installed one would.
    ASSERT_TRUE(QFile::remove(scriptPath));
}

// A language the site brings finds its module in the private temporary
// directory just as the user's own language does, and the directory is
// reported only when it was searched.
TEST_F(QuarrinCommand, SiteLanguageFindsItsModuleInThePrivateTemporaryDirectory)
{
    const QString directory = QString::fromStdString(registry.Directory()) + QStringLiteral("/RIRivura12");
    ASSERT_TRUE(QDir().mkdir(directory));
    ASSERT_TRUE(QFile::setPermissions(directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString module = directory + QStringLiteral("/Movrel_res_ITA.ocx");
    CompileItalianModule(module);
    // Also ends the test if the module was not built, as the permissions of a file that does not
    // exist cannot be set.
    ASSERT_TRUE(QFile::setPermissions(module, QFile::ReadOwner | QFile::WriteOwner));

    // The same Italian by three roads: as the user's own language, and from the site in both ways
    // of calling. With the site the user's locale is C, so nothing but the number 0x0410 asks for
    // Italian.
    const struct {
        const char* label;
        QString lang;
        QStringList arguments;
    } ways[] = {
        {"from the environment", QStringLiteral("it_IT.UTF-8"), {QStringLiteral("--show-language")}},
        {"from the site", QStringLiteral("C"), {QStringLiteral("--show-language"), "--locale-id", "0x0410"}},
        {"from the site, late bound",
         QStringLiteral("C"),
         {QStringLiteral("--show-language"), "--late-bound", "--locale-id", "0x0410"}},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.label);
        // Called in each pass, because the rows differ in LANG and the value set by the row before
        // would remain.
        UserLanguage(way.lang);
        const QJsonObject language = LanguageOf(Quarrin(way.arguments));
        EXPECT_EQ(language.value("localeId").toInt(), 0x0410);
        // The directory is reported with a closing slash, while the module's path below is built
        // from the directory without one.
        EXPECT_EQ(language.value("resourceDirectory").toString(), directory + QStringLiteral("/"));
        EXPECT_EQ(language.value("resourceModule").toString(), module);
        EXPECT_EQ(OperatorsOf(language).value(1), QStringLiteral("è uguale a"));
    }

    // Writable by others: the hint is refused for the site's language too,
    // and no directory is reported.
    ASSERT_TRUE(QFile::setPermissions(module, QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther));
    // This time the module file is the one others may write to, while its directory keeps the
    // owner's permissions; in the French test it was the directory.
    UserLanguage(QStringLiteral("C"));
    const QJsonObject refused = LanguageOf(Quarrin({QStringLiteral("--show-language"), "--locale-id", "0x0410"}));
    EXPECT_TRUE(refused.value("resourceDirectory").isNull());
    // The Italian module exists nowhere but in the private directory, so once it is refused the
    // control falls back to English and reports no module.
    EXPECT_TRUE(refused.value("resourceModule").isNull()) << "the built-in English";
    EXPECT_EQ(OperatorsOf(refused).value(1), QStringLiteral("is equal to"));
}

}  // namespace
}  // namespace movrel::host
