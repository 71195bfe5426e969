#include "host/QuarrinCommand.h"

#include "host/ComponentActivation.h"
#include "host/ControlAccess.h"
#include "host/ControlReport.h"
#include "host/HostErrors.h"
#include "host/Scenario.h"

#include <QApplication>
#include <QFile>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace movrel::host {
namespace {

constexpr char kUsage[] =
    "Usage: quarrin [--no-dialog] [--late-bound] SCENARIO.json\n"
    "       quarrin --help\n"
    "\n"
    "Creates the VQuarrin control through activation by its ProgID (registering the\n"
    "component first when it is not registered), describes the scenario's fields and\n"
    "conditions to it, runs the selection dialog and prints the selection text with\n"
    "the conditions and fields read back, as one JSON object:\n"
    "  {\"formula\": ..., \"sql\": ..., \"accepted\": true|false|null, \"ranges\": [...], \"fields\": [...]}\n"
    "\n"
    "  --no-dialog   do not show the dialog (\"accepted\" is null)\n"
    "  --late-bound  make every call through IDispatch (GetIDsOfNames and Invoke)\n"
    "                instead of the dual interfaces' vtables\n"
    "  --help        show this text\n"
    "\n"
    "SCENARIO is a file, or - for standard input:\n"
    "  {\"fields\": [{\"name\": \"Country\", \"type\": 12, \"size\": 20, \"values\": [\"USA\", \"CAN\"]}],\n"
    "   \"ranges\": [{\"field\": \"Country\", \"operation\": 2, \"selectWithinRange\": false,\n"
    "               \"inclusive\": false, \"values\": [\"USA\"]}],\n"
    "   \"searchMode\": 0}\n"
    "Types are VQFieldValueType values (1-22), operations VQSelectionOperation values\n"
    "(1-18). Browse values are numbers, strings, or dates as YYYY-MM-DD or\n"
    "YYYY-MM-DDTHH:MM:SS, as the field's type takes them; range values are strings.\n"
    "\n"
    "The registry is $MOVREL_REGISTRY when set, else ~/.local/share/movrel/registry.json.\n"
    "Exit status: 0 done, 1 the component failed, 2 bad usage or a bad scenario.\n";

struct Options {
    bool help = false;
    bool showDialog = true;
    bool lateBound = false;
    std::string scenarioFile;
};

Options ParseOptions(int argc, char** argv)
{
    Options options;
    bool scenarioGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--no-dialog") {
            options.showDialog = false;
        } else if (argument == "--late-bound") {
            options.lateBound = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw InputError("unknown option " + argument + " (see quarrin --help)");
        } else if (scenarioGiven) {
            throw InputError("one scenario only (got " + options.scenarioFile + " and " + argument + ")");
        } else {
            options.scenarioFile = argument;
            scenarioGiven = true;
        }
    }
    if (!options.help && !scenarioGiven)
        throw InputError("no scenario given (see quarrin --help)");
    return options;
}

QByteArray ReadScenarioFile(const std::string& name)
{
    QFile file;
    const bool opened = name == "-" ? file.open(stdin, QIODevice::ReadOnly)
                                    : (file.setFileName(QString::fromStdString(name)), file.open(QIODevice::ReadOnly));
    if (!opened)
        throw InputError("cannot read " + name + ": " + file.errorString().toStdString());
    return file.readAll();
}

bool HasDisplay()
{
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return true;
    }
    return false;
}

int Run(const Options& options, int argc, char** argv)
{
    const Scenario scenario = [&] {
        const QByteArray json = ReadScenarioFile(options.scenarioFile);
        try {
            return ParseScenario(json);
        } catch (const InputError& error) {
            throw InputError(options.scenarioFile + ": " + error.what());
        }
    }();

    // Without the dialog nothing is shown, so no display is needed.
    if (!options.showDialog && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (options.showDialog && !HasDisplay())
        throw ComponentError("no display for the dialog (set DISPLAY or WAYLAND_DISPLAY), or run with --no-dialog");
    QApplication application(argc, argv);

    const IID& iid = options.lateBound ? LateBoundInterface() : EarlyBoundInterface();
    com::ComPtr<IUnknown> created = CreateControl(iid, DefaultModuleFile(), std::cerr);
    std::unique_ptr<ControlAccess> control =
        options.lateBound ? LateBoundControl(created.Get()) : EarlyBoundControl(created.Get());
    created.Reset();

    FillControl(*control, scenario);
    std::optional<bool> accepted;
    if (options.showDialog)
        accepted = control->Show();
    const std::string report = ReportJson(ReadControl(*control, accepted));
    control.reset();
    std::cout << report << std::flush;
    return kExitSuccess;
}

}  // namespace

int RunQuarrin(int argc, char** argv)
{
    try {
        const Options options = ParseOptions(argc, argv);
        if (options.help) {
            std::cout << kUsage;
            return kExitSuccess;
        }
        return Run(options, argc, argv);
    } catch (const InputError& error) {
        std::cerr << "quarrin: " << error.what() << "\n";
        return kExitBadInput;
    } catch (const ComponentError& error) {
        std::cerr << "quarrin: " << error.what() << "\n";
        return kExitComponentFailure;
    } catch (const std::bad_alloc&) {
        std::cerr << "quarrin: out of memory\n";
        return kExitComponentFailure;
    } catch (const std::exception& error) {
        std::cerr << "quarrin: " << error.what() << "\n";
        return kExitComponentFailure;
    }
}

}  // namespace movrel::host
