// The player's settings: defaults, the corrections made when read, the recent
// lists and what is written at the end.
#include "player/app/player_paths.h"
#include "player/app/player_settings.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace player;
using platform::RegRoot;

namespace {

// Single values live in this key; recent lists and file types sit in sibling keys under the same
// profile root.
constexpr char kSettingsKey[] = "Software\\Vantrel\\Pellary\\Settings";

class PlayerSettingsTest : public ::testing::Test {
protected:
    // "/data/Temp" is the default temp folder Load uses when no TempFolder is stored; compare the
    // stored value read back in a later test.
    PlayerSettings Loaded() {
        PlayerSettings settings;
        settings.Load(profile, "/data/Temp");
        return settings;
    }
    testsupport::IsolatedHome home;
    platform::RegistryProfile profile{"Software\\Vantrel\\Pellary"};
    // The reference binds into the profile, so profile must be declared, and therefore
    // constructed, before it.
    platform::Registry& reg = profile.Store();
};

}  // namespace

TEST_F(PlayerSettingsTest, DefaultsAreWrittenWhole) {
    PlayerSettings settings = Loaded();
    EXPECT_EQ(settings.tempFolder, "/data/Temp");
    // With nothing stored, Load fills in 23 default file types, the first being ".m3u" and the
    // last the ".swf" type.
    EXPECT_EQ(settings.fileTypes.size(), 23u);
    EXPECT_EQ(settings.fileTypes.front().extension, ".m3u");
    EXPECT_EQ(settings.fileTypes.back().progId, "Vantrel.Pellary.swf");
    ASSERT_TRUE(settings.Save(profile));
    const std::pair<const char*, uint32_t> expected[] = {
        {"Layout", 2}, {"ViewStyle", 1}, {"DisableScreenSaver", 1}, {"MaxRecentFiles", 10},
        {"LoadLastPlaylist", 1}, {"AllowDuplicates", 1}, {"Thumbnail.Time", 1000}, {"Thumbnail.cx", 160},
        {"Thumbnail.cy", 90}, {"Zoom", 100}, {"Volume", 100}, {"Mute", 0}, {"AutoCheckUpdate.Every", 7},
        {"ShowControlBarsInFullScreenMode", 0}, {"FolderDialog.FilterIndex", 0}, {"SingleWindow", 1},
        {"ResumePlayback", 1}, {"HardwareDecoding", 1}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(reg.GetDword(RegRoot::CurrentUser, kSettingsKey, name), value) << name;
    EXPECT_EQ(reg.EnumValues(RegRoot::CurrentUser, kSettingsKey).size(), 35u);  // the table and "ExampleUrl"
    EXPECT_EQ(reg.GetString(RegRoot::CurrentUser, kSettingsKey, "TempFolder"), "/data/Temp");
    // An empty string is still written for the last folder rather than being left out.
    EXPECT_EQ(reg.GetString(RegRoot::CurrentUser, kSettingsKey, "FolderDialog.LastFolder"), "");
    // Each file type is saved in its own key named after the extension, with Name and Icon values.
    EXPECT_EQ(reg.GetString(RegRoot::CurrentUser, "Software\\Vantrel\\Pellary\\FileTypes\\.mp3", "Name"), "MP3 Audio");
    EXPECT_EQ(reg.GetDword(RegRoot::CurrentUser, "Software\\Vantrel\\Pellary\\FileTypes\\.mp3", "Icon"), 4u);
}

TEST_F(PlayerSettingsTest, OutOfRangeValuesAreCorrectedWhenRead) {
    struct Case {
        int32_t maxFiles, maxPlaylists, cx, cy;
        int32_t wantFiles, wantPlaylists, wantCx, wantCy;
    };
    // The recent counts are clamped to 0..30 (45 to 30, -3 to 0). The thumbnail size is kept only
    // when cx is in 40..400 and cy is in 30..300; if either is outside, both fall back to 160x90,
    // so 500x90, 39x30, 400x301 and 200x29 all become 160x90.
    const Case cases[] = {
        {45, 31, 500, 90, 30, 30, 160, 90},  {-3, 0, 40, 30, 0, 0, 40, 30},   {30, 29, 400, 300, 30, 29, 400, 300},
        {10, 10, 39, 30, 10, 10, 160, 90},   {10, 10, 400, 301, 10, 10, 160, 90}, {10, 10, 200, 29, 10, 10, 160, 90},
    };
    for (const Case& c : cases) {
        // A negative count is stored as its DWORD bit pattern; the expected 0 rather than 30 shows
        // Load reads it back as the signed -3.
        reg.SetDword(RegRoot::CurrentUser, kSettingsKey, "MaxRecentFiles", static_cast<uint32_t>(c.maxFiles));
        reg.SetDword(RegRoot::CurrentUser, kSettingsKey, "MaxRecentPlaylists", static_cast<uint32_t>(c.maxPlaylists));
        reg.SetDword(RegRoot::CurrentUser, kSettingsKey, "Thumbnail.cx", static_cast<uint32_t>(c.cx));
        reg.SetDword(RegRoot::CurrentUser, kSettingsKey, "Thumbnail.cy", static_cast<uint32_t>(c.cy));
        const PlayerSettings s = Loaded();
        EXPECT_EQ(s.maxRecentFiles, c.wantFiles) << c.maxFiles;
        // The recent-files list takes its capacity from the corrected setting, not from the raw
        // value.
        EXPECT_EQ(s.recentFiles.MaxCount(), c.wantFiles) << c.maxFiles;
        EXPECT_EQ(s.maxRecentPlaylists, c.wantPlaylists) << c.maxPlaylists;
        EXPECT_EQ(s.thumbnailWidth, c.wantCx) << c.cx << "x" << c.cy;
        EXPECT_EQ(s.thumbnailHeight, c.wantCy) << c.cx << "x" << c.cy;
    }
}

TEST_F(PlayerSettingsTest, RecentListsFollowTheirSettings) {
    const std::string files = "Software\\Vantrel\\Pellary\\Recent\\Files";
    for (int n = 1; n <= 12; ++n) {
        char name[8];
        // Entry names are two digits with a leading zero, "01" to "12", matching the keys Load
        // reads.
        std::snprintf(name, sizeof name, "%02d", n);
        reg.SetString(RegRoot::CurrentUser, files, name, "/v/" + std::to_string(n) + ".mp4");
        reg.SetString(RegRoot::CurrentUser, "Software\\Vantrel\\Pellary\\Recent\\Playlists", name, "/p/" + std::to_string(n) + ".m3u");
    }
    reg.SetDword(RegRoot::CurrentUser, kSettingsKey, "MaxRecentPlaylists", 3);
    PlayerSettings s = Loaded();
    // The default MaxRecentFiles of 10 keeps the first 10 of the 12 stored files; the playlist
    // list keeps the first 3, in stored order.
    EXPECT_EQ(s.recentFiles.Size(), 10);
    EXPECT_EQ(s.recentPlaylists.Entries(), (std::vector<std::string>{"/p/1.m3u", "/p/2.m3u", "/p/3.m3u"}));
    // A path already listed moves to the top, also when it differs in letter case only.
    s.recentPlaylists.Add("/P/3.M3U");
    // The moved entry takes the spelling of the new path, and the others shift down.
    EXPECT_EQ(s.recentPlaylists.Entries(), (std::vector<std::string>{"/P/3.M3U", "/p/1.m3u", "/p/2.m3u"}));

    // With SaveRecentFiles off the list is empty and its section is left without entries.
    reg.SetDword(RegRoot::CurrentUser, kSettingsKey, "SaveRecentFiles", 0);
    s = Loaded();
    EXPECT_EQ(s.recentFiles.Size(), 0);
    // While saving is off, Add leaves the list empty.
    s.recentFiles.Add("/v/new.mp4");
    EXPECT_EQ(s.recentFiles.Size(), 0);
    ASSERT_TRUE(s.Save(profile));
    EXPECT_TRUE(reg.EnumValues(RegRoot::CurrentUser, files).empty());
    EXPECT_EQ(reg.GetDword(RegRoot::CurrentUser, kSettingsKey, "SaveRecentFiles"), 0u);
    // Only the files section is emptied; the playlist entries are still written.
    EXPECT_EQ(reg.EnumValues(RegRoot::CurrentUser, "Software\\Vantrel\\Pellary\\Recent\\Playlists").size(), 3u);
}

TEST_F(PlayerSettingsTest, StoredValuesAndFileTypesAreReadBack) {
    reg.SetString(RegRoot::CurrentUser, kSettingsKey, "TempFolder", "/mine/thumbs");
    reg.SetDword(RegRoot::CurrentUser, kSettingsKey, "AlwaysOnTop", 7);  // a flag is written as 0 or 1
    reg.SetDword(RegRoot::CurrentUser, kSettingsKey, "HardwareDecoding", 0);
    const std::string types = "Software\\Vantrel\\Pellary\\FileTypes";
    reg.SetString(RegRoot::CurrentUser, types + "\\.xyz", "Name", "XYZ Video");
    reg.SetString(RegRoot::CurrentUser, types + "\\.xyz", "Extension", ".xyz");
    reg.SetDword(RegRoot::CurrentUser, types + "\\.xyz", "Icon", 3);
    // A value named after the extension holds the association's previous owner, and Save writes it
    // back unchanged.
    reg.SetString(RegRoot::CurrentUser, types + "\\.xyz", ".xyz", "Other.xyz");  // the previous owner
    // This type has no Icon value, so Load drops it, and Save removes its key.
    reg.SetString(RegRoot::CurrentUser, types + "\\.noicon", "Name", "No Icon");
    reg.SetString(RegRoot::CurrentUser, types + "\\.noicon", "Extension", ".noicon");
    PlayerSettings s = Loaded();
    EXPECT_EQ(s.tempFolder, "/mine/thumbs");
    // Load keeps the raw 7 in memory; only Save turns it into 1.
    EXPECT_EQ(s.alwaysOnTop, 7);
    EXPECT_EQ(s.hardwareDecoding, 0);
    // A value that is not stored keeps its default.
    EXPECT_EQ(s.resumePlayback, 1);
    // Stored file types replace the defaults entirely rather than adding to them.
    ASSERT_EQ(s.fileTypes.size(), 1u);
    EXPECT_EQ(s.fileTypes[0].progId, "Vantrel.Pellary.xyz");
    EXPECT_EQ(s.fileTypes[0].icon, 3);
    ASSERT_TRUE(s.Save(profile));
    EXPECT_EQ(reg.GetDword(RegRoot::CurrentUser, kSettingsKey, "AlwaysOnTop"), 1u);
    EXPECT_EQ(reg.GetString(RegRoot::CurrentUser, types + "\\.xyz", ".xyz"), "Other.xyz");
    EXPECT_FALSE(reg.KeyExists(RegRoot::CurrentUser, types + "\\.noicon"));
}

// This test has no fixture, so it sets up its own isolated home.
TEST(PlayerPaths, TemporaryFilesAreUniqueAndFallBackToTheSystemFolder) {
    testsupport::IsolatedHome home;
    testsupport::TempDir dir;
    const std::string data = GetDataFolder();
    EXPECT_EQ(data, (home.path() / "data" / "Vantrel" / "Pellary").string());
    // GetDataFolder creates the folder as well as naming it.
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_EQ(DefaultTempFolder(data), data + "/Temp");

    // Created on demand; a taken name gets " (1)", " (2)", ...
    const std::string temp = dir.file("made/on/demand");
    // The missing folder chain is created, and a free name is used as it is.
    EXPECT_EQ(MakeTempFolderPath(temp, "Clip", ".jpg"), temp + "/Clip.jpg");
    testsupport::WriteFile(temp + "/Clip.jpg", "x");
    testsupport::WriteFile(temp + "/Clip (1).jpg", "x");
    // Numbering skips every name already taken: with "Clip.jpg" and "Clip (1).jpg" present the
    // result is "Clip (2).jpg".
    EXPECT_EQ(MakeTempFolderPath(temp, "Clip", ".jpg"), temp + "/Clip (2).jpg");

    // A folder that cannot be created: a unique "~PY" file in the system's temporary folder.
    testsupport::WriteFile(dir.file("plain"), "a file, not a folder");
    testsupport::ScopedEnv tmp("TMPDIR", dir.path().c_str());
    // "plain" is a regular file, so "plain/Temp" cannot be created and the fallback is taken.
    const std::string fallback = MakeTempFolderPath(dir.file("plain/Temp"), "Clip", ".jpg");
    EXPECT_EQ(std::filesystem::path(fallback).parent_path(), dir.path());
    // rfind with a start position of 0 returning 0 checks that the file name begins with "~PY".
    EXPECT_EQ(std::filesystem::path(fallback).filename().string().rfind("~PY", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(fallback));
}
