// The temporary-directory probe: where it looks, and each reason for which
// a module file there is not used as the hint.
#include "TestFiles.h"

#include "language/ControlLanguage.h"
#include "language/testing/RecordingLocaleLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace movrel::locale {
namespace {

using testing::Chmod;
using testing::MakeDirectory;
using testing::RecordingLocaleLibrary;
using testing::ScopedEnvironment;
using testing::Symlink;
using testing::TemporaryDirectory;
using testing::WriteFile;

// Converts the same way as the expected hints in the other tests, so that both sides compare as
// UTF-16.
std::u16string U16(const std::string& text)
{
    return std::filesystem::path(text).u16string();
}

TEST(UserTemporaryDirectory, TmpdirOrTmpWithATrailingSlash)
{
    {
        ScopedEnvironment unset("TMPDIR", std::nullopt);
        EXPECT_EQ(UserTemporaryDirectory(), u"/tmp/");
    }
    {
        ScopedEnvironment empty("TMPDIR", "");
        EXPECT_EQ(UserTemporaryDirectory(), u"/tmp/");
    }
    {
        // An unset, an empty and a relative TMPDIR all fall back to /tmp/, so the result is always
        // an absolute path and doesn't depend on the current directory.
        ScopedEnvironment relative("TMPDIR", "relative/dir");
        EXPECT_EQ(UserTemporaryDirectory(), u"/tmp/");
    }
    {
        ScopedEnvironment plain("TMPDIR", "/var/tmp/user");
        EXPECT_EQ(UserTemporaryDirectory(), u"/var/tmp/user/");
    }
    {
        ScopedEnvironment slash("TMPDIR", "/var/tmp/user/");
        EXPECT_EQ(UserTemporaryDirectory(), u"/var/tmp/user/");
    }
}

class TempProbe : public ::testing::Test {
protected:
    // Starts from a directory and file that the probe accepts. Each test then spoils one thing, so
    // a refusal has one cause.
    void SetUp() override
    {
        MakeDirectory(m_dir);
        WriteFile(m_file, {1});
        m_control.m_langId = 0x0407;
    }
    bool Probe(uid_t owner = ::geteuid()) { return FindTempResourceDir(m_control, owner); }
    void ExpectRefused(uid_t owner = ::geteuid())
    {
        // The old value must be cleared by a refused probe, or the control would go on using a
        // directory that no longer passes.
        m_control.m_szResourceDir = u"stale";
        EXPECT_FALSE(Probe(owner));
        EXPECT_EQ(m_control.m_szResourceDir, u"");
    }

    TemporaryDirectory m_tmp;
    ScopedEnvironment m_tmpdir{"TMPDIR", m_tmp.Path()};
    std::string m_dir = m_tmp / "RIRivura12";
    std::string m_file = m_dir + "/Movrel_res_DEU.ocx";
    RecordingLocaleLibrary m_library;
    ScopedLocaleLibrary m_scoped{m_library};
    ControlLanguage m_control;
};

TEST_F(TempProbe, PrivateModuleFileGivesTheDirectoryWithItsSlash)
{
    EXPECT_TRUE(Probe());
    EXPECT_EQ(m_control.m_szResourceDir, U16(m_tmp.Path() + "/RIRivura12/"));
}

TEST_F(TempProbe, MissingFileOrDirectory)
{
    // The file goes first, as remove deletes only empty directories. That gives both cases in
    // turn: no file, then no directory.
    std::filesystem::remove(m_file);
    ExpectRefused();
    std::filesystem::remove(m_dir);
    ExpectRefused();
}

TEST_F(TempProbe, LanguageWithoutTagLeavesTheFieldAlone)
{
    m_control.m_langId = 0x0411;
    m_control.m_szResourceDir = u"";
    EXPECT_FALSE(Probe());
    EXPECT_EQ(m_control.m_szResourceDir, u"");
    EXPECT_EQ(m_library.CountOf("GetFileTag"), 1);
}

TEST_F(TempProbe, DirectoryThatIsASymbolicLink)
{
    // The real directory and its file still pass every check, so only the link itself can be the
    // reason.
    std::filesystem::rename(m_dir, m_tmp / "real");
    Symlink(m_tmp / "real", m_dir);
    ExpectRefused();
}

TEST_F(TempProbe, FileThatIsASymbolicLink)
{
    std::filesystem::rename(m_file, m_dir + "/real.ocx");
    Symlink(m_dir + "/real.ocx", m_file);
    ExpectRefused();
}

TEST_F(TempProbe, DirectoryWritableByGroup)
{
    Chmod(m_dir, 0770);
    ExpectRefused();
}

TEST_F(TempProbe, DirectoryWritableByOthers)
{
    // 0703 lets others write but not the group, just as 0770 above concerned only the group.
    Chmod(m_dir, 0703);
    ExpectRefused();
}

TEST_F(TempProbe, FileWritableByGroup)
{
    Chmod(m_file, 0660);
    ExpectRefused();
}

TEST_F(TempProbe, FileWritableByOthers)
{
    Chmod(m_file, 0646);
    ExpectRefused();
}

TEST_F(TempProbe, DirectoryAndFileOfAnotherUser)
{
    // The files are the test user's own; asking for another owner makes them foreign without root
    // rights.
    ExpectRefused(::geteuid() + 1);
}

TEST_F(TempProbe, FileThatIsADirectory)
{
    std::filesystem::remove(m_file);
    MakeDirectory(m_file);
    ExpectRefused();
}

TEST_F(TempProbe, PathLongerThanTheBufferIsNoHint)
{
    // 260 characters at most for directory and file name together.
    std::string deep = m_tmp.Path();
    // The added part has 30 characters, so the loop stops once the whole path has 261 or 262, just
    // over the limit. Taking off one "/d" gives 259 or 260, which still fits.
    while (deep.size() + std::string("/RIRivura12/Movrel_res_DEU.ocx").size() <= 260)
        deep += "/d";
    ScopedEnvironment tmpdir("TMPDIR", deep);
    std::filesystem::create_directories(deep + "/RIRivura12");
    // create_directories follows the umask, which may leave the directory writable by the group.
    // Without this the probe could refuse for the wrong reason.
    Chmod(deep + "/RIRivura12", 0700);
    WriteFile(deep + "/RIRivura12/Movrel_res_DEU.ocx", {1});
    ExpectRefused();
    // One level less fits.
    std::string shorter = deep.substr(0, deep.size() - 2);
    ScopedEnvironment fits("TMPDIR", shorter);
    std::filesystem::create_directories(shorter + "/RIRivura12");
    Chmod(shorter + "/RIRivura12", 0700);
    WriteFile(shorter + "/RIRivura12/Movrel_res_DEU.ocx", {1});
    EXPECT_TRUE(Probe());
    // The capacity covers directory and file name together, not the directory alone.
    EXPECT_LE(m_control.m_szResourceDir.size() + std::u16string(u"Movrel_res_DEU.ocx").size(), kResourceDirCapacity);
}

TEST_F(TempProbe, TagThatIsNotAPlainNameIsNoHint)
{
    // The tag becomes part of the file name, so one with slashes could lead out of the probed
    // directory.
    m_library.tags[0x0407] = u"../RIRivura12/Movrel_res_DEU";
    ExpectRefused();
}

}  // namespace
}  // namespace movrel::locale
