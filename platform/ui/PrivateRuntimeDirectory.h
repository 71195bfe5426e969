// Qt keeps per-user runtime files in $XDG_RUNTIME_DIR. Where the session
// sets none (as root, in CI, over ssh), Qt falls back to a directory of its
// own and says so on standard error each run, which reads like a failure.
// A program makes one of these before its QApplication: when the variable
// is unset or empty, it points it at a new directory that only this user
// can enter (mode 0700), removed again with its contents when the object
// goes, or when the process is ended by Ctrl+C, SIGTERM or SIGHUP while it
// lives. A variable that is set is left as it is.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <memory>

namespace movrel::ui {

namespace runtime_directory_detail {

inline constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The directory to remove when a signal ends the process; empty when none.
// Written before the handlers are installed and cleared after they are
// restored, so that a handler never sees it half written.
inline char pathOnSignal[4096] = {};
inline struct sigaction previousActions[std::size(kEndingSignals)] = {};

// Only calls that are safe in a signal handler: the directory holds at most
// the few files Qt leaves in it, none of them a directory.
inline void RemoveFlatDirectory(const char* path)
{
    const int directory = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (directory >= 0) {
        char buffer[4096];
        ssize_t size = 0;
        while ((size = ::getdents64(directory, buffer, sizeof buffer)) > 0) {
            for (ssize_t offset = 0; offset < size;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    ::unlinkat(directory, entry->d_name, 0);
                offset += entry->d_reclen;
            }
        }
        ::close(directory);
    }
    ::rmdir(path);
}

// Removes the directory, then lets the signal end the process as it would
// have without us (so that the parent sees the signal, not an exit code).
inline void EndOnSignal(int signal)
{
    if (pathOnSignal[0] != '\0')
        RemoveFlatDirectory(pathOnSignal);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

}  // namespace runtime_directory_detail

class PrivateRuntimeDirectory {
public:
    PrivateRuntimeDirectory()
    {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            return;
        auto directory = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/runtime-XXXXXX"));
        if (!directory->isValid())
            return;  // Qt's own fallback, with its message
        const QByteArray path = QFile::encodeName(directory->path());
        qputenv("XDG_RUNTIME_DIR", path);
        m_directory = std::move(directory);
        RemoveOnSignals(path);
    }
    ~PrivateRuntimeDirectory()
    {
        if (!m_directory)
            return;
        qunsetenv("XDG_RUNTIME_DIR");
        if (m_handlersInstalled) {
            using namespace runtime_directory_detail;
            for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
                ::sigaction(kEndingSignals[i], &previousActions[i], nullptr);
            pathOnSignal[0] = '\0';
        }
    }
    PrivateRuntimeDirectory(const PrivateRuntimeDirectory&) = delete;
    PrivateRuntimeDirectory& operator=(const PrivateRuntimeDirectory&) = delete;

    // The directory made, or empty when the variable was set already.
    QString Path() const { return m_directory ? m_directory->path() : QString(); }

private:
    // Only the first of several living objects takes the signals, and only
    // where nobody else has: a program's own handler stays its own.
    void RemoveOnSignals(const QByteArray& path)
    {
        using namespace runtime_directory_detail;
        if (pathOnSignal[0] != '\0' || static_cast<std::size_t>(path.size()) >= sizeof pathOnSignal)
            return;
        for (int signal : kEndingSignals) {
            struct sigaction current {};
            ::sigaction(signal, nullptr, &current);
            if (current.sa_handler != SIG_DFL)
                return;
        }
        std::memcpy(pathOnSignal, path.constData(), static_cast<std::size_t>(path.size()) + 1);
        struct sigaction action {};
        action.sa_handler = &EndOnSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
            ::sigaction(kEndingSignals[i], &action, &previousActions[i]);
        m_handlersInstalled = true;
    }

    std::unique_ptr<QTemporaryDir> m_directory;
    bool m_handlersInstalled = false;
};

}  // namespace movrel::ui
