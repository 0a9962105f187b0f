#include "test_support.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Scratch files of this process stay in a folder of its own, so that tests
    // can check that none is left behind while other test programs run.
    auto scratch = std::make_unique<testsupport::TempDir>();
    setenv("TMPDIR", scratch->path().c_str(), 1);
    setenv("LC_ALL", "C", 1);  // grouping with "," by threes
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // also when listing tests
    QApplication app(argc, argv);
    const int rc = RUN_ALL_TESTS();
    return rc;
}
