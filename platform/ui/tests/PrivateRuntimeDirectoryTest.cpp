/*
 * Checks the object that supplies a private runtime directory when XDG_RUNTIME_DIR is unset. Its
 * lifetime bounds both the directory and the variable, and a variable already set is respected.
 * The tests change the environment of their own process, so each sets or clears the variable
 * before making the object. The signal test uses a child process, since the signal has to end it.
 */
#include "platform/ui/PrivateRuntimeDirectory.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace movrel::ui {
namespace {

TEST(PrivateRuntimeDirectory, IsMadeWhenUnsetAndRemovedWithTheObject)
{
    ::unsetenv("XDG_RUNTIME_DIR");
    QString path;
    {
        const PrivateRuntimeDirectory runtime;
        path = runtime.Path();
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), path);
        // Neither the group nor others may read the directory.
        EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"));
}

TEST(PrivateRuntimeDirectory, ASetVariableIsLeftAlone)
{
    ::setenv("XDG_RUNTIME_DIR", "/run/somebody", 1);
    {
        const PrivateRuntimeDirectory runtime;
        // An empty path tells that the object made nothing and so has nothing to remove.
        EXPECT_TRUE(runtime.Path().isEmpty());
    }
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/run/somebody"));
    ::unsetenv("XDG_RUNTIME_DIR");
}

// A child makes the directory (with a file in it, as Qt may leave one),
// tells its path and waits to be ended by the signal.
TEST(PrivateRuntimeDirectory, IsRemovedWhenASignalEndsTheProcess)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            ::unsetenv("XDG_RUNTIME_DIR");
            const PrivateRuntimeDirectory runtime;
            QFile leftOver(runtime.Path() + QStringLiteral("/qt-lock"));
            (void)leftOver.open(QIODevice::WriteOnly);
            const QByteArray path = QFile::encodeName(runtime.Path()) + '\n';
            // The newline marks the path as complete. On a failed write the child leaves by _exit,
            // which skips the destructors and the test framework's exit work inherited from the
            // parent.
            if (::write(pipeEnds[1], path.constData(), static_cast<size_t>(path.size())) != path.size())
                ::_exit(10);
            // The child must not leave this loop, or it would run on through the parent's
            // remaining tests.
            for (;;)
                ::pause();
        }
        ::close(pipeEnds[1]);
        std::string path;
        char c = 0;
        // The read also ends when the child dies early, because the parent has closed its own
        // writing end; the path is then empty and the next check fails instead of the test
        // hanging.
        while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
            path += c;
        ::close(pipeEnds[0]);
        ASSERT_FALSE(path.empty()) << "signal " << signal;
        // Seen before the signal is sent, so that its absence afterwards proves a removal.
        ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(path)));
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must die of the signal itself, not exit normally after cleaning up, so that
        // whoever waits for it sees the true cause.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal;
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path))) << path << " after signal " << signal;
    }
}

}  // namespace
}  // namespace movrel::ui
