// The movrel-idl program, run as a host developer runs it.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/typelib/IdlWriter.h"
#include "platform/typelib/MovrelTypeLibrary.h"

namespace {

// Runs the movrel-idl program through the shell and checks its exit status and text against the
// library's own IDL writer. RunTool gives each test a ToolRun, whose status stays -1 if the
// program could not be started or did not exit normally. Tests that need files build their names
// with TemporaryPath and remove them at the end.
struct ToolRun {
    int status = -1;
    std::string output;
};

ToolRun RunTool(const std::string& arguments)
{
    ToolRun run;
    // popen reads standard output only, so the redirection is what brings error messages into the
    // output. The shell splits the arguments at spaces, and paths are passed unquoted.
    const std::string command = std::string(MOVREL_IDL_PROGRAM) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    std::size_t n = 0;
    // Reads to the end before pclose, which would otherwise close the pipe on a program still
    // writing.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string TemporaryPath(const char* name)
{
    const char* dir = std::getenv("TMPDIR");
    // Only composes a name and creates nothing. The process id keeps test programs running at the
    // same time apart.
    return std::string(dir != nullptr ? dir : "/tmp") + "/movrel-idl-test-" + std::to_string(::getpid()) + "-" + name;
}

TEST(MovrelIdlTool, PrintsTheBuiltInLibrary)
{
    const ToolRun run = RunTool("");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, movrel::typelib::WriteIdl(movrel::typelib::MovrelTypeLibrary()));
}

TEST(MovrelIdlTool, ReadsADescriptionFileAndWritesToAFile)
{
    const std::string out = TemporaryPath("out.idl");
    const ToolRun run = RunTool(std::string("-o ") + out + " " + MOVREL_TYPELIB_SOURCE);
    EXPECT_EQ(run.status, 0) << run.output;
    std::ifstream in(out);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, movrel::typelib::WriteIdl(movrel::typelib::MovrelTypeLibrary()));
    std::remove(out.c_str());
}

TEST(MovrelIdlTool, ReportsABadDescriptionWithItsLine)
{
    const std::string bad = TemporaryPath("bad.typelib");
    {
        // The inner scope closes the stream, so the text is on disk before the tool reads it.
        std::ofstream file(bad);
        file << "library L\n  uuid {00000000-0000-4000-8000-000000000001}\n  version 1.0\nend\nenum E\nend\n";
    }
    const ToolRun run = RunTool(bad);
    EXPECT_EQ(run.status, 2);
    // The error names the line that opens the enumeration, the fifth, not its end on the sixth.
    EXPECT_NE(run.output.find("line 5: E has no members"), std::string::npos) << run.output;
    std::remove(bad.c_str());
}

TEST(MovrelIdlTool, MissingFileAndBadUsage)
{
    const ToolRun missing = RunTool(TemporaryPath("does-not-exist"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("cannot read"), std::string::npos);
    const ToolRun usage = RunTool("--bogus");
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.output.find("usage: movrel-idl"), std::string::npos);
    const ToolRun help = RunTool("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("DESCRIPTION"), std::string::npos);
}

}  // namespace
