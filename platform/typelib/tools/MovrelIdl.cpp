// movrel-idl: prints a type library description as IDL, by default the
// component's own, MOVRELLib 12.0.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/typelib/IdlWriter.h"
#include "platform/typelib/MovrelTypeLibrary.h"
#include "platform/typelib/TypeLibraryParser.h"

namespace {

constexpr const char* kUsage =
    "usage: movrel-idl [-o FILE] [DESCRIPTION]\n"
    "Prints the type library as IDL: the built-in MOVRELLib 12.0, or the\n"
    "description in the file DESCRIPTION (the text format of\n"
    "resources/typelib/MOVRELLib.typelib), for instance to check an edited one.\n"
    "  -o FILE     write to FILE instead of standard output\n"
    "  -h, --help  show this text\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 bad usage or description.\n";

// Writes to standard error, which keeps the message out of IDL redirected from standard output,
// and returns the exit status for main to pass on.
int UsageError(const std::string& message)
{
    std::cerr << "movrel-idl: " << message << "\n" << kUsage;
    return 2;
}

}  // namespace

// Reads the arguments, loads and parses the description, and only then opens any output, so a bad
// description leaves an existing output file as it was.
int main(int argc, char** argv)
{
    std::string outputPath;
    std::string inputPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "-o" && i + 1 < argc) {
            // Takes the next argument whatever it looks like, even one starting with a dash; a
            // repeated -o replaces the earlier name. When -o is the last argument, control falls
            // to the next branch, which reports it as incomplete.
            outputPath = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return UsageError("unknown or incomplete option " + arg);
        } else if (inputPath.empty()) {
            inputPath = arg;
        } else {
            return UsageError("more than one description file");
        }
    }

    std::string text;
    if (inputPath.empty()) {
        text = std::string(movrel::typelib::MovrelTypeLibraryText());
    } else {
        std::ifstream in(inputPath, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        // Tests the file stream, not content: copying an empty file sets the fail bit on content,
        // as no character was inserted, but leaves the file stream good. An empty file therefore
        // goes on to the parser, while one that could not be opened stops here.
        if (!in) {
            std::cerr << "movrel-idl: cannot read " << inputPath << ": " << std::strerror(errno) << "\n";
            return 1;
        }
        text = content.str();
    }
    const movrel::typelib::ParseResult parsed = movrel::typelib::ParseTypeLibrary(text);
    if (!parsed.library) {
        std::cerr << "movrel-idl: " << (inputPath.empty() ? "built-in description" : inputPath) << ": " << parsed.error
                  << "\n";
        return 2;
    }

    const std::string printed = movrel::typelib::WriteIdl(*parsed.library);
    if (outputPath.empty()) {
        std::cout << printed;
        // Flushed before the state is tested, so that a write that fails only when the buffer is
        // emptied still gives status 1.
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    // Written beside the target and renamed, so a reader never sees half a file.
    const std::string temporary = outputPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << printed;
        // Closing writes out what is still buffered and records a failure in the stream, so it has
        // to come before the test; the destructor would report nothing.
        out.close();
        if (!out) {
            std::cerr << "movrel-idl: cannot write " << temporary << "\n";
            std::remove(temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), outputPath.c_str()) != 0) {
        std::cerr << "movrel-idl: cannot write " << outputPath << ": " << std::strerror(errno) << "\n";
        // A failed run leaves no temporary file behind.
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
