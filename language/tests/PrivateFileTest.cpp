// Each refusal of the checks for files in a shared directory.
#include "TestFiles.h"

#include "language/files/PrivateFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace movrel::files {
namespace {

using locale::testing::Chmod;
using locale::testing::MakeDirectory;
using locale::testing::Symlink;
using locale::testing::TemporaryDirectory;
using locale::testing::WriteFile;

class PrivateFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeDirectory(m_dir);
        WriteFile(m_dir + "/module", {1, 2, 3});
    }
    // By default the file and owner are the ones SetUp made, so a test changes one thing and any
    // refusal comes from that change.
    FileRefusal Check(const std::string& dir, const std::string& name = "module", uid_t owner = ::geteuid())
    {
        return CheckPrivateFile(dir, name, owner);
    }

    TemporaryDirectory m_root;
    // Built from m_root, which must therefore be declared first.
    std::string m_dir = m_root / "private";
};

TEST_F(PrivateFile, PrivateDirectoryAndFileAreAccepted)
{
    EXPECT_EQ(Check(m_dir), FileRefusal::None);
    EXPECT_EQ(Check(m_dir + "/"), FileRefusal::None);
    FileBytes read = ReadPrivateFile(m_dir, "module", ::geteuid(), 100);
    ASSERT_TRUE(read.bytes);
    EXPECT_EQ(*read.bytes, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(PrivateFile, MissingDirectoryOrFile)
{
    EXPECT_EQ(Check(m_root / "absent"), FileRefusal::Missing);
    EXPECT_EQ(Check(m_dir, "absent"), FileRefusal::Missing);
}

TEST_F(PrivateFile, SymbolicLinkToTheDirectory)
{
    Symlink(m_dir, m_root / "link");
    EXPECT_EQ(Check(m_root / "link"), FileRefusal::SymbolicLink);
    // With a trailing slash the system resolves the link and reports the directory behind it. The
    // check has to look at the name without the slash to notice the link.
    EXPECT_EQ(Check(m_root / "link/"), FileRefusal::SymbolicLink);
}

TEST_F(PrivateFile, SymbolicLinkToTheFile)
{
    Symlink(m_dir + "/module", m_dir + "/linked");
    EXPECT_EQ(Check(m_dir, "linked"), FileRefusal::SymbolicLink);
}

TEST_F(PrivateFile, DirectoryWritableByGroupOrOthers)
{
    // 0770 gives write permission to the group only, 0707 to others only, so each refusal has a
    // single possible cause.
    Chmod(m_dir, 0770);
    EXPECT_EQ(Check(m_dir), FileRefusal::GroupWritable);
    Chmod(m_dir, 0707);
    EXPECT_EQ(Check(m_dir), FileRefusal::OtherWritable);
    Chmod(m_dir, 0755);  // readable by all is fine
    EXPECT_EQ(Check(m_dir), FileRefusal::None);
}

TEST_F(PrivateFile, FileWritableByGroupOrOthers)
{
    // The directory stays private throughout; the mode of the file alone decides here.
    Chmod(m_dir + "/module", 0620);
    EXPECT_EQ(Check(m_dir), FileRefusal::GroupWritable);
    Chmod(m_dir + "/module", 0602);
    EXPECT_EQ(Check(m_dir), FileRefusal::OtherWritable);
    Chmod(m_dir + "/module", 0644);
    EXPECT_EQ(Check(m_dir), FileRefusal::None);
}

TEST_F(PrivateFile, OwnedByAnotherUser)
{
    // Asking for a different owner has the same effect as a foreign file and needs no root rights.
    EXPECT_EQ(Check(m_dir, "module", ::geteuid() + 1), FileRefusal::WrongOwner);
}

TEST_F(PrivateFile, FileOrDirectoryReallyOwnedByAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing owners needs root; the owner test above covers the check";
    ASSERT_EQ(::chown((m_dir + "/module").c_str(), 65534, 65534), 0);
    EXPECT_EQ(Check(m_dir), FileRefusal::WrongOwner);
    // The file goes back to root first, so that the second refusal can only be due to the
    // directory.
    ASSERT_EQ(::chown((m_dir + "/module").c_str(), 0, 0), 0);
    ASSERT_EQ(::chown(m_dir.c_str(), 65534, 65534), 0);
    EXPECT_EQ(Check(m_dir), FileRefusal::WrongOwner);
}

TEST_F(PrivateFile, OnlyRegularFilesAreRead)
{
    MakeDirectory(m_dir + "/sub");
    EXPECT_EQ(Check(m_dir, "sub"), FileRefusal::NotARegularFile);
    // Opening a pipe for reading normally waits for a writer, and there is none. A check that did
    // so would hang here instead of failing.
    ASSERT_EQ(::mkfifo((m_dir + "/pipe").c_str(), 0600), 0);
    EXPECT_EQ(Check(m_dir, "pipe"), FileRefusal::NotARegularFile);  // and does not block
    EXPECT_EQ(ReadRegularFile(m_dir + "/pipe", 100).refusal, FileRefusal::NotARegularFile);
    // The path leads back to the genuine module, yet it is refused: the name must be a plain file
    // name without directories.
    EXPECT_EQ(Check(m_dir, "../private/module"), FileRefusal::NotARegularFile);
    EXPECT_EQ(Check(m_dir + "/module", "x"), FileRefusal::NotADirectory);
}

TEST_F(PrivateFile, SizeLimit)
{
    // The module has three bytes, so a limit of 2 refuses it and a limit of 3 still accepts it:
    // the limit is inclusive.
    EXPECT_EQ(ReadPrivateFile(m_dir, "module", ::geteuid(), 2).refusal, FileRefusal::TooLarge);
    EXPECT_EQ(ReadRegularFile(m_dir + "/module", 2).refusal, FileRefusal::TooLarge);
    EXPECT_TRUE(ReadRegularFile(m_dir + "/module", 3).bytes);
}

}  // namespace
}  // namespace movrel::files
