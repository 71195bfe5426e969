/*
 * Wraps QCommandLineParser's handling of arguments so that an unknown option can be reported in
 * the form the user gave it.
 */
#include "host/CommandLine.h"

namespace movrel::host {

QStringList CommandArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void UseLongOptionNames(QCommandLineParser& parser)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
}

std::string UnknownArgument(const QCommandLineParser& parser, const QStringList& arguments)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty())
        return {};
    // The parser keeps the name only; the message shows what was typed.
    for (const QString& argument : arguments.mid(1)) {
        // Strips the dashes and any value to match the parser's bare name: "--colour=red" and
        // "-colour=red" both give "colour".
        const QString name =
            argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
        if (argument.startsWith(QLatin1Char('-')) && name == unknown.first())
            return argument.toStdString();
    }
    // Reached when no argument matches the name; the double-dash form stands in.
    return "--" + unknown.first().toStdString();
}

}  // namespace movrel::host
