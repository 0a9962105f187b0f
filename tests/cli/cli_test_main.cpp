/*
 * Runs the CLI tests under the C locale, with a QCoreApplication alive for Qt code.
 */
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("LC_ALL", "C", 1);  // grouping with "," by threes
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
