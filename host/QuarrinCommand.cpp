/*
 * Runs the quarrin command line from its arguments to its exit status. RunQuarrin parses the
 * arguments into Options, answers help at once, and hands a registry action to RunAction or a
 * scenario to Run. Run reads the scenario, settles the Qt platform, makes the application and then
 * the control, fills the control, shows the dialog if wanted and prints the report. The order
 * matters: the platform must stand in the environment before the QApplication is made, and the
 * control is let go while the application still lives. Problems travel as exceptions, whose type
 * decides the exit status.
 */
#include "host/QuarrinCommand.h"

#include "host/AmbientSite.h"
#include "host/CommandLine.h"
#include "host/ComponentActivation.h"
#include "host/ControlAccess.h"
#include "host/ControlReport.h"
#include "host/DialogScreenshots.h"
#include "host/DisplayCheck.h"
#include "host/HResultText.h"
#include "host/HostApplication.h"
#include "host/HostErrors.h"
#include "host/LanguageReport.h"
#include "host/Scenario.h"
#include "platform/registry/RegistryPath.h"
#include "platform/ui/PrivateRuntimeDirectory.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace movrel::host {
namespace {

// The type range 1 to 22, the operation range 1 to 18 and the browse value rules in this text
// repeat checks made in Scenario.cpp, and the option names repeat those in ParseArguments. The
// parser itself gets no descriptions, so a new option has to be described here by hand.
constexpr char kUsage[] =
    "Usage: quarrin [--no-dialog | --screenshot FILE | --screenshot-fields FILE | --screenshot-browse FILE]\n"
    "               [--late-bound] [--locale-id N] [--show-language] SCENARIO.json\n"
    "       quarrin [--late-bound] [--locale-id N] --show-language\n"
    "       quarrin view [--help | OPTIONS] [DATABASE [TABLE]]   (the report viewer)\n"
    "       quarrin --register | --unregister | --version | --help\n"
    "\n"
    "Creates the VQuarrin control through activation by its ProgID (registering this\n"
    "program's module first when the registry names none or another), describes the\n"
    "scenario's fields and conditions to it, runs the selection dialog and, once it\n"
    "is closed with OK or Cancel, prints the selection text with the conditions and\n"
    "fields read back, as one JSON object:\n"
    "  {\"formula\": ..., \"sql\": ..., \"accepted\": true|false|null, \"ranges\": [...], \"fields\": [...]}\n"
    "\n"
    "  --no-dialog   do not show the dialog (\"accepted\" is null)\n"
    "  --screenshot FILE\n"
    "                render the dialog as it opens into the PNG file FILE, then\n"
    "                cancel it (\"accepted\" is false); without a display on Qt's\n"
    "                offscreen platform\n"
    "  --screenshot-fields FILE\n"
    "                the same for the Fields picker (opened with \"New...\")\n"
    "  --screenshot-browse FILE\n"
    "                the same for the Browse Data window of the first condition's\n"
    "                field; the three may be combined\n"
    "  --late-bound  make every call through IDispatch (GetIDsOfNames and Invoke)\n"
    "                instead of the dual interfaces' vtables\n"
    "  --locale-id N give the control a site whose ambient LocaleID is N (decimal or\n"
    "                0x hex, e.g. 0x0407 German, 0x040C French; 0 keeps the user's)\n"
    "  --show-language\n"
    "                add \"language\": the control's locale identifier, the language\n"
    "                and file of the resource module in use (null: built-in English),\n"
    "                the directory searched for it, why a module was refused, and\n"
    "                the operator strings 10240... it loads; without a scenario\n"
    "                only that\n"
    "  --register    register this program's module (the libmovrel installed or built\n"
    "                with it) in the registry, for hosts that find the component there\n"
    "  --unregister  remove the component's registration from the registry\n"
    "  --version     print the version, the module this program uses and what the\n"
    "                registry names\n"
    "  --help        show this text\n"
    "\n"
    "SCENARIO is a file, or - for standard input:\n"
    "  {\"fields\": [{\"name\": \"Country\", \"type\": 12, \"size\": 20, \"values\": [\"USA\", \"CAN\"]}],\n"
    "   \"ranges\": [{\"field\": \"Country\", \"operation\": 2, \"selectWithinRange\": false,\n"
    "               \"inclusive\": false, \"values\": [\"USA\"]}],\n"
    "   \"searchMode\": 0}\n"
    "Types are VQFieldValueType values (1-22), operations VQSelectionOperation values\n"
    "(1-18); any other 32-bit code is passed on with a warning. Browse values are\n"
    "numbers within the field type's range, strings, or dates as YYYY-MM-DD or\n"
    "YYYY-MM-DDTHH:MM:SS, as the field's type takes them; range values are strings.\n"
    "A scenario holds at most 256 MiB.\n"
    "\n"
    "The dialog opens on the display of DISPLAY (X11) or WAYLAND_DISPLAY, or on the\n"
    "platform QT_QPA_PLATFORM names.\n"
    "The registry is $MOVREL_REGISTRY when set (an absolute path), else\n"
    "$XDG_DATA_HOME/movrel/registry.json when XDG_DATA_HOME is an absolute path, else\n"
    "~/.local/share/movrel/registry.json. This program uses its own module: when the\n"
    "registry names no module or another one for the control, it registers its own\n"
    "first and says so on standard error in one line.\n"
    "Exit status: 0 done, 1 the component failed, 2 bad usage or a bad scenario,\n"
    "3 no display for the dialog.\n";

// What a command line asks for besides running a scenario.
enum class Action { Run, Help, Version, Register, Unregister };

// The checked result of ParseOptions. For a run it holds that showDialog is false whenever
// scenarioFile is unset, and that a screenshot comes with both a scenario and the dialog.
struct Options {
    Action action = Action::Run;
    bool showDialog = true;
    bool lateBound = false;
    bool showLanguage = false;
    // Unset means that the control gets no site at all; a given 0 still gets one, made with 0.
    std::optional<ULONG> localeId;
    // Unset for a run that reports just the language; "-" stands for standard input.
    std::optional<std::string> scenarioFile;
    ScreenshotFiles screenshots;
};

// A locale identifier: decimal, or hexadecimal after 0x, within 32 bits.
ULONG ParseLocaleId(const std::string& text)
{
    // The length test asks for a character after the prefix, so a bare "0x" counts as decimal and
    // is refused for its x. The prefix alone decides the base: 0x0407 gives 1031, while 0407 is
    // decimal 407 and not octal.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    // strtoull by itself would skip leading blanks and take a sign, turning -1 into a huge value,
    // so only digits of the chosen base get through to it.
    const bool plain =
        !digits.empty() && digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") == std::string::npos;
    // strtoull sets errno on overflow but does not clear it on success, so an ERANGE left from
    // earlier would refuse a good number.
    errno = 0;
    const unsigned long long value = plain ? std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10) : 0;
    // Two limits are needed: ERANGE catches what strtoull cannot hold, the comparison what it can
    // hold but 32 bits cannot, such as 0x100000000.
    if (!plain || errno == ERANGE || value > 0xFFFFFFFFull)
        throw InputError("--locale-id takes a number from 0 to 0xFFFFFFFF (got " + text + ")");
    return static_cast<ULONG>(value);
}

// A picture's file, checked before anything is shown: its directory exists.
QString ScreenshotFile(const std::string& option, const std::string& name)
{
    const QFileInfo file(QString::fromStdString(name));
    if (name.empty() || file.isDir())
        throw InputError(option + " needs the name of a PNG file (got \"" + name + "\")");
    if (!file.absoluteDir().exists())
        throw InputError(option + ": the directory of " + name + " does not exist");
    // The absolute path ties the file to the working directory of this moment, so a later change
    // of directory does not move the picture.
    return file.absoluteFilePath();
}

// The file of a screenshot option given one or more times: the last counts,
// each must name a picture that can be written.
void ReadScreenshotFile(const QCommandLineParser& parser, const QString& option, QString& file)
{
    // Each name is checked before the next one replaces it, so a bad first name is an error even
    // when a good second one follows. Without the option the loop does not run and file keeps its
    // value.
    for (const QString& name : parser.values(option))
        file = ScreenshotFile("--" + option.toStdString(), name.toStdString());
}

// The action of the last action option given, as a run reads its options.
Action ActionOf(const QCommandLineParser& parser)
{
    // optionNames lists the options in the order given, and each action found replaces the one
    // before. "--version --help" gives Help; "--help --version" gives Version, which ParseOptions
    // then refuses because it does not stand alone.
    Action action = Action::Run;
    for (const QString& name : parser.optionNames()) {
        if (name == QLatin1String("h") || name == QLatin1String("help"))
            action = Action::Help;
        else if (name == QLatin1String("version"))
            action = Action::Version;
        else if (name == QLatin1String("register"))
            action = Action::Register;
        else if (name == QLatin1String("unregister"))
            action = Action::Unregister;
    }
    return action;
}

// Declares the options and parses the arguments, turning a failed parse into an InputError in this
// program's own words. Options with a third entry take a value, the others are flags.
void ParseArguments(QCommandLineParser& parser, const QStringList& arguments)
{
    UseLongOptionNames(parser);
    parser.addOptions({{{"h", "help"}, {}},
                       {"version", {}},
                       {"register", {}},
                       {"unregister", {}},
                       {"no-dialog", {}},
                       {"late-bound", {}},
                       {"show-language", {}},
                       {"locale-id", {}, "N"},
                       {"screenshot", {}, "FILE"},
                       {"screenshot-fields", {}, "FILE"},
                       {"screenshot-browse", {}, "FILE"}});
    if (parser.parse(arguments))
        return;
    const std::string unknown = UnknownArgument(parser, arguments);
    if (!unknown.empty())
        throw InputError("unknown option " + unknown + " (see quarrin --help)");
    // An option that lacks its value stands last, since otherwise the parser would have taken the
    // next argument as the value. That is why the last argument can be named in the message.
    const std::string option = arguments.last().toStdString();
    if (option == "--locale-id")
        throw InputError("--locale-id needs a number (see quarrin --help)");
    throw InputError(option + " needs a file name (see quarrin --help)");
}

// Turns the arguments into Options and throws InputError for what does not fit together. Single
// values are checked before combinations, so a bad --locale-id is an error even beside --help.
Options ParseOptions(int argc, char** argv)
{
    const QStringList arguments = CommandArguments(argc, argv);
    QCommandLineParser parser;
    ParseArguments(parser, arguments);
    Options options;
    options.action = ActionOf(parser);
    options.showDialog = !parser.isSet("no-dialog");
    options.lateBound = parser.isSet("late-bound");
    options.showLanguage = parser.isSet("show-language");
    // When the option is repeated, every number is checked and the last one counts.
    for (const QString& number : parser.values("locale-id"))
        options.localeId = ParseLocaleId(number.toStdString());
    ReadScreenshotFile(parser, "screenshot", options.screenshots.selection);
    ReadScreenshotFile(parser, "screenshot-fields", options.screenshots.fields);
    ReadScreenshotFile(parser, "screenshot-browse", options.screenshots.browse);
    const QStringList scenarios = parser.positionalArguments();
    if (scenarios.size() > 1)
        throw InputError("one scenario only (got " + scenarios.at(0).toStdString() + " and " +
                         scenarios.at(1).toStdString() + ")");
    if (!scenarios.isEmpty())
        options.scenarioFile = scenarios.first().toStdString();
    if (options.action != Action::Run) {
        // argc is 2 when the action is the one argument after the program name. Help is exempt and
        // may stand beside other options. The checks further down concern runs, so actions return
        // before them.
        if (options.action != Action::Help && argc != 2)
            throw InputError("--register, --unregister and --version go alone (see quarrin --help)");
        return options;
    }
    // --show-language can do without a scenario: the control is then created just to report its
    // language.
    if (!options.scenarioFile && !options.showLanguage)
        throw InputError("no scenario given (see quarrin --help)");
    if (options.screenshots.Any() && !options.scenarioFile)
        throw InputError("a screenshot needs a scenario whose dialog it shows (see quarrin --help)");
    if (options.screenshots.Any() && !options.showDialog)
        throw InputError("a screenshot shows the dialog: it cannot go with --no-dialog");
    // Without a scenario there is nothing to edit.
    if (!options.scenarioFile)
        options.showDialog = false;
    return options;
}

// Chooses the Qt platform before the QApplication is made, since Qt ends the
// process when it cannot open the one it tries. Without the dialog no display
// is needed; a screenshot without a display is taken offscreen; a dialog for
// a person needs a display that answers.
void ChoosePlatform(const Options& options)
{
    const DisplayEnvironment environment = DisplayEnvironment::OfThisProcess();
    if (!options.showDialog) {
        // A platform named by the user is kept, even though nothing will be shown on it.
        if (environment.platform.empty())
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return;
    }
    const DisplayChoice choice = ChooseDisplay(environment);
    if (choice.usable) {
        // An empty platform in the choice leaves the environment as it is.
        if (!choice.platform.empty())
            ::setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
        // The dialog waits for someone to close it unless screenshots are taken, which cancel it.
        // On a platform without visible windows a plain run would therefore wait without end, so
        // it is refused here.
        if (!options.screenshots.Any() && ShowsNoWindow(environment.platform))
            throw NoDisplayError("QT_QPA_PLATFORM=" + environment.platform +
                                 " shows the dialog to nobody, so nobody could close it; run with --no-dialog or "
                                 "--screenshot FILE");
        return;
    }
    // The variable may already name a platform that was found unusable, so setenv is told to
    // overwrite it.
    if (options.screenshots.Any()) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return;
    }
    throw NoDisplayError("no display for the dialog: " + choice.problem +
                         "; run with --no-dialog, or --screenshot FILE to render it offscreen");
}

std::optional<Scenario> ReadScenario(const std::optional<std::string>& file)
{
    if (!file)
        return std::nullopt;
    // Read outside the try block, because ReadScenarioInput puts the name into its messages
    // itself. ParseScenario does not know the name, so it is added in the handler below.
    const QByteArray json = ReadScenarioInput(*file);
    try {
        Scenario scenario = ParseScenario(json);
        // Warnings go to standard error, which keeps standard output a single JSON object. They
        // appear only after the whole scenario has parsed; a refusal drops them together with the
        // unfinished Scenario.
        for (const std::string& warning : scenario.warnings)
            std::cerr << "quarrin: warning: " << *file << ": " << warning << "\n";
        return scenario;
    } catch (const InputError& error) {
        throw InputError(*file + ": " + error.what());
    }
}

// Gives the answer of Show, which ends up as "accepted" in the report.
bool ShowDialog(ControlAccess& control, const ScreenshotFiles& files)
{
    if (!files.Any())
        return control.Show();
    // Watching from before Show: the dialog's modal loop runs its timer.
    DialogScreenshots screenshots(files);
    screenshots.Start();
    // If Show throws, Finish is skipped and just the destructor of screenshots runs.
    const bool accepted = control.Show();
    screenshots.Finish();
    return accepted;
}

// QApplication keeps referring to argc and argv for its whole life, so argc is handed on by
// reference from RunQuarrin, whose parameter outlives the application.
int Run(const Options& options, int& argc, char** argv)
{
    // Read first, so that a bad scenario ends with status 2 before an application or a control
    // exists, even where there is no display.
    const std::optional<Scenario> scenario = ReadScenario(options.scenarioFile);

    ChoosePlatform(options);
    // Declared before the application and so destroyed after it, which keeps it in place for the
    // application's whole life.
    const ui::PrivateRuntimeDirectory runtime;
    // Made before Show, so that the component's dialog runs in it.
    const std::unique_ptr<QApplication> application = OpenHostApplication(argc, argv, "dialog");

    // The interface requested here has to match the wrapper made further down; both choices hang
    // on lateBound and must change together.
    const IID& iid = options.lateBound ? LateBoundInterface() : EarlyBoundInterface();
    com::ComPtr<IUnknown> created = CreateControl(iid, DefaultModuleFile(), std::cerr);
    // The site is the host's: it goes back before the control is let go.
    std::optional<ScopedClientSite> site;
    if (options.localeId)
        site.emplace(created.Get(), AmbientLocaleSite::Create(*options.localeId).Get());
    std::unique_ptr<ControlAccess> control =
        options.lateBound ? LateBoundControl(created.Get()) : EarlyBoundControl(created.Get());

    std::string report;
    if (scenario) {
        FillControl(*control, *scenario);
        // Stays unset when no dialog is shown, which is how the report tells "not asked" from a
        // cancelled dialog.
        std::optional<bool> accepted;
        if (options.showDialog)
            accepted = ShowDialog(*control, options.screenshots);
        // Read once the dialog has closed, so the report describes whatever the dialog left in the
        // control.
        ControlReport read = ReadControl(*control, accepted);
        if (options.showLanguage)
            read.language = ReadLanguage(created.Get());
        report = ReportJson(read);
    } else {
        report = LanguageOnlyJson(ReadLanguage(created.Get()));
    }
    // Let go in the reverse order of their making: the wrapper, the site, then the reference to
    // the control, all while the application still exists. When an exception leaves this function,
    // the order of the declarations makes the destructors do the same, so keep that order too.
    control.reset();
    site.reset();
    created.Reset();
    std::cout << report << std::flush;
    return kExitSuccess;
}

// Words the state of the registry for --version. No value from RegisteredModuleFile means the
// registry could not be used, an empty one that it names no module, so the two are tested in that
// order.
std::string ModuleStatus(const std::string& module)
{
    const std::string registry = platform::RegistryFilePath();
    const std::optional<std::string> registered = RegisteredModuleFile();
    if (!registered)
        return registry + " cannot be read or is not trusted (see the message of a run)";
    if (registered->empty())
        return registry + " names no module yet: this program registers its own on its first run";
    if (SameModuleFile(*registered, module))
        return registry + " names this module";
    return registry + " names " + *registered + ": this program registers its own on its next run";
}

// Expects Version, Register or Unregister; RunQuarrin deals with Help and Run itself. Anything but
// Version and Register would unregister the module, so a new action needs its own branch.
int RunAction(Action action)
{
    const std::string module = DefaultModuleFile();
    if (action == Action::Version) {
        std::cout << "quarrin " MOVREL_VERSION "\n"
                  << "module: " << module << "\n"
                  << "registry: " << ModuleStatus(module) << "\n";
        return kExitSuccess;
    }
    std::string reason;
    const bool registering = action == Action::Register;
    const HRESULT result = registering ? RegisterModuleFile(module, &reason) : UnregisterModuleFile(module, &reason);
    // The reason is added only when the call has filled it in; the HRESULT is described in either
    // case.
    if (FAILED(result))
        throw ComponentError((registering ? "registering " : "unregistering ") + module +
                             " failed: " + DescribeHResult(result) + (reason.empty() ? "" : ": " + reason));
    std::cout << "quarrin: " << (registering ? "registered " + module + " in " : "removed the component from ")
              << platform::RegistryFilePath() << "\n";
    return kExitSuccess;
}

}  // namespace

int RunQuarrin(int argc, char** argv)
{
    try {
        const Options options = ParseOptions(argc, argv);
        // Answered before the registry variable is checked, so the help appears even when that
        // check would fail.
        if (options.action == Action::Help) {
            std::cout << kUsage;
            return kExitSuccess;
        }
        CheckRegistryVariable();
        if (options.action != Action::Run)
            return RunAction(options.action);
        return Run(options, argc, argv);
    } catch (const InputError& error) {
        std::cerr << "quarrin: " << error.what() << "\n";
        return kExitBadInput;
    } catch (const ComponentError& error) {
        std::cerr << "quarrin: " << error.what() << "\n";
        return kExitComponentFailure;
    } catch (const NoDisplayError& error) {
        std::cerr << "quarrin: " << error.what() << "\n";
        return kExitNoDisplay;
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler has to stand before the general
        // one, which would otherwise catch it first.
        std::cerr << "quarrin: out of memory\n";
        return kExitComponentFailure;
    } catch (const std::exception& error) {
        // Whatever has no status of its own counts as a failure of the component.
        std::cerr << "quarrin: " << error.what() << "\n";
        return kExitComponentFailure;
    }
}

}  // namespace movrel::host
