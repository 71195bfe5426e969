// Test entry point for suites that create widgets, fonts or pixmaps: one
// QApplication for the whole run, on the offscreen platform unless the
// caller chose another (QT_QPA_PLATFORM=xcb to watch a test in a window).
#include "platform/ui/PrivateRuntimeDirectory.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    movrel::ui::PrivateRuntimeDirectory runtime;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
