/*
 * Turns the command line of `quarrin view` into an exit status. RunView parses the options, and
 * Run settles the Qt platform before the application object exists, then takes one of two paths:
 * RunJson prints a report on standard output, RunWindow shows or renders a window. Both paths open
 * their session through OpenSession and check the scenario's ranges against its columns. Failures
 * travel up as exceptions to RunView, which words them on standard error and picks the status.
 * Warnings go to standard error too, so that standard output stays parsable.
 */
#include "host/viewer/ViewCommand.h"

#include "host/CommandLine.h"
#include "host/ComponentActivation.h"
#include "host/DialogScreenshots.h"
#include "host/DisplayCheck.h"
#include "host/HostApplication.h"
#include "host/HostErrors.h"
#include "host/viewer/QueryInterrupter.h"
#include "host/viewer/ViewReport.h"
#include "host/viewer/ViewSession.h"
#include "host/viewer/ViewerWindow.h"
#include "platform/ui/PrivateRuntimeDirectory.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

namespace movrel::viewer {
namespace {

using host::InputError;

// The defaults named in this text, 20 and 500, repeat the initial values in Options; change both
// together.
constexpr char kUsage[] =
    "Usage: quarrin view [--scenario FILE] [--browse-values N] [--screenshot FILE] [DATABASE [TABLE]]\n"
    "       quarrin view --json [--no-dialog | --screenshot FILE] [--scenario FILE] [--limit N]\n"
    "                    [--browse-values N] [DATABASE [TABLE]]\n"
    "\n"
    "Shows a table of a database in a window whose \"Select Records...\" (Ctrl+R) runs the\n"
    "selection dialog over its columns and filters the rows by the conditions chosen.\n"
    "DATABASE is a SQLite file (opened read-only; the bundled sample of orders when left\n"
    "out) or a PostgreSQL URL such as postgresql://user@host:5432/db or\n"
    "postgresql:///db?host=/run/postgresql&user=me. TABLE may be left out when there is one.\n"
    "\n"
    "  --json           open no window: describe the columns, apply the scenario's ranges,\n"
    "                   show the selection dialog, and print one JSON object: table, fields,\n"
    "                   formula, sql, where (with ? for each of the parameters), parameters,\n"
    "                   matches, total, columns, rows, accepted\n"
    "  --no-dialog      with --json: do not show the dialog (\"accepted\" is null)\n"
    "  --screenshot F   with --json: render the dialog as it opens into the PNG file F and\n"
    "                   cancel it; without --json: render the window into F and quit\n"
    "  --scenario F     the conditions in force at the start: a scenario's \"ranges\"\n"
    "                   (see quarrin --help), on the table's columns\n"
    "  --limit N        with --json: the number of rows printed (default 20)\n"
    "  --browse-values N  the most frequent values offered per column (default 500)\n"
    "  --help           show this text\n"
    "\n"
    "Exit status: 0 done, 1 the component failed, 2 bad usage, a database or table\n"
    "that cannot be read, or a condition that cannot filter the table, 3 no display\n"
    "for the window or the dialog (none answers, or QT_QPA_PLATFORM is offscreen or\n"
    "minimal, where nobody could close them), 4 the database is locked by another\n"
    "program, 5 the database has a hot journal that only a writer can roll back,\n"
    "130 or 143 stopped by SIGINT or SIGTERM.\n";

// The initial values are what holds for an option not given. An absent file name is nullopt rather
// than an empty string, so its presence alone can switch the screenshot on.
struct Options {
    bool help = false;
    bool json = false;
    bool showDialog = true;
    std::optional<QString> screenshot;
    std::optional<QString> scenario;
    int limit = 20;
    int browseValues = 500;
    QString database;
    QString table;
};

// Checks each value given for the option, so a bad one is refused even if a good one follows; the
// last one wins: "--limit 5 --limit 7" gives 7. Without the option the loop does not run and the
// default passed in as count comes back. Empty text, "12x" and a number too large for an int fail
// in toInt; 0 is accepted.
int ReadCount(const QCommandLineParser& parser, const QString& option, int count)
{
    for (const QString& text : parser.values(option)) {
        bool ok = false;
        count = text.toInt(&ok);
        if (!ok || count < 0)
            throw InputError("--" + option.toStdString() + " takes a number from 0 up (got " + text.toStdString() +
                             ")");
    }
    return count;
}

// When the option is repeated, QCommandLineParser::value gives the last name.
std::optional<QString> ReadFileName(const QCommandLineParser& parser, const QString& option)
{
    if (!parser.isSet(option))
        return std::nullopt;
    return parser.value(option);
}

// Uses parse(), not process(): process() would print its own message and exit, while here a
// failure has to become an InputError that RunView reports in its own style.
void ParseArguments(QCommandLineParser& parser, const QStringList& arguments)
{
    host::UseLongOptionNames(parser);
    parser.addOptions({{{"h", "help"}, {}},
                       {"json", {}},
                       {"no-dialog", {}},
                       {"screenshot", {}, "FILE"},
                       {"scenario", {}, "FILE"},
                       {"limit", {}, "N"},
                       {"browse-values", {}, "N"}});
    if (parser.parse(arguments))
        return;
    const std::string unknown = host::UnknownArgument(parser, arguments);
    if (!unknown.empty())
        throw InputError("unknown option " + unknown + " (see quarrin view --help)");
    // An option that takes a value but stands last without one ends up here: "view --limit" gives
    // "--limit needs a number". The wording depends on the two count options listed below, so a
    // new option with a number belongs there as well.
    const std::string option = arguments.last().toStdString();
    const bool count = option == "--limit" || option == "--browse-values";
    throw InputError(option + (count ? " needs a number" : " needs a file name") + " (see quarrin view --help)");
}

// Reads all options first and checks their combinations afterwards. This happens before RunView
// looks at help, so "--help --limit x" is still an error.
Options ParseOptions(int argc, char** argv)
{
    const QStringList arguments = host::CommandArguments(argc, argv);
    QCommandLineParser parser;
    ParseArguments(parser, arguments);
    Options options;
    options.help = parser.isSet("help");
    options.json = parser.isSet("json");
    options.showDialog = !parser.isSet("no-dialog");
    options.screenshot = ReadFileName(parser, "screenshot");
    options.scenario = ReadFileName(parser, "scenario");
    options.limit = ReadCount(parser, "limit", options.limit);
    options.browseValues = ReadCount(parser, "browse-values", options.browseValues);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 2)
        throw InputError("one database and one table at most (see quarrin view --help)");
    if (!options.showDialog && options.screenshot)
        throw InputError("--no-dialog and --screenshot exclude each other");
    // Comes after the check above, so --no-dialog with --screenshot and no --json is reported as
    // the exclusive pair.
    if (!options.json && !options.showDialog)
        throw InputError("--no-dialog goes with --json");
    // value() with an index past the end returns the default instead of failing. A missing table
    // stays an empty string, which OpenSession passes to ChooseTable.
    options.database = positional.value(0, QString::fromLocal8Bit(SampleDatabase()));
    options.table = positional.value(1);
    return options;
}

// Sets QT_QPA_PLATFORM to the platform found to answer, or says why none
// does: Qt would abort the program when its platform cannot connect.
void ChooseDisplayOrThrow(bool json)
{
    const host::DisplayEnvironment environment = host::DisplayEnvironment::OfThisProcess();
    const std::string what = json ? "dialog" : "window";
    // Each remedy names options that make needsDisplay false in Run, so following it avoids this
    // function altogether.
    const std::string remedy =
        json ? "; run with --no-dialog or --screenshot FILE" : "; run with --json --no-dialog or --screenshot FILE";
    const host::DisplayChoice choice = host::ChooseDisplay(environment);
    if (!choice.usable)
        throw host::NoDisplayError("no display for the " + what + ": " + choice.problem + remedy);
    // Nobody could close what opens there, so the program would never end.
    if (host::ShowsNoWindow(environment.platform))
        throw host::NoDisplayError("QT_QPA_PLATFORM=" + environment.platform + " shows the " + what +
                                   " to nobody, so nobody could close it" + remedy);
    // Has to happen before QApplication is created, since Qt reads the variable then. An empty
    // platform leaves the environment as it is.
    if (!choice.platform.empty())
        ::setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
}

// A file that is not there is said before anything else is looked at.
void RequireDatabaseFile(const QString& database)
{
    // A name with "://" is taken for a URL and has no file to look for; whether it can be reached
    // shows when the database is opened.
    if (!database.contains(QLatin1String("://")) && !QFileInfo::exists(database))
        throw InputError((database + QStringLiteral(": no such file")).toStdString());
}

QByteArray ReadFile(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw InputError((name + QStringLiteral(": ") + file.errorString()).toStdString());
    return file.readAll();
}

// Without a file there are no ranges, which means no conditions at the start.
std::vector<host::ScenarioRange> ScenarioRanges(const ViewSession& session, const std::optional<QString>& file)
{
    if (!file)
        return {};
    try {
        return session.ReadScenarioRanges(ReadFile(*file));
    } catch (const InputError& error) {
        // The session sees only the bytes, so the file's name is added here.
        throw InputError(file->toStdString() + ": " + error.what());
    }
}

ViewSession OpenSession(const Options& options)
{
    std::unique_ptr<ViewerDatabase> database = ViewerDatabase::Open(options.database);
    // Asked before the next statement moves the database into the session; after that the local
    // pointer is null.
    const QString table = database->ChooseTable(options.table);
    ViewSession session(std::move(database), table, options.browseValues);
    for (const QString& warning : session.Description().warnings)
        std::cerr << "quarrin view: " << warning.toStdString() << "\n";
    return session;
}

// Shows the dialog (or renders it and cancels it) and tells whether the user chose OK.
bool RunDialog(host::ControlAccess& control, const std::optional<QString>& screenshot)
{
    if (!screenshot)
        return control.Show();
    host::ScreenshotFiles files;
    files.selection = *screenshot;
    host::DialogScreenshots screenshots(files);
    // Show returns only when the dialog is closed, so the capture must be set up before it. The
    // result is kept aside so that Finish can run before returning.
    screenshots.Start();
    const bool accepted = control.Show();
    screenshots.Finish();
    return accepted;
}

// Works in a fixed order: measure and fill the control, read it, perhaps show the dialog and read
// it again, then query the database with the filter that results.
int RunJson(const Options& options)
{
    ViewSession session = OpenSession(options);
    // Declared outside the block because the control is needed to the end, while the interrupter
    // inside must be gone before the dialog opens.
    std::unique_ptr<host::ControlAccess> control;
    {
        // Measuring the table may take long: a signal stops it.
        const QueryInterrupter onSignals(session.Database());
        control = session.NewControl(ScenarioRanges(session, options.scenario));
    }
    ViewReport report;
    report.table = session.Table();
    // Cancel keeps the conditions in force before the dialog.
    report.control = host::ReadControl(*control, std::nullopt);
    // With --no-dialog, accepted stays empty and prints as null, which differs from the false of a
    // cancelled dialog.
    if (options.showDialog) {
        report.accepted = RunDialog(*control, options.screenshot);
        if (*report.accepted)
            report.control = host::ReadControl(*control, report.accepted);
    }
    report.filter = session.Filter(report.control);
    const QueryInterrupter onSignals(session.Database());
    // Only the sample obeys --limit: with 37 matching rows and the default of 20, matches is 37
    // and 20 rows are printed. The empty filter in the next count gives the size of the whole
    // table.
    report.matches = CountRows(session.Database(), session.Table(), report.filter);
    report.total = CountRows(session.Database(), session.Table(), SqlFilter{});
    report.sample = FirstRows(session.Database(), session.Table(), report.filter, options.limit);
    // The names are matched by position alone, so the table's own names replace the driver's only
    // when both lists are equally long.
    if (report.sample.columns.size() == session.Description().columnNames.size())
        report.sample.columns = session.Description().columnNames;
    std::cout << ViewReportJson(report) << std::flush;
    return host::kExitSuccess;
}

// Unlike RunJson, does not measure the table before showing anything. The ranges are parsed before
// the window exists, so a malformed scenario ends the command without opening one.
int RunWindow(const Options& options)
{
    ViewSession session = OpenSession(options);
    const std::vector<host::ScenarioRange> conditions = ScenarioRanges(session, options.scenario);
    // Declared after the session and therefore destroyed before it; the window works on that
    // session.
    ViewerWindow window(session);
    // Room for a few columns and a page of rows; a window manager may still
    // place or size it otherwise.
    window.resize(960, 600);
    window.show();
    // Measured in the worker while the window shows; a condition that
    // cannot filter the table is named in the window.
    if (!conditions.empty())
        window.SetConditions(conditions);
    if (options.screenshot) {
        // The event loop of exec() is not entered on this path. Without the wait the picture could
        // be taken, and Refusal read, before the worker has finished.
        window.WaitUntilIdle();
        // No one to read the message: the program says it and fails.
        if (!window.Refusal().isEmpty())
            throw InputError(window.Refusal().toStdString());
        // The format is fixed, so a name such as "shot.jpg" receives PNG data too.
        if (!window.grab().save(*options.screenshot, "PNG"))
            throw InputError(("cannot write " + *options.screenshot).toStdString());
        return host::kExitSuccess;
    }
    // Returns once the application quits, and its result becomes the exit status.
    return QApplication::exec();
}

// argc comes by reference because QApplication keeps a reference to it; the variable in RunView
// outlives the application.
int Run(const Options& options, int& argc, char** argv)
{
    RequireDatabaseFile(options.database);
    // A display is needed only where somebody has to see and close something: the dialog of --json
    // without --screenshot, or the window without --screenshot.
    const bool needsDisplay = options.json ? options.showDialog && !options.screenshot : !options.screenshot;
    // A platform the user has set is respected; "offscreen" only fills the gap so that Qt does not
    // look for a display.
    if (!needsDisplay && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (needsDisplay)
        ChooseDisplayOrThrow(options.json);
    // Created before the application and, as locals go in reverse order, removed after it.
    const ui::PrivateRuntimeDirectory runtime;
    const std::unique_ptr<QApplication> application =
        host::OpenHostApplication(argc, argv, options.json ? "dialog" : "window");
    return options.json ? RunJson(options) : RunWindow(options);
}

}  // namespace

// Looks at the disk on each call. If neither file exists, the installed path is returned and
// RequireDatabaseFile reports it.
const char* SampleDatabase()
{
    // Beside a program in the build tree the build's own, else the installed one.
    return QFileInfo::exists(QStringLiteral(MOVREL_SAMPLE_DATABASE_BUILD_FILE)) ? MOVREL_SAMPLE_DATABASE_BUILD_FILE
                                                                                : MOVREL_SAMPLE_DATABASE_FILE;
}

// The handlers are tried from the top, so std::exception must stay last or the others would lose
// their own status.
int RunView(int argc, char** argv)
{
    try {
        const Options options = ParseOptions(argc, argv);
        if (options.help) {
            std::cout << kUsage;
            return host::kExitSuccess;
        }
        host::CheckRegistryVariable();
        return Run(options, argc, argv);
    } catch (const DatabaseStateError& error) {
        std::cerr << "quarrin view: " << error.what() << "\n";
        return error.ExitStatus();
    } catch (const InputError& error) {
        // A query that a signal stopped fails; the signal is what happened.
        if (const int signal = QueryInterrupter::SignalReceived()) {
            std::cerr << "quarrin view: stopped by " << (signal == SIGINT ? "SIGINT" : "SIGTERM") << "\n";
            // The shell's convention for a program ended by a signal: SIGINT is 2 and gives 130,
            // SIGTERM is 15 and gives 143.
            return 128 + signal;
        }
        std::cerr << "quarrin view: " << error.what() << "\n";
        return host::kExitBadInput;
    } catch (const host::NoDisplayError& error) {
        std::cerr << "quarrin view: " << error.what() << "\n";
        return host::kExitNoDisplay;
    } catch (const host::ComponentError& error) {
        std::cerr << "quarrin view: " << error.what() << "\n";
        return host::kExitComponentFailure;
    } catch (const std::exception& error) {
        std::cerr << "quarrin view: " << error.what() << "\n";
        return host::kExitComponentFailure;
    }
}

}  // namespace movrel::viewer
