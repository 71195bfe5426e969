/*
 * Tests the registry as a file on disk: where it is found, how Read and Update treat missing,
 * broken, newer or badly owned files, and what a failed write leaves behind. Tests that touch the
 * disk use a TemporaryRegistry, and the edits they pass to Update are mostly made by AddClass.
 * Failure tests generally compare the file's text before and after as well as checking the
 * message. Environment variables, injected faults and the write hook apply to the whole process,
 * so each test that sets one must put it back before it ends.
 */
#include "platform/registry/RegistryFaults.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryPath.h"

#include "TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace movrel::platform {
namespace {

using testing::TemporaryRegistry;

const std::string kClassA = "{11111111-2222-3333-4444-555555555555}";

// Makes an edit that registers one class with little more than a module path. The identifier is
// captured by value because the returned function runs later, when the argument may be gone. The
// result of PutClass becomes the result of the edit, so a refused registration abandons the
// update.
RegistryFile::Edit AddClass(const std::string& classId)
{
    return [classId](RegistryDocument& document, std::string*) {
        ClassRegistration registration;
        registration.classId = classId;
        registration.modulePath = "/opt/sample.so";
        return document.PutClass(registration);
    };
}

std::vector<std::string> FilesIn(const std::string& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    // The order in which a directory iterator returns entries is unspecified, so the names are
    // sorted to make them comparable with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Sets an environment variable for one scope and restores the former state at its end, also when a
// test returns early. A null value removes the variable, which differs from setting it to an empty
// text.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before the variable is changed, because the pointer from getenv
        // may become invalid with the next setenv or unsetenv.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    // Empty when the variable did not exist before, in which case the destructor removes it and
    // does not leave it behind as an empty text.
    std::optional<std::string> m_old;
};

// The rows follow the order of precedence. An empty registry variable counts as unset, and an
// XDG_DATA_HOME that is empty or relative is passed over in favour of HOME. The registry variable
// is used as a complete file path, while the other two get a fixed tail: "/data" gives
// "/data/movrel/registry.json".
TEST(RegistryFilePath, EnvironmentVariableThenXdgDataHomeThenHome)
{
    struct Case {
        const char* registry;
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/tmp/r.json", "/data", "/home/u", "/tmp/r.json"},
        {"", "/data", "/home/u", "/data/movrel/registry.json"},
        {nullptr, "/data", "/home/u", "/data/movrel/registry.json"},
        {nullptr, "", "/home/u", "/home/u/.local/share/movrel/registry.json"},
        {nullptr, "relative/dir", "/home/u", "/home/u/.local/share/movrel/registry.json"},
        {nullptr, nullptr, "/home/u", "/home/u/.local/share/movrel/registry.json"},
    };
    for (const Case& c : cases) {
        // All three variables are set or removed for each row, so the environment in which the
        // tests are started cannot influence the result.
        ScopedVariable registry(kRegistryPathVariable, c.registry);
        ScopedVariable xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(RegistryFilePath(), c.expected);
    }
}

TEST(RegistryFile, AMissingFileIsAnEmptyRegistry)
{
    TemporaryRegistry registry;
    std::string error;
    const auto document = registry.File().Read(&error);
    ASSERT_TRUE(document) << error;
    EXPECT_TRUE(document->ClassIds().empty());
    EXPECT_FALSE(std::filesystem::exists(registry.Path())) << "reading creates nothing";
}

// Two levels of directories are missing, so Update has to create both. The modes are checked
// because the file must be accessible to its owner only, and so must the directories made for it.
TEST(RegistryFile, UpdateCreatesThePrivateFileAndItsDirectories)
{
    TemporaryRegistry registry;
    RegistryFile file(registry.Directory() + "/deeper/still/registry.json");
    std::string error;
    ASSERT_TRUE(file.Update(AddClass(kClassA), &error)) << error;

    const auto document = file.Read(&error);
    ASSERT_TRUE(document) << error;
    EXPECT_TRUE(document->FindClass(kClassA));
    struct stat info {};
    ASSERT_EQ(::stat(file.Path().c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((registry.Directory() + "/deeper").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The complete listing shows that no temporary file stays behind after a successful update,
    // whereas the lock file does.
    EXPECT_EQ(FilesIn(registry.Directory() + "/deeper/still"),
              (std::vector<std::string>{"registry.json", "registry.json.lock"}));
}

TEST(RegistryFile, TheFileIsReadableText)
{
    TemporaryRegistry registry;
    std::string error;
    ASSERT_TRUE(registry.File().Update(AddClass(kClassA), &error)) << error;
    const std::string text = registry.Contents();
    EXPECT_NE(text.find("\"format\": \"movrel-registry\""), std::string::npos) << text;
    EXPECT_NE(text.find(kClassA), std::string::npos) << text;
    EXPECT_NE(text.find("\"inprocServer\": \"/opt/sample.so\""), std::string::npos) << text;
}

// Both Read and Update must refuse the truncated text, and Update may not replace it with a fresh
// registry, since that would destroy whatever could still be repaired by hand.
TEST(RegistryFile, AMalformedFileIsReportedAndLeftAlone)
{
    TemporaryRegistry registry;
    const std::string broken = "{\"classes\": {\"oops\"";
    registry.Write(broken);

    // The message names the file: with several builds and registries, which one is broken?
    const std::string named = "registry file " + registry.File().Path() + " is not valid JSON";
    std::string error;
    EXPECT_FALSE(registry.File().Read(&error));
    // Searching backwards from position 0 can only match at the start, so this tests that the
    // message begins with the expected text. Whatever follows, such as details from the parser, is
    // left open.
    EXPECT_EQ(error.rfind(named, 0), 0u) << error;
    // Without clearing, the message left by Read would satisfy the check after Update even if
    // Update set none.
    error.clear();
    EXPECT_FALSE(registry.File().Update(AddClass(kClassA), &error));
    EXPECT_EQ(error.rfind(named, 0), 0u) << error;
    EXPECT_EQ(registry.Contents(), broken);
}

// Reading a newer format is allowed, but writing is refused, so that an older program does not
// rewrite a file whose rules it does not know.
TEST(RegistryFile, AFileOfANewerFormatIsNotRewritten)
{
    TemporaryRegistry registry;
    const std::string newer = R"({"format": "movrel-registry", "version": 9, "future": true})";
    registry.Write(newer);
    std::string error;
    EXPECT_TRUE(registry.File().Read(&error)) << error;
    EXPECT_FALSE(registry.File().Update(AddClass(kClassA), &error));
    EXPECT_NE(error.find("newer version"), std::string::npos) << error;
    EXPECT_EQ(registry.Contents(), newer);
}

TEST(RegistryFile, AnAbandonedEditWritesNothing)
{
    TemporaryRegistry registry;
    std::string error;
    ASSERT_TRUE(registry.File().Update(AddClass(kClassA), &error)) << error;
    const std::string before = registry.Contents();
    // The edit changes the document first and then returns false. The removal has been made in
    // memory by that time, so the unchanged file shows that the result of the edit decides whether
    // anything is written. The reason given by the edit reaches the caller unaltered.
    const bool updated = registry.File().Update(
        [](RegistryDocument& document, std::string* why) {
            document.RemoveClass(kClassA, "");
            *why = "changed my mind";
            return false;
        },
        &error);
    EXPECT_FALSE(updated);
    EXPECT_EQ(error, "changed my mind");
    EXPECT_EQ(registry.Contents(), before);
}

TEST(RegistryFile, AnInjectedWriteFailureLeavesTheFileAsItWas)
{
    TemporaryRegistry registry;
    std::string error;
    ASSERT_TRUE(registry.File().Update(AddClass(kClassA), &error)) << error;
    const std::string before = registry.Contents();
    {
        // The update inside this scope adds a different class on purpose. Adding kClassA again
        // would leave the document unchanged, and an unchanged document is not written, so the
        // fault would have nothing to act on.
        ScopedRegistryFault fault(RegistryOperation::WriteFile);
        EXPECT_FALSE(registry.File().Update(AddClass("{11111111-2222-3333-4444-000000000000}"), &error));
        EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    }
    EXPECT_EQ(registry.Contents(), before);
    EXPECT_TRUE(registry.File().Update(AddClass("{11111111-2222-3333-4444-000000000000}"), &error))
        << "the fault ends with its scope";
}

// Two files share the prefix of temporary files. The one ending in six letters and digits must be
// deleted, while "keep-me", which does not have that form, must stay, so the clean-up may not go
// by the prefix alone.
TEST(RegistryFile, TheNextWriterRemovesTemporaryFilesOfADeadOne)
{
    TemporaryRegistry registry;
    registry.Write("{}");
    const std::string stale = registry.Path() + ".tmp-AbC123";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before Update runs.
    std::ofstream(stale) << "{\"half";
    const std::string unrelated = registry.Path() + ".tmp-keep-me";
    std::ofstream(unrelated) << "x";

    std::string error;
    ASSERT_TRUE(registry.File().Update(AddClass(kClassA), &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(unrelated));
}

// The link points to a file that does not exist. Opening the lock file through the link would
// create that target, so its absence at the end shows that the link was not followed.
TEST(RegistryFile, DoesNotFollowASymbolicLinkAtTheLockFile)
{
    TemporaryRegistry registry;
    const std::string target = registry.Directory() + "/elsewhere";
    ASSERT_EQ(::symlink(target.c_str(), (registry.Path() + ".lock").c_str()), 0);
    std::string error;
    EXPECT_FALSE(registry.File().Update(AddClass(kClassA), &error));
    EXPECT_NE(error.find("lock file"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(RegistryFile, ADirectoryInPlaceOfTheFileIsAFailure)
{
    TemporaryRegistry registry;
    std::filesystem::create_directory(registry.Path());
    std::string error;
    EXPECT_FALSE(registry.File().Read(&error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(registry.File().Update(AddClass(kClassA), &error));
}

// Update creates the file with mode 0600, which passes. Mode 0622 then adds write permission for
// the group and for others, and only the stricter trust level objects: the same file can still be
// read with Trust::Any.
TEST(RegistryFile, TrustRequiresAFileOthersCannotWrite)
{
    TemporaryRegistry registry;
    std::string error;
    ASSERT_TRUE(registry.File().Update(AddClass(kClassA), &error)) << error;
    EXPECT_TRUE(registry.File().Read(&error, RegistryFile::Trust::OwnedByUser)) << error;

    ASSERT_EQ(::chmod(registry.Path().c_str(), 0622), 0);
    EXPECT_FALSE(registry.File().Read(&error, RegistryFile::Trust::OwnedByUser));
    EXPECT_NE(error.find("writable by others"), std::string::npos) << error;
    EXPECT_TRUE(registry.File().Read(&error, RegistryFile::Trust::Any)) << error;
}

TEST(RegistryFile, TrustRequiresAFileOfThisUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    TemporaryRegistry registry;
    std::string error;
    ASSERT_TRUE(registry.File().Update(AddClass(kClassA), &error)) << error;
    // The mode is still 0600 and root can open the file anyway, so the changed owner is the only
    // thing left for the check to object to.
    ASSERT_EQ(::chown(registry.Path().c_str(), 65534, 65534), 0);
    EXPECT_FALSE(registry.File().Read(&error, RegistryFile::Trust::OwnedByUser));
    EXPECT_NE(error.find("not owned by this user"), std::string::npos) << error;
}

// Filled by the write hooks below. It lives at namespace scope because those lambdas capture
// nothing, and each test that uses it clears it first.
std::vector<RegistryWriteStage> g_stages;

TEST(RegistryFile, TheWriterPassesItsStagesInOrder)
{
    TemporaryRegistry registry;
    g_stages.clear();
    SetRegistryWriteHook([](RegistryWriteStage stage) { g_stages.push_back(stage); });
    std::string error;
    const bool updated = registry.File().Update(AddClass(kClassA), &error);
    // The hook is removed before the first assertion, because a failing ASSERT leaves the test at
    // once and the hook would stay set for the tests that follow.
    SetRegistryWriteHook(nullptr);
    ASSERT_TRUE(updated) << error;
    EXPECT_EQ(g_stages, (std::vector<RegistryWriteStage>{RegistryWriteStage::TemporaryFilePartlyWritten,
                                                         RegistryWriteStage::TemporaryFileComplete,
                                                         RegistryWriteStage::Replaced}));
}

// Registering the same class twice gives the same document. The second update must report success
// without passing any write stage, which the empty list shows.
TEST(RegistryFile, AnUnchangedDocumentIsNotRewritten)
{
    TemporaryRegistry registry;
    std::string error;
    ASSERT_TRUE(registry.File().Update(AddClass(kClassA), &error)) << error;
    g_stages.clear();
    SetRegistryWriteHook([](RegistryWriteStage stage) { g_stages.push_back(stage); });
    const bool updated = registry.File().Update(AddClass(kClassA), &error);
    SetRegistryWriteHook(nullptr);
    EXPECT_TRUE(updated) << error;
    EXPECT_TRUE(g_stages.empty());
}

// With an empty path there is no file to name, so the message is expected to mention the
// environment variable that can supply one.
TEST(RegistryFile, NoPathIsAClearFailure)
{
    RegistryFile file("");
    std::string error;
    EXPECT_FALSE(file.Read(&error));
    EXPECT_NE(error.find(kRegistryPathVariable), std::string::npos) << error;
    EXPECT_FALSE(file.Update(AddClass(kClassA), &error));
}

}  // namespace
}  // namespace movrel::platform
