/*
 * Reads and writes the player's settings through one table of names and integer fields, so Load
 * and Save visit the same values in the same order; the strings, file types and both recent lists
 * are handled beside it. Load corrects out-of-range values after reading them, and Save writes
 * everything inside one batch whose commit gives its result.
 */
#include "player/app/player_settings.h"

#include <algorithm>

namespace player {

namespace {

// Any nonzero value becomes 1, so 5 and -1 are both written as 1.
int32_t Flag(int32_t value) { return value != 0 ? 1 : 0; }

// The values of section "Settings" that are integers, in the order they are written.
template <typename Settings, typename F>
void ForEachInt(Settings& s, F&& f) {
    // The template takes Settings so that one list serves both Load, which passes a non-const
    // object and assigns the fields, and Save, which passes a const one and only reads them.
    f("Layout", s.layout);
    f("ViewStyle", s.viewStyle);
    f("AlwaysOnTop", s.alwaysOnTop);
    f("Transparent", s.transparent);
    f("Repeat", s.repeat);
    f("AutoClose", s.autoClose);
    f("AutoShutdown", s.autoShutdown);
    f("DisableScreenSaver", s.disableScreenSaver);
    f("ShowControlBarsInFullScreenMode", s.showControlBarsInFullScreen);
    f("SaveRecentFiles", s.saveRecentFiles);
    f("MaxRecentFiles", s.maxRecentFiles);
    f("SaveRecentPlaylists", s.saveRecentPlaylists);
    f("MaxRecentPlaylists", s.maxRecentPlaylists);
    f("LoadLastPlaylist", s.loadLastPlaylist);
    f("AllowDuplicates", s.allowDuplicates);
    f("ShowDuration", s.showDuration);
    f("ShowTitle", s.showTitle);
    f("ShowIcon", s.showIcon);
    f("Thumbnail.Time", s.thumbnailTime);
    f("Thumbnail.cx", s.thumbnailWidth);
    f("Thumbnail.cy", s.thumbnailHeight);
    f("Zoom", s.zoom);
    f("Volume", s.volume);
    f("Mute", s.mute);
    f("FolderDialog.FilterIndex", s.filterIndex);
    f("FolderDialog.ScanSubfolders", s.scanSubfolders);
    f("AutoCheckUpdate", s.autoCheckUpdate);
    f("AutoCheckUpdate.Every", s.autoCheckUpdateEvery);
    f("SingleWindow", s.singleWindow);
    // Playback.
    f("ResumePlayback", s.resumePlayback);
    f("HardwareDecoding", s.hardwareDecoding);
    f("ShowMessagesOnVideo", s.videoMessages);
}

// Values written as 0 or 1.
bool IsFlag(const std::string& name) {
    // Only the names listed here go through Flag on save; values such as Layout, Repeat, Zoom and
    // the counts are written as they are.
    static const char* const kFlags[] = {"AlwaysOnTop",      "Transparent",   "AutoClose",
                                         "AutoShutdown",     "DisableScreenSaver",
                                         "ShowControlBarsInFullScreenMode", "SaveRecentFiles",
                                         "SaveRecentPlaylists", "LoadLastPlaylist", "AllowDuplicates",
                                         "ShowDuration",     "ShowTitle",     "ShowIcon",
                                         "Mute",             "FolderDialog.ScanSubfolders", "AutoCheckUpdate",
                                         "SingleWindow", "ResumePlayback", "HardwareDecoding",
                                         "ShowMessagesOnVideo"};
    return std::find(std::begin(kFlags), std::end(kFlags), name) != std::end(kFlags);
}

}  // namespace

void PlayerSettings::CheckThumbnailSize() {
    // Both sides are reset together: 160 by 20 has a height below 30, so the size becomes 160 by
    // 90, not just the height.
    if (thumbnailWidth < 40 || thumbnailWidth > 400 || thumbnailHeight < 30 || thumbnailHeight > 300) {
        thumbnailWidth = 160;
        thumbnailHeight = 90;
    }
}

void PlayerSettings::Load(const platform::RegistryProfile& profile, const std::string& defaultTempFolder) {
    const std::string s = kSettingsSection;
    // Each field's current value is the default passed to GetInt, so a value missing from the
    // profile leaves the field as it already was.
    ForEachInt(*this, [&](const char* name, int32_t& field) { field = profile.GetInt(s, name, field); });
    lastFolder = profile.GetString(s, "FolderDialog.LastFolder", lastFolder);
    tempFolder = profile.GetString(s, "TempFolder", tempFolder);
    exampleUrl = profile.GetString(s, "ExampleUrl", exampleUrl);
    // Clamped after reading, so a stored 45 becomes 30 and -3 becomes 0.
    maxRecentFiles = std::clamp(maxRecentFiles, 0, kMaxRecentCount);
    maxRecentPlaylists = std::clamp(maxRecentPlaylists, 0, kMaxRecentCount);
    CheckThumbnailSize();
    fileTypes = LoadFileTypes(profile);

    // With saving turned off the list is configured with a maximum of 0, and the check below then
    // skips reading it.
    recentFiles.Configure(kRecentFilesSection, saveRecentFiles ? maxRecentFiles : 0);
    recentFiles.showFullPath = true;
    recentPlaylists.Configure(kRecentPlaylistsSection, saveRecentPlaylists ? maxRecentPlaylists : 0);
    recentPlaylists.showFullPath = true;
    if (recentFiles.MaxCount() > 0)
        recentFiles.Load(profile);
    if (recentPlaylists.MaxCount() > 0)
        recentPlaylists.Load(profile);
    // Filled in after reading, so a stored empty TempFolder also gets the default, which Save then
    // writes back.
    if (tempFolder.empty())
        tempFolder = defaultTempFolder;
}

bool PlayerSettings::Save(platform::RegistryProfile& profile) const {
    const std::string s = kSettingsSection;
    // Every write up to CommitBatch belongs to one batch, and the commit's result is what Save
    // returns.
    profile.BeginBatch();
    ForEachInt(*this, [&](const char* name, const int32_t& value) {
        profile.WriteInt(s, name, IsFlag(name) ? Flag(value) : value);
    });
    profile.WriteString(s, "FolderDialog.LastFolder", lastFolder);
    profile.WriteString(s, "TempFolder", tempFolder);
    profile.WriteString(s, "ExampleUrl", exampleUrl);
    SaveFileTypes(profile, fileTypes);
    recentFiles.Save(profile);
    recentPlaylists.Save(profile);
    return profile.CommitBatch();
}

}  // namespace player
