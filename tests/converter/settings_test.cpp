/*
 * Checks ConverterSettings loading and saving through a registry profile kept in a per-test file.
 * The tests cover the defaults on an empty store, the range check on the thumbnail size, and
 * values of the wrong kind. A save/load round trip fixes the value order, 0/1 flags and
 * recent-list layout.
 */
#include "converter/app/converter_settings.h"
#include "test_support.h"

#include <gtest/gtest.h>

using converter::ConverterSettings;
using platform::RegRoot;

namespace {

// Full key of the "Settings" section the profile writes to, used to read the raw values back.
const char* kKey = "Software\\Vantrel\\Corvina\\Settings";

// Each Store owns a fresh temp folder and registry file, so no case sees another's values; dir is
// declared first, so it exists before profile uses its path.
struct Store {
    testsupport::TempDir dir;
    platform::RegistryProfile profile{"Software\\Vantrel\\Corvina", platform::Registry(dir.file("reg"))};
};

}  // namespace

TEST(ConverterSettings, DefaultsWhenNothingIsStored) {
    Store store;
    ConverterSettings s;
    s.Load(store.profile);
    EXPECT_EQ(s.overwriteMode, 0);
    // Summing is a compact check that every one of these flags and indexes defaults to 0.
    EXPECT_EQ(s.autoStart + s.autoClose + s.autoPlay + s.autoOpen + s.autoShutdown + s.alwaysOnTop + s.sameAsInput +
                  s.autoAddToiTunes + s.scanSubfolders + s.addFilesFilterIndex + s.presetIndex,
              0);
    EXPECT_EQ(s.formatIndex, 1);
    EXPECT_EQ(s.checkForUpdates, 1);
    EXPECT_EQ(s.updateInterval, 7);
    EXPECT_EQ(s.thumbnailTime, 1000);
    EXPECT_EQ(s.thumbnailWidth, 160);
    EXPECT_EQ(s.thumbnailHeight, 90);
    EXPECT_EQ(s.keepMetadata, 1);
    EXPECT_EQ(s.keepAllTracks, 1);
    EXPECT_EQ(s.removePrivateTags, 0);
    EXPECT_EQ(s.lastFolder, "");
    EXPECT_EQ(s.defaultFilter, "");
    EXPECT_EQ(s.recentFolders.MaxCount(), 20);
    EXPECT_EQ(s.recentFolders.Section(), "Recent\\Folders");
    EXPECT_EQ(s.recentFilters.MaxCount(), 20);
    EXPECT_EQ(s.recentFilters.Section(), "Recent\\Filters");
    EXPECT_EQ(s.recentFolders.GetComparison(), app::RecentList::Comparison::Path);
    EXPECT_EQ(s.recentFilters.GetComparison(), app::RecentList::Comparison::Exact);
}

TEST(ConverterSettings, ThumbnailSizeCheck) {
    struct Case {
        int cx, cy, wantCx, wantCy;
    };
    // Accepted sizes run from 40x30 up to 400x300 inclusive. When either side is out of range,
    // both fall back to 160x90: 401x90 and 200x29 both give 160x90. 120x68 lies inside and is kept
    // as stored.
    const Case cases[] = {
        {30, 90, 160, 90},  {401, 90, 160, 90},  {200, 29, 160, 90}, {200, 301, 160, 90},
        {40, 30, 40, 30},   {400, 300, 400, 300}, {120, 68, 120, 68}, {-5, 90, 160, 90},
    };
    for (const Case& c : cases) {
        Store store;
        store.profile.WriteInt("Settings", "Thumbnail.cx", c.cx);
        store.profile.WriteInt("Settings", "Thumbnail.cy", c.cy);
        ConverterSettings s;
        s.Load(store.profile);
        EXPECT_EQ(s.thumbnailWidth, c.wantCx) << c.cx << "x" << c.cy;
        EXPECT_EQ(s.thumbnailHeight, c.wantCy) << c.cx << "x" << c.cy;
    }
}

TEST(ConverterSettings, ValuesOfTheWrongKindReadAsDefaultsAndNothingElseIsChecked) {
    Store store;
    // Values stored with the wrong type read as defaults: a string for MediaCodec gives
    // formatIndex 1, and a number for the last folder gives an empty string.
    store.profile.WriteString("Settings", "MediaCodec", "7");  // a string where a number belongs
    store.profile.WriteInt("Settings", "FolderDialog.LastFolder", 3);
    store.profile.WriteInt("Settings", "AutoCheckUpdate.Every", -3);
    store.profile.WriteInt("Settings", "Overwrite", 3);
    ConverterSettings s;
    s.Load(store.profile);
    EXPECT_EQ(s.formatIndex, 1);
    EXPECT_EQ(s.lastFolder, "");
    // No range check applies here: a negative interval and an overwrite mode of 3 are loaded as
    // stored.
    EXPECT_EQ(s.updateInterval, -3);
    EXPECT_EQ(s.overwriteMode, 3);
}

TEST(ConverterSettings, SaveWritesEveryValueInOrderAndLoadReadsItBack) {
    Store store;
    // A value the settings don't own must survive the save untouched, and it keeps its first place
    // in the value order.
    store.profile.WriteString("Settings", "LastUpdateCheck", "kept");  // not ours to touch
    ConverterSettings s;
    s.Load(store.profile);
    s.overwriteMode = 4;
    s.autoStart = 1;
    // Any nonzero flag is saved as 1, so 5, -1 and 7 all read back as 1.
    s.autoClose = 5;  // flags are written as 0 or 1
    s.autoPlay = 1;
    s.autoOpen = 0;
    s.autoShutdown = -1;
    s.alwaysOnTop = 1;
    s.sameAsInput = 1;
    s.autoAddToiTunes = 1;
    s.formatIndex = 12;
    s.presetIndex = 3;
    s.addFilesFilterIndex = 2;
    s.lastFolder = "/home/u/Videos/in \"x\"";
    s.scanSubfolders = 1;
    s.defaultFilter = "*.flv;*.mp4;*.webm";
    s.checkForUpdates = 0;
    s.updateInterval = 14;
    s.thumbnailTime = 2500;
    s.thumbnailWidth = 200;
    s.thumbnailHeight = 112;
    s.simultaneousConversions = 2;
    s.keepMetadata = 0;
    s.keepAllTracks = 7;  // a flag
    s.removePrivateTags = 1;
    s.recentFolders.Add("/out/b");
    s.recentFolders.Add("/out/a");
    s.recentFilters.Add("*.mkv");
    ASSERT_TRUE(s.Save(store.profile));

    // EnumValues lists values in stored order, which pins the order Save writes in.
    const auto values = store.profile.Store().EnumValues(RegRoot::CurrentUser, kKey);
    std::vector<std::string> names;
    for (const auto& v : values)
        names.push_back(v.name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "LastUpdateCheck", "Overwrite", "AutoStart", "AutoClose", "AutoShutdown", "AutoPlay",
                         "AutoOpen", "AlwaysOnTop", "SameAsInput", "AutoAddToiTunes", "MediaCodec", "MediaFormat",
                         "FolderDialog.FilterIndex", "FolderDialog.LastFolder", "FolderDialog.ScanSubfolders",
                         "FolderDialog.DefaultFilter", "AutoCheckUpdate", "AutoCheckUpdate.Every", "Thumbnail.Time",
                         "Thumbnail.cx", "Thumbnail.cy", "SimultaneousConversions", "KeepMetadata",
                         "KeepAllTracks", "RemovePrivateTags"}));
    const platform::Registry& reg = store.profile.Store();
    EXPECT_EQ(reg.GetDword(RegRoot::CurrentUser, kKey, "AutoClose"), 1u);
    EXPECT_EQ(reg.GetDword(RegRoot::CurrentUser, kKey, "AutoShutdown"), 1u);
    EXPECT_EQ(reg.GetDword(RegRoot::CurrentUser, kKey, "Overwrite"), 4u);
    EXPECT_EQ(reg.GetDword(RegRoot::CurrentUser, kKey, "SimultaneousConversions"), 2u);
    EXPECT_EQ(reg.GetString(RegRoot::CurrentUser, kKey, "FolderDialog.DefaultFilter"), "*.flv;*.mp4;*.webm");
    EXPECT_EQ(reg.GetString(RegRoot::CurrentUser, kKey, "LastUpdateCheck"), "kept");
    // The recent folders come before the recent filters.
    EXPECT_EQ(reg.EnumSubkeys(RegRoot::CurrentUser, "Software\\Vantrel\\Corvina\\Recent"),
              (std::vector<std::string>{"Folders", "Filters"}));
    // Recent lists are numbered from "01" with the latest addition first: "/out/a" was added after
    // "/out/b".
    EXPECT_EQ(reg.GetString(RegRoot::CurrentUser, "Software\\Vantrel\\Corvina\\Recent\\Folders", "01"), "/out/a");
    EXPECT_EQ(reg.GetString(RegRoot::CurrentUser, "Software\\Vantrel\\Corvina\\Recent\\Filters", "01"), "*.mkv");

    ConverterSettings back;
    back.Load(store.profile);
    EXPECT_EQ(back.overwriteMode, 4);
    EXPECT_EQ(back.keepMetadata, 0);
    EXPECT_EQ(back.keepAllTracks, 1);
    EXPECT_EQ(back.removePrivateTags, 1);
    EXPECT_EQ(back.autoClose, 1);
    EXPECT_EQ(back.autoShutdown, 1);
    EXPECT_EQ(back.autoOpen, 0);
    EXPECT_EQ(back.formatIndex, 12);
    EXPECT_EQ(back.presetIndex, 3);
    EXPECT_EQ(back.addFilesFilterIndex, 2);
    EXPECT_EQ(back.lastFolder, s.lastFolder);
    EXPECT_EQ(back.scanSubfolders, 1);
    EXPECT_EQ(back.defaultFilter, s.defaultFilter);
    EXPECT_EQ(back.checkForUpdates, 0);
    EXPECT_EQ(back.updateInterval, 14);
    EXPECT_EQ(back.thumbnailTime, 2500);
    EXPECT_EQ(back.thumbnailWidth, 200);
    EXPECT_EQ(back.thumbnailHeight, 112);
    // Loading restores the recent lists in that same newest-first order.
    EXPECT_EQ(back.recentFolders.Entries(), (std::vector<std::string>{"/out/a", "/out/b"}));
    EXPECT_EQ(back.recentFilters.Entries(), (std::vector<std::string>{"*.mkv"}));
}
