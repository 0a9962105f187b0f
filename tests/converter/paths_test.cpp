/*
 * Checks the converter's folder and file-name helpers against an isolated home and registry. The
 * first test covers the application folder: it comes from the "AppFolder" value with the program's
 * own folder as fallback. It also covers the player path beside it, and the data and default
 * output folders, which must exist once asked for. The second test covers temporary file names and
 * numbered unique names.
 */
#include "converter/app/converter_paths.h"
#include "platform/registry.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(ConverterPaths, AppFolderPlayerAndDataFolder) {
    // The expected data and Videos folders below are built under home.path(), so the helpers must
    // follow this isolated home.
    testsupport::IsolatedHome home;
    // The test binary's own folder, resolved through the /proc link, is what the program-folder
    // fallback must equal.
    const std::string programFolder = fs::canonical("/proc/self/exe").parent_path().string();
    // "AppFolder" absent: the running program's folder, and the player beside it.
    EXPECT_EQ(converter::GetAppFolder(), programFolder);
    EXPECT_EQ(converter::GetPlayerPath(), programFolder + "/Pellary");

    platform::Registry reg;
    ASSERT_EQ(reg.SetString(platform::RegRoot::CurrentUser, "Software\\Vantrel\\Corvina", "AppFolder", ""),
              platform::RegStatus::Ok);
    EXPECT_EQ(converter::GetAppFolder(), programFolder);  // empty counts as absent
    ASSERT_EQ(reg.SetString(platform::RegRoot::CurrentUser, "Software\\Vantrel\\Corvina", "AppFolder", "/opt/vantrel"),
              platform::RegStatus::Ok);
    EXPECT_EQ(converter::GetAppFolder(), "/opt/vantrel");
    EXPECT_EQ(converter::GetPlayerPath(), "/opt/vantrel/Pellary");
    // A value in a section is not the key's own value.
    ASSERT_EQ(reg.SetString(platform::RegRoot::CurrentUser, "Software\\Vantrel\\Corvina\\Settings", "AppFolder", "/x"),
              platform::RegStatus::Ok);
    EXPECT_EQ(converter::GetAppFolder(), "/opt/vantrel");

    const std::string data = (home.path() / "data" / "Vantrel" / "Corvina").string();
    EXPECT_EQ(converter::GetDataFolder(), data);
    // Asking for the data folder creates it; the default output folder below is also checked to
    // exist after the call.
    EXPECT_TRUE(fs::is_directory(data));

    const std::string videos = (home.path() / "home" / "Videos").string();
    EXPECT_EQ(converter::GetDefaultOutputFolder(), videos);
    EXPECT_TRUE(fs::is_directory(videos));
}

TEST(ConverterPaths, TempFilesAndUniqueNames) {
    const std::string temp = converter::MakeTempFileName();
    ASSERT_FALSE(temp.empty());
    // rfind with position 0 tests for the "~CR" prefix. The file must already exist, so the call
    // both picks the name and creates it.
    EXPECT_EQ(fs::path(temp).filename().string().rfind("~CR", 0), 0u);
    EXPECT_TRUE(fs::exists(temp));
    fs::remove(temp);

    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("clip.mp4"), "");
    testsupport::WriteFile(dir.file("clip (1).mp4"), "");
    // With "clip" and "clip (1)" taken, the next free number is 2. MakeUniqueName returns the bare
    // name without extension, and MakeUniquePath returns the joined full path.
    EXPECT_EQ(converter::MakeUniqueName(dir.path().string(), "clip", ".mp4"), "clip (2)");
    EXPECT_EQ(converter::MakeUniquePath(dir.path().string(), "clip", ".mp4"), dir.file("clip (2).mp4"));
}
