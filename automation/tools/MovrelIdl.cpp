// movrel-idl: prints a type library as IDL, by default the component's own,
// MOVRELLib 12.0, as a live control hands it out through its type
// information; or the description in a file, through the same type
// information objects.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <sstream>
#include <string>

#include "automation/ControlFactory.h"
#include "automation/MovrelInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/typelib/IdlWriter.h"
#include "platform/typelib/TypeInfoReader.h"
#include "platform/typelib/TypeLibraryObject.h"
#include "platform/typelib/TypeLibraryParser.h"

namespace {

using movrel::com::ComPtr;

// Converts a failing HRESULT into an exception that the last handler in main reports with exit
// status 1. FAILED looks only at the severity, so success codes such as S_FALSE pass.
void Check(HRESULT hr, const char* what)
{
    if (FAILED(hr))
        throw std::runtime_error(std::string(what) + " failed");
}

// The library that a live control and the field and range objects it makes
// hand out through IDispatch::GetTypeInfo; all three must lie in it.
ComPtr<ITypeLib> LiveControlTypeLibrary()
{
    // One field and one range are added first, and then each is fetched at index 0. An error at
    // any step ends the function through Check.
    ComPtr<IDualVQuarrin> control;
    Check(CreateVQuarrinControl(nullptr, IID_IDualVQuarrin, control.PutVoid()), "creating a control");
    Check(control->AddField(), "AddField");
    ComPtr<IDualIDBFieldDef> field;
    Check(control->GetField(0, field.Put()), "GetField");
    Check(control->AddRange(), "AddRange");
    ComPtr<IDualIDBFieldRange> range;
    Check(control->GetRange(0, range.Put()), "GetRange");

    ComPtr<ITypeLib> library;
    GUID libraryId{};
    // The casts give the three different interfaces one element type, which the braced list needs.
    // These raw pointers hold no references; the three ComPtr variables above keep the objects
    // alive during the loop.
    for (IDispatch* object : {static_cast<IDispatch*>(control.Get()), static_cast<IDispatch*>(field.Get()),
                              static_cast<IDispatch*>(range.Get())}) {
        ComPtr<ITypeInfo> info;
        Check(object->GetTypeInfo(0, 0, info.Put()), "GetTypeInfo");
        ComPtr<ITypeLib> containing;
        Check(info->GetContainingTypeLib(containing.Put(), nullptr), "GetContainingTypeLib");
        TLIBATTR* attributes = nullptr;
        Check(containing->GetLibAttr(&attributes), "GetLibAttr");
        // The GUID is copied because the attribute block goes back to the library on the next
        // line. Releasing it before the comparison means that the throw below leaves no block
        // held.
        const GUID id = attributes->guid;
        containing->ReleaseTLibAttr(attributes);
        // The first object sets the reference library and the other two are compared with it. The
        // comparison is by GUID, so two distinct ITypeLib pointers that report the same identity
        // are accepted.
        if (!library) {
            library = containing;
            libraryId = id;
        } else if (id != libraryId) {
            throw std::runtime_error("the objects' type information lies in different libraries");
        }
    }
    return library;
}

// A failure with its exit status and message.
struct ToolFailure {
    // Becomes the exit status of the process: 1 for a file that cannot be read, 2 for a
    // description that does not parse.
    int status;
    std::string message;
};

// The type information objects over the description in the file at path.
ComPtr<ITypeLib> FileTypeLibrary(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    // A failed open leaves its mark on this stream. An empty file does not: it makes only the
    // insertion into content fail, so the parser receives an empty string and decides.
    if (!in)
        throw ToolFailure{1, "cannot read " + path + ": " + std::strerror(errno)};
    movrel::typelib::ParseResult parsed = movrel::typelib::ParseTypeLibrary(content.str());
    if (!parsed.library)
        throw ToolFailure{2, path + ": " + parsed.error};
    // The parsed library is moved into shared, read-only storage, so parsed.library must not be
    // read after this.
    return movrel::typelib::MakeTypeLibraryObject(
        std::make_shared<const movrel::typelib::TypeLibrary>(std::move(*parsed.library)));
}

constexpr const char* kUsage = "usage: movrel-idl [-o FILE] [DESCRIPTION]\n"
                               "Prints the type library as IDL: the built-in MOVRELLib 12.0, read from the\n"
                               "type information a live control hands out, or the description in the file\n"
                               "DESCRIPTION (the text format of resources/typelib/MOVRELLib.typelib), for\n"
                               "instance to check an edited one.\n"
                               "  -o FILE     write to FILE instead of standard output\n"
                               "  -h, --help  show this text\n"
                               "Exit status: 0 done, 1 a file or the type information could not be read or\n"
                               "a file not written, 2 bad usage or description.\n";

// Returns the status so that main can report and leave in one statement. The usage text goes to
// standard error here, but to standard output when help is asked for.
int UsageError(const std::string& message)
{
    std::cerr << "movrel-idl: " << message << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string outputPath;
    std::string inputPath;
    // Arguments are handled from left to right and the first help request or error ends the run. A
    // repeated -o replaces the earlier file name.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "-o" && i + 1 < argc) {
            // Takes the following argument whatever it looks like, so an output name may begin
            // with a dash.
            outputPath = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            // A -o in last place also ends up here, since the branch above needs an argument after
            // it.
            return UsageError("unknown or incomplete option " + arg);
        } else if (inputPath.empty()) {
            inputPath = arg;
        } else {
            return UsageError("more than one description file");
        }
    }

    // The whole IDL text is built in memory before any output is opened, so a failure while
    // reading leaves an existing output file untouched.
    std::string printed;
    try {
        const ComPtr<ITypeLib> library = inputPath.empty() ? LiveControlTypeLibrary() : FileTypeLibrary(inputPath);
        printed = movrel::typelib::WriteIdl(movrel::typelib::ReadTypeLibrary(*library.Get()));
    } catch (const ToolFailure& failure) {
        std::cerr << "movrel-idl: " << failure.message << "\n";
        return failure.status;
    } catch (const std::exception& failure) {
        std::cerr << "movrel-idl: reading the type information: " << failure.what() << "\n";
        return 1;
    }
    if (outputPath.empty()) {
        std::cout << printed;
        // Flushed before the stream is tested, so that an error in writing buffered text still
        // shows in the exit status.
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    // Written beside the target and renamed, so a reader never sees half a file.
    const std::string temporary = outputPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << printed;
        // Closed explicitly so that errors from the final flush are seen. The single test below
        // covers opening, writing and closing, because a stream that has failed stays failed.
        out.close();
        if (!out) {
            std::cerr << "movrel-idl: cannot write " << temporary << "\n";
            std::remove(temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), outputPath.c_str()) != 0) {
        // The message is built before the temporary file is removed, because std::remove may
        // change errno.
        std::cerr << "movrel-idl: cannot write " << outputPath << ": " << std::strerror(errno) << "\n";
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
