/*
 * Tests ResolveToolLocations. It returns full paths inside the application's Orvane folder when
 * the three tool files are there, and bare tool names when they are not. In the second case the
 * presets folder is left with an empty folder part.
 */
#include "common/tools/tool_locations.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ToolLocations, OrvaneFolderOrBareName) {
    testsupport::TempDir dir;
    const std::string app = dir.path().string();
    std::filesystem::create_directories(dir.path() / "Orvane");

    // The Orvane folder exists but holds no tools yet, so only bare names come back.
    auto loc = tools::ResolveToolLocations(app);
    EXPECT_EQ(loc.proberPath, "Sarvit");
    EXPECT_EQ(loc.encoderPath, "Tulmek");
    EXPECT_EQ(loc.playerToolPath, "Quenby");
    EXPECT_EQ(loc.presetsFolder, "/Presets");  // empty folder part

    for (const char* tool : {"Sarvit", "Tulmek", "Quenby"})
        testsupport::WriteFile((dir.path() / "Orvane" / tool).string(), "");
    loc = tools::ResolveToolLocations(app);
    EXPECT_EQ(loc.proberPath, app + "/Orvane/Sarvit");
    EXPECT_EQ(loc.encoderPath, app + "/Orvane/Tulmek");
    EXPECT_EQ(loc.playerToolPath, app + "/Orvane/Quenby");
    EXPECT_EQ(loc.presetsFolder, app + "/Orvane/Presets");
}
