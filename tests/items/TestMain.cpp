// Test entry: a QCoreApplication exists for the whole run, as in the program, so that
// messages delivered with Perform reach their receivers.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
