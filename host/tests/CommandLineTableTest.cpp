// The command lines of quarrin, quarrin view and movrel_rescomp as users type
// them: what each exits with and the first line it prints on either stream.
// The table pins the options, their messages and the exit codes.
#include "platform/registry/tests/TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <string>
#include <vector>

namespace movrel::host {
namespace {

using movrel::platform::testing::TemporaryRegistry;

// One row of a table. The char pointers own nothing: the tables fill them with string literals,
// which last as long as the process, so the copies of a row that gtest keeps stay valid.
struct CommandLine {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores, which is what gtest accepts.
    const char* label;
    // "quarrin" selects the host program; any other text runs the resource compiler.
    const char* program;
    // Without the program's own name. Expand fills in the placeholders just before the start.
    std::vector<const char*> arguments;
    // The rows use 0 for success, 1 for a script that cannot be read, 2 for a refused command line
    // or input, and 3 for a missing display.
    int exitCode;
    // The first line of standard output and of standard error ("" for none;
    // a text ending in "..." is the start of the line).
    const char* out;
    const char* err;
};

QString FirstLine(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes.left(bytes.indexOf('\n')));
}

// The line as the table expects it: cut after the start the table gives.
std::string AsExpected(const QString& line, const QString& expected)
{
    const QString ellipsis = QStringLiteral("...");
    // On a match the expected text itself is returned, dots included, so that the caller can
    // compare with plain equality. For "quarrin: registered ..." the line has to start with
    // "quarrin: registered " and may go on in any way.
    if (expected.endsWith(ellipsis) && line.startsWith(expected.chopped(ellipsis.size())))
        return expected.toStdString();
    // Without a match the full line goes back, so a failure shows what the program really printed.
    return line.toStdString();
}

// Placeholders in the table's arguments: the examples and the sources.
QString Expand(const char* argument)
{
    // The test applies this to the expected lines as well as to the arguments, so a message that
    // quotes a path can use the same placeholder.
    QString text = QString::fromUtf8(argument);
    text.replace(QStringLiteral("@EXAMPLES"), QStringLiteral(QUARRIN_EXAMPLES));
    text.replace(QStringLiteral("@RESOURCES"), QStringLiteral(MOVREL_RESOURCES_SOURCE));
    return text;
}

// gtest builds a new fixture object for each row, so each row gets a registry of its own and does
// not depend on the rows that ran before it.
class CommandLineTable : public ::testing::TestWithParam<CommandLine> {
protected:
    TemporaryRegistry registry;
};

// Runs the real program as a child process, so the exit code and the two streams are what a shell
// would see. Only the first line of each stream is compared.
TEST_P(CommandLineTable, ExitsAndSaysAsBefore)
{
    const CommandLine& line = GetParam();
    // The name is wrapped in std::string because == on two char pointers would compare addresses,
    // not text.
    const QString program =
        std::string(line.program) == "quarrin" ? QStringLiteral(QUARRIN_PROGRAM) : QStringLiteral(MOVREL_RESCOMP);
    QStringList arguments;
    for (const char* argument : line.arguments)
        arguments << Expand(argument);
    // The child keeps the surrounding environment, such as PATH, apart from the names set or
    // removed below.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MOVREL_REGISTRY"), QString::fromStdString(registry.Path()));
    // LC_ALL overrides LANG and the other LC_ variables. It keeps system messages in English, such
    // as the "No such file or directory" that the row MissingScenario expects.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    // No dialog opens: a table row never waits for a person.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    // Without this call the child would inherit the test's own environment, and the rows that
    // expect exit code 3 could find a display.
    process.setProcessEnvironment(environment);
    // Relative names in the rows, such as absent.json or no/such/a.png, are looked up from here. A
    // row that expects a missing file relies on this directory not holding it.
    process.setWorkingDirectory(QString::fromStdString(registry.Directory()));
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForStarted());
    process.closeWriteChannel();
    // The limit is in milliseconds, so a program that hangs fails its row after two minutes.
    ASSERT_TRUE(process.waitForFinished(120000));
    // Comes before the exit code is looked at, since that code means nothing after a crash.
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    // The whole of standard error goes into the failure message, because the first line alone may
    // not explain a wrong exit code.
    EXPECT_EQ(process.exitCode(), line.exitCode) << err.toStdString();
    EXPECT_EQ(AsExpected(FirstLine(out), Expand(line.out)), Expand(line.out).toStdString());
    EXPECT_EQ(AsExpected(FirstLine(err), Expand(line.err)), Expand(line.err).toStdString());
}

// Several rows pin the order in which arguments are judged. "--version --help" prints the help and
// exits with 0, but "--help --version" is refused, and "--bogus --help" reports the unknown option
// although help follows. TwoScenarios is refused for the number of files, not because a.json is
// missing. LocaleIdBeyond32Bits passes 0x100000000, one more than the largest value allowed,
// 0xFFFFFFFF.
const CommandLine kQuarrinLines[] = {
    {"Help",
     "quarrin",
     {"--help"},
     0,
     "Usage: quarrin [--no-dialog | --screenshot FILE | --screenshot-fields FILE | --screenshot-browse FILE]",
     ""},
    {"ShortHelp",
     "quarrin",
     {"-h"},
     0,
     "Usage: quarrin [--no-dialog | --screenshot FILE | --screenshot-fields FILE | --screenshot-browse FILE]",
     ""},
    {"HelpAfterVersionWins",
     "quarrin",
     {"--version", "--help"},
     0,
     "Usage: quarrin [--no-dialog | --screenshot FILE | --screenshot-fields FILE | --screenshot-browse FILE]",
     ""},
    {"Version", "quarrin", {"--version"}, 0, "quarrin " MOVREL_VERSION, ""},
    {"VersionNotAlone",
     "quarrin",
     {"--help", "--version"},
     2,
     "",
     "quarrin: --register, --unregister and --version go alone (see quarrin --help)"},
    {"RegisterNotAlone",
     "quarrin",
     {"--register", "--no-dialog"},
     2,
     "",
     "quarrin: --register, --unregister and --version go alone (see quarrin --help)"},
    {"NoScenario", "quarrin", {}, 2, "", "quarrin: no scenario given (see quarrin --help)"},
    {"UnknownLongOption",
     "quarrin",
     {"--bogus", "--help"},
     2,
     "",
     "quarrin: unknown option --bogus (see quarrin --help)"},
    {"UnknownShortOption", "quarrin", {"-x"}, 2, "", "quarrin: unknown option -x (see quarrin --help)"},
    {"UnknownShortOptions", "quarrin", {"-hx"}, 2, "", "quarrin: unknown option -hx (see quarrin --help)"},
    {"LocaleIdWithoutNumber",
     "quarrin",
     {"--locale-id"},
     2,
     "",
     "quarrin: --locale-id needs a number (see quarrin --help)"},
    {"LocaleIdNotANumber",
     "quarrin",
     {"--locale-id", "abc", "--show-language"},
     2,
     "",
     "quarrin: --locale-id takes a number from 0 to 0xFFFFFFFF (got abc)"},
    {"LocaleIdBeyond32Bits",
     "quarrin",
     {"--locale-id", "0x100000000", "--show-language"},
     2,
     "",
     "quarrin: --locale-id takes a number from 0 to 0xFFFFFFFF (got 0x100000000)"},
    {"ScreenshotWithoutFile",
     "quarrin",
     {"@EXAMPLES/orders.json", "--screenshot"},
     2,
     "",
     "quarrin: --screenshot needs a file name (see quarrin --help)"},
    {"ScreenshotFieldsWithoutFile",
     "quarrin",
     {"--screenshot-fields"},
     2,
     "",
     "quarrin: --screenshot-fields needs a file name (see quarrin --help)"},
    {"ScreenshotEmptyName",
     "quarrin",
     {"--screenshot-browse", "", "@EXAMPLES/orders.json"},
     2,
     "",
     "quarrin: --screenshot-browse needs the name of a PNG file (got \"\")"},
    {"ScreenshotInMissingDirectory",
     "quarrin",
     {"--screenshot", "no/such/a.png", "@EXAMPLES/orders.json"},
     2,
     "",
     "quarrin: --screenshot: the directory of no/such/a.png does not exist"},
    {"ScreenshotWithoutScenario",
     "quarrin",
     {"--screenshot", "a.png", "--show-language"},
     2,
     "",
     "quarrin: a screenshot needs a scenario whose dialog it shows (see quarrin --help)"},
    {"ScreenshotWithoutDialog",
     "quarrin",
     {"--no-dialog", "--screenshot", "a.png", "@EXAMPLES/orders.json"},
     2,
     "",
     "quarrin: a screenshot shows the dialog: it cannot go with --no-dialog"},
    {"TwoScenarios", "quarrin", {"a.json", "b.json"}, 2, "", "quarrin: one scenario only (got a.json and b.json)"},
    {"MissingScenario",
     "quarrin",
     {"--no-dialog", "absent.json"},
     2,
     "",
     "quarrin: cannot read absent.json: No such file or directory"},
    {"EmptyStandardInput",
     "quarrin",
     {"--no-dialog", "-"},
     2,
     "",
     "quarrin: -: not valid JSON at line 1, column 1: illegal value"},
    {"NoDisplay",
     "quarrin",
     {"@EXAMPLES/orders.json"},
     3,
     "",
     "quarrin: no display for the dialog: neither DISPLAY nor WAYLAND_DISPLAY is set; run with --no-dialog, or "
     "--screenshot FILE to render it offscreen"},
    {"ScenarioWithoutDialog",
     "quarrin",
     {"--no-dialog", "--late-bound", "--locale-id", "0x0407", "@EXAMPLES/orders.json"},
     0,
     "{",
     "quarrin: registered ..."},
};

// The rows start with "view", which main takes as the sign to call RunView, and their messages
// start with "quarrin view:". LimitNegative shows that the argument after --limit is taken as its
// value even when it starts with a dash: -1 is reported as a bad number, not as an unknown option.
// SampleAsJson names no database and still has to exit with 0 and print a line holding just "{".
const CommandLine kViewLines[] = {
    {"Help",
     "quarrin",
     {"view", "--help"},
     0,
     "Usage: quarrin view [--scenario FILE] [--browse-values N] [--screenshot FILE] [DATABASE [TABLE]]",
     ""},
    {"ShortHelp",
     "quarrin",
     {"view", "-h", "--json"},
     0,
     "Usage: quarrin view [--scenario FILE] [--browse-values N] [--screenshot FILE] [DATABASE [TABLE]]",
     ""},
    {"UnknownOption",
     "quarrin",
     {"view", "--bogus"},
     2,
     "",
     "quarrin view: unknown option --bogus (see quarrin view --help)"},
    {"UnknownShortOption",
     "quarrin",
     {"view", "-j"},
     2,
     "",
     "quarrin view: unknown option -j (see quarrin view --help)"},
    {"LimitWithoutNumber",
     "quarrin",
     {"view", "--json", "--limit"},
     2,
     "",
     "quarrin view: --limit needs a number (see quarrin view --help)"},
    {"LimitNegative",
     "quarrin",
     {"view", "--limit", "-1"},
     2,
     "",
     "quarrin view: --limit takes a number from 0 up (got -1)"},
    {"BrowseValuesNotANumber",
     "quarrin",
     {"view", "--browse-values", "many"},
     2,
     "",
     "quarrin view: --browse-values takes a number from 0 up (got many)"},
    {"ScenarioWithoutFile",
     "quarrin",
     {"view", "--scenario"},
     2,
     "",
     "quarrin view: --scenario needs a file name (see quarrin view --help)"},
    {"ScreenshotWithoutFile",
     "quarrin",
     {"view", "--screenshot"},
     2,
     "",
     "quarrin view: --screenshot needs a file name (see quarrin view --help)"},
    {"ThreePositionals",
     "quarrin",
     {"view", "a.db", "orders", "more"},
     2,
     "",
     "quarrin view: one database and one table at most (see quarrin view --help)"},
    {"NoDialogAndScreenshot",
     "quarrin",
     {"view", "--json", "--no-dialog", "--screenshot", "a.png"},
     2,
     "",
     "quarrin view: --no-dialog and --screenshot exclude each other"},
    {"NoDialogWithoutJson", "quarrin", {"view", "--no-dialog"}, 2, "", "quarrin view: --no-dialog goes with --json"},
    {"MissingDatabase",
     "quarrin",
     {"view", "--json", "--no-dialog", "absent.db"},
     2,
     "",
     "quarrin view: absent.db: no such file"},
    {"NoDisplayForTheWindow",
     "quarrin",
     {"view"},
     3,
     "",
     "quarrin view: no display for the window: neither DISPLAY nor WAYLAND_DISPLAY is set; run with --json "
     "--no-dialog or --screenshot FILE"},
    {"SampleAsJson",
     "quarrin",
     {"view", "--json", "--no-dialog", "--limit", "1", "--browse-values", "3"},
     0,
     "{",
     "quarrin: registered ..."},
};

// Misuse of the options exits with 2, a script that cannot be read with 1. BitmapWithoutId and
// CppWithoutSymbol name x.mres, yet expect the complaint about the options and not one about that
// file. In HelpAfterOthers, -h wins although --script is absent. The two rows that compile a
// script expect both streams to start empty, so a new notice or warning there fails them.
const CommandLine kResourceCompilerLines[] = {
    {"Help", "movrel_rescomp", {"--help"}, 0, "Usage: movrel_rescomp --script FILE.mres [--reference ENU.mres]", ""},
    {"HelpAfterOthers",
     "movrel_rescomp",
     {"--module", "x.ocx", "-h"},
     0,
     "Usage: movrel_rescomp --script FILE.mres [--reference ENU.mres]",
     ""},
    {"NoScript", "movrel_rescomp", {}, 2, "", "movrel_rescomp: --script is required (see movrel_rescomp --help)"},
    {"OptionWithoutValue",
     "movrel_rescomp",
     {"--script"},
     2,
     "",
     "movrel_rescomp: option --script needs a value (see movrel_rescomp --help)"},
    {"UnknownOption",
     "movrel_rescomp",
     {"--bogus", "1"},
     2,
     "",
     "movrel_rescomp: unknown option --bogus (see movrel_rescomp --help)"},
    {"BitmapWithoutId",
     "movrel_rescomp",
     {"--bitmap", "abc", "--script", "x.mres"},
     2,
     "",
     "movrel_rescomp: --bitmap wants ID=FILE (got abc) (see movrel_rescomp --help)"},
    {"CppWithoutSymbol",
     "movrel_rescomp",
     {"--script", "x.mres", "--cpp", "x.cpp"},
     2,
     "",
     "movrel_rescomp: --cpp needs --symbol (see movrel_rescomp --help)"},
    {"ScriptMissing", "movrel_rescomp", {"--script", "absent.mres"}, 1, "", "movrel_rescomp: cannot read absent.mres"},
    {"ScriptCompiles", "movrel_rescomp", {"--script", "@RESOURCES/ENU.mres", "--module", "ENU.ocx"}, 0, "", ""},
    {"TranslationAgainstReference",
     "movrel_rescomp",
     {"--script", "@RESOURCES/translations/DEU.mres", "--reference", "@RESOURCES/ENU.mres"},
     0,
     "",
     ""},
};

// Without this function gtest would number the rows, and a row added in the middle would rename
// those after it.
std::string Label(const ::testing::TestParamInfo<CommandLine>& info)
{
    return info.param.label;
}

// The first argument is the prefix of the test names. It keeps the tables apart, since each has a
// row labelled Help: this one runs as Quarrin/CommandLineTable.ExitsAndSaysAsBefore/Help.
INSTANTIATE_TEST_SUITE_P(Quarrin, CommandLineTable, ::testing::ValuesIn(kQuarrinLines), Label);
INSTANTIATE_TEST_SUITE_P(QuarrinView, CommandLineTable, ::testing::ValuesIn(kViewLines), Label);
INSTANTIATE_TEST_SUITE_P(ResourceCompiler, CommandLineTable, ::testing::ValuesIn(kResourceCompilerLines), Label);

}  // namespace
}  // namespace movrel::host
