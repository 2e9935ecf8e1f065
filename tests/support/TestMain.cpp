// Runs the GoogleTest cases of one test program of the Core libraries inside
// a QCoreApplication: event loops, timers and processes, and no display.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
