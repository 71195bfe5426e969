// Qt keeps per-user runtime files in $XDG_RUNTIME_DIR. Where the session
// sets none (as root, in CI, over ssh), Qt falls back to a directory of its
// own and says so on standard error each run, which reads like a failure.
// A program makes one of these before its QApplication: when the variable
// is unset or empty, it points it at a new directory that only this user
// can enter (mode 0700), removed again with its contents when the object
// goes. A variable that is set is left as it is.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>

namespace movrel::ui {

class PrivateRuntimeDirectory {
public:
    PrivateRuntimeDirectory()
    {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            return;
        auto directory = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/runtime-XXXXXX"));
        if (!directory->isValid())
            return;  // Qt's own fallback, with its message
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(directory->path()));
        m_directory = std::move(directory);
    }
    ~PrivateRuntimeDirectory()
    {
        if (m_directory)
            qunsetenv("XDG_RUNTIME_DIR");
    }
    PrivateRuntimeDirectory(const PrivateRuntimeDirectory&) = delete;
    PrivateRuntimeDirectory& operator=(const PrivateRuntimeDirectory&) = delete;

    // The directory made, or empty when the variable was set already.
    QString Path() const { return m_directory ? m_directory->path() : QString(); }

private:
    std::unique_ptr<QTemporaryDir> m_directory;
};

}  // namespace movrel::ui
