// movrel_rescomp: turns a resource script and its bitmaps into a resource
// module file, and optionally into C++ source that carries the same bytes
// (how the built-in resources get into the component). Usage below.
#include "resources/format/ResourceCompatibility.h"
#include "resources/format/ResourceModuleFormat.h"
#include "resources/script/ResourceScript.h"
#include "resources/script/XpmBitmap.h"

#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace movrel::resources;

constexpr char kUsage[] = "Usage: movrel_rescomp --script FILE.mres [--reference ENU.mres]\n"
                          "                      [--bitmap ID=FILE.xpm ...] [--module FILE.ocx]\n"
                          "                      [--cpp FILE.cpp --symbol NAME]\n"
                          "       movrel_rescomp --help\n"
                          "\n"
                          "Compiles a resource script and its bitmaps into a resource module.\n"
                          "\n"
                          "  --script FILE      the resource script (UTF-8 text, see\n"
                          "                     docs/languages-and-translations.md)\n"
                          "  --reference FILE   a script the translation must match: the same ids, the same\n"
                          "                     controls of each dialog; the first difference is an error.\n"
                          "                     Strings and bitmaps added after the first resource set that\n"
                          "                     the script lacks are named in a warning: the component shows\n"
                          "                     its English text for them\n"
                          "  --bitmap ID=FILE   the bitmap with this id, from an XPM file; a module needs\n"
                          "                     --bitmap 1024=resources/bitmaps/1024.xpm and\n"
                          "                     --bitmap 4101=resources/bitmaps/4101.xpm\n"
                          "  --module FILE      write the module file (such as Movrel_res_ITA.ocx)\n"
                          "  --cpp FILE         write C++ source holding the module's bytes as NAME and\n"
                          "  --symbol NAME      NAMESize\n"
                          "  --help             show this text\n"
                          "\n"
                          "Exit status: 0 done, 1 a file cannot be read or written or does not compile,\n"
                          "2 bad usage.\n";

struct Options {
    std::string script;
    std::string reference;
    std::map<int32_t, std::string> bitmaps;
    std::string module;
    std::string cpp;
    std::string symbol;
};

[[noreturn]] void Die(const std::string& message)
{
    std::cerr << "movrel_rescomp: " << message << "\n";
    std::exit(1);
}

[[noreturn]] void BadUsage(const std::string& message)
{
    std::cerr << "movrel_rescomp: " << message << " (see movrel_rescomp --help)\n";
    std::exit(2);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Die("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            Die("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        Die("cannot rename " + temporary + " to " + path);
}

// The option lacking its value or the unknown one, as it was typed: the
// parser keeps the name only.
std::string ArgumentOf(const QString& name, const QStringList& arguments)
{
    for (const QString& argument : arguments.mid(1)) {
        const QString typed = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        if (argument.startsWith(QLatin1Char('-')) && typed.section(QLatin1Char('='), 0, 0) == name)
            return argument.toStdString();
    }
    return "--" + name.toStdString();
}

void ParseArguments(QCommandLineParser& parser, const QStringList& arguments)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({{{"h", "help"}, {}},
                       {"script", {}, "FILE"},
                       {"reference", {}, "FILE"},
                       {"bitmap", {}, "ID=FILE"},
                       {"module", {}, "FILE"},
                       {"cpp", {}, "FILE"},
                       {"symbol", {}, "NAME"}});
    const bool parsed = parser.parse(arguments);
    if (parser.isSet("help")) {
        std::cout << kUsage;
        std::exit(0);
    }
    if (!parsed && !parser.unknownOptionNames().isEmpty())
        BadUsage("unknown option " + ArgumentOf(parser.unknownOptionNames().first(), arguments));
    if (!parsed)
        BadUsage("option " + arguments.last().toStdString() + " needs a value");
    if (!parser.positionalArguments().isEmpty())
        BadUsage("unknown option " + parser.positionalArguments().first().toStdString());
}

std::string Value(const QCommandLineParser& parser, const char* option)
{
    return parser.value(QString::fromLatin1(option)).toStdString();
}

Options ParseOptions(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    ParseArguments(parser, arguments);
    Options options;
    options.script = Value(parser, "script");
    options.reference = Value(parser, "reference");
    options.module = Value(parser, "module");
    options.cpp = Value(parser, "cpp");
    options.symbol = Value(parser, "symbol");
    for (const QString& bitmap : parser.values(QStringLiteral("bitmap"))) {
        const std::string value = bitmap.toStdString();
        std::size_t equals = value.find('=');
        const std::string id = value.substr(0, equals);
        if (equals == std::string::npos || id.empty() || id.size() > 9 ||
            id.find_first_not_of("0123456789") != std::string::npos)
            BadUsage("--bitmap wants ID=FILE (got " + value + ")");
        options.bitmaps[std::stoi(id)] = value.substr(equals + 1);
    }
    if (options.script.empty())
        BadUsage("--script is required");
    if (!options.cpp.empty() && options.symbol.empty())
        BadUsage("--cpp needs --symbol");
    return options;
}

ResourceTable LoadTable(const std::string& script, const Options& options)
{
    ScriptResult parsed = ParseResourceScript(ReadFile(script), script);
    if (!parsed.table)
        Die(parsed.error);
    ResourceTable table = std::move(*parsed.table);
    for (const auto& [id, path] : options.bitmaps) {
        XpmResult bitmap = ParseXpm(ReadFile(path));
        if (!bitmap.bitmap)
            Die(path + ": " + bitmap.error);
        table.bitmaps[id] = std::move(*bitmap.bitmap);
    }
    return table;
}

std::string CppSource(const std::vector<uint8_t>& bytes, const std::string& symbol, const std::string& script)
{
    std::ostringstream out;
    out << "// Generated by movrel_rescomp from " << script << "; do not edit.\n"
        << "#include <cstddef>\n\n"
        << "extern const unsigned char " << symbol << "[];\n"
        << "extern const std::size_t " << symbol << "Size;\n\n"
        << "const unsigned char " << symbol << "[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out << (i % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(bytes[i]) << ",";
    out << "\n};\nconst std::size_t " << symbol << "Size = sizeof " << symbol << ";\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv)
{
    Options options = ParseOptions(argc, argv);
    ResourceTable table = LoadTable(options.script, options);
    if (!options.reference.empty()) {
        ResourceTable reference = LoadTable(options.reference, options);
        // The module is written without them; the component fills them in.
        const MissingResources missing = FindMissingLaterResources(table, reference);
        if (!missing.Empty())
            std::cerr << "movrel_rescomp: warning: " << options.script << " lacks " << DescribeMissingResources(missing)
                      << " of " << options.reference << ": the component shows its English text for them\n";
        ResourceTable completed = table;
        AddMissingResources(completed, reference, missing);
        if (auto problem = FindIncompatibility(completed, reference))
            Die(options.script + " does not match " + options.reference + ": " + *problem);
    }
    std::vector<uint8_t> bytes = WriteResourceModule(table);
    ModuleReadResult check = ReadResourceModule(bytes);
    if (!check.table || *check.table != table)
        Die(options.script + ": the module does not read back (" + ModuleErrorText(check.error) + ", " + check.detail +
            ")");
    if (!options.module.empty())
        WriteFile(options.module, std::string(bytes.begin(), bytes.end()));
    if (!options.cpp.empty())
        WriteFile(options.cpp, CppSource(bytes, options.symbol, options.script));
    return 0;
}
