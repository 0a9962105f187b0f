#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Every variable the build hands to the tests arrives, not only the first.
TEST(TestEnvironment, EveryVariableArrives) {
    for (const char* name : {"QT_QPA_PLATFORM", "VANTREL_BUILD_ROOT", "VANTREL_SOURCE_ROOT"}) {
        const char* value = std::getenv(name);
        EXPECT_TRUE(value && *value) << name << " is not set";
    }
    EXPECT_TRUE(std::filesystem::exists(testsupport::SourceRoot() + "/CMakeLists.txt"));
    EXPECT_TRUE(std::filesystem::exists(testsupport::BuildRoot() + "/CMakeCache.txt"));
}

}  // namespace
