// The quarrin program as users run it, in a registry of the test's own.
#pragma once

#include "platform/registry/tests/TemporaryRegistry.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace movrel::viewer::testing {

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// One registry for the whole test program (MOVREL_REGISTRY points into it),
// so that the component is registered once and nowhere else.
inline const platform::testing::TemporaryRegistry& TestRegistry()
{
    static const platform::testing::TemporaryRegistry registry;
    return registry;
}

// extra holds variables set for this run only.
inline ProgramRun RunQuarrin(const QStringList& arguments, const QProcessEnvironment& extra = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MOVREL_REGISTRY"), QString::fromStdString(TestRegistry().Path()));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    environment.insert(extra);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUARRIN_PROGRAM), arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    ProgramRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

}  // namespace movrel::viewer::testing
