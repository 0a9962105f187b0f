/*
 * Tests that TempFileGuard deletes its path when it goes out of scope, unless Release was called
 * or false was passed to it. A guard with no path, or with a path that does not exist, does no
 * harm. For a folder that still has contents, the guard gives up at once and leaves the folder in
 * place.
 */
#include "common/tools/temp_file_guard.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

TEST(TempFileGuard, DeletesUnlessReleased) {
    testsupport::TempDir dir;
    const std::string a = dir.file("a.converting"), b = dir.file("b.xml");
    testsupport::WriteFile(a, "x");
    testsupport::WriteFile(b, "y");
    {
        tools::TempFileGuard guardA(a);
        tools::TempFileGuard guardB(b);
        guardB.Release();
        tools::TempFileGuard none;                          // no path
        tools::TempFileGuard gone(dir.file("never made"));  // nothing to delete
        // Passing false keeps the file; b.xml survives both this guard and the released one.
        tools::TempFileGuard kept(dir.file("b.xml"), false);
    }
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
}

TEST(TempFileGuard, GivesUpAtOnceOnWhatWaitingCannotFix) {
    testsupport::TempDir dir;
    const std::string folder = dir.file("busy");
    fs::create_directories(folder + "/inside");
    const auto start = std::chrono::steady_clock::now();
    { tools::TempFileGuard guard(folder); }
    // The guard must not keep retrying a folder that still has contents, so it finishes within a
    // second and the folder is left.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(fs::exists(folder));
}
