// What the host's commands share in reading their arguments through
// QCommandLineParser while keeping their own messages.
#pragma once

#include <QCommandLineParser>
#include <QStringList>

#include <string>

namespace movrel::host {

// The arguments after the program's name (or the command's), as Qt reads them.
QStringList CommandArguments(int argc, char** argv);

// A parser that takes -name as the option name, as --name, so that -hx is
// one unknown option rather than -h and -x.
void UseLongOptionNames(QCommandLineParser& parser);

// Once parse() failed: the first unknown option as it was typed, or empty
// when the failure is an option whose value is missing (the last argument).
std::string UnknownArgument(const QCommandLineParser& parser, const QStringList& arguments);

}  // namespace movrel::host
