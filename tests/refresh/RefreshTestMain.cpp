// Test entry: an application object for the whole run, as in the program, so that the refresh
// thread's cycles reach this (the user-interface) thread and widgets can be created.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Also when the test list is asked for outside the test registration's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
