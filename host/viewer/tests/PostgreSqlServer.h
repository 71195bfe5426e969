// A throwaway PostgreSQL server for one test suite: a cluster made by initdb
// in a temporary folder, listening on a Unix socket in that folder only (no
// TCP port), run as "nobody" when the tests run as root, and stopped again.
#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

namespace movrel::viewer::testing {

// Builds, starts and stops a private PostgreSQL cluster by running the server's own tools. The
// constructor finds the installed binaries, hands the folder over if needed, runs initdb and then
// pg_ctl, and stops at the first step that fails. It doesn't throw: callers check Started() and
// read Problem() before they use the URL. The destructor stops the server while the temporary
// folder still exists, as members are destroyed after its body.
class PostgreSqlServer {
public:
    static constexpr char kUser[] = "viewer";

    PostgreSqlServer()
    {
        // Sorted by name so that the last entry is taken below: with folders 15 and 16, the
        // binaries come from 16.
        const QStringList versions =
            QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (versions.isEmpty()) {
            problem_ = QStringLiteral("PostgreSQL is not installed (scripts/install-deps.sh installs it)");
            return;
        }
        bin_ = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(versions.last());
        // The folder changes hands before initdb runs, since initdb then works as nobody and must
        // be able to create the data folder in it.
        if (!folder_.isValid() || !HandOverFolder())
            return;
        // Trust authentication is why Url() carries no password. The C locale keeps sort order
        // independent of the machine's settings.
        if (!Run(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), DataFolder(), QStringLiteral("-U"), QLatin1String(kUser), QStringLiteral("-A"),
                  QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                  QStringLiteral("--no-sync")}))
            return;
        // No TCP at all: the socket in the folder is the only way in.
        const QString options = QStringLiteral("-k %1 -c listen_addresses= -F").arg(folder_.path());
        // With -w, pg_ctl returns once the server accepts connections, so a client can connect as
        // soon as the constructor ends.
        started_ = Run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), DataFolder(), QStringLiteral("-l"),
                                                  folder_.filePath(QStringLiteral("server.log")), QStringLiteral("-o"),
                                                  options, QStringLiteral("-w"), QStringLiteral("start")});
    }

    ~PostgreSqlServer()
    {
        // Fast mode disconnects remaining clients instead of waiting for them, and -w holds the
        // destructor until the server is down.
        if (started_)
            Run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), DataFolder(), QStringLiteral("-m"),
                                           QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
    }

    bool Started() const { return started_; }
    const QString& Problem() const { return problem_; }
    QString SocketFolder() const { return folder_.path(); }
    QString Url(const QString& database = QStringLiteral("postgres")) const
    {
        return QStringLiteral("postgresql:///%1?host=%2&user=%3").arg(database, SocketFolder(), QLatin1String(kUser));
    }

private:
    QString DataFolder() const { return folder_.filePath(QStringLiteral("data")); }

    // The server refuses to run as root: the folder goes to nobody then.
    bool HandOverFolder()
    {
        if (geteuid() != 0)
            return true;
        const passwd* nobody = getpwnam("nobody");
        if (!nobody || chown(folder_.path().toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
            problem_ = QStringLiteral("cannot hand the server's folder to the user nobody");
            return false;
        }
        runAs_ = QStringLiteral("nobody");
        return true;
    }

    bool Run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        // Merged so that readAll() below also returns what the tool wrote to standard error.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The caller's current folder may be closed to nobody; this one is not.
        process.setWorkingDirectory(folder_.path());
        if (runAs_.isEmpty())
            process.start(bin_ + program, arguments);
        else
            process.start(QStringLiteral("runuser"),
                          QStringList{QStringLiteral("-u"), runAs_, QStringLiteral("--"), bin_ + program} + arguments);
        const bool done =
            process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (!done)
            problem_ = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
        return done;
    }

    QTemporaryDir folder_;
    QString bin_;
    QString runAs_;
    QString problem_;
    bool started_ = false;
};

}  // namespace movrel::viewer::testing
