// The dialogs' benchmarks run with one QApplication on the offscreen
// platform (unless the caller chose another) and in the en_US locale, so
// that sorted lists use a real collation whatever the machine's locale.
#include <QApplication>
#include <QLocale>
#include <benchmark/benchmark.h>

#include "platform/locale/UserLocale.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    movrel::platform::ScopedUserLocale userLocale("en_US");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
