// The player's settings, read from the registry once at start and written once
// at the end (HKCU\Software\Vantrel\Pellary, section "Settings"), with the
// associable file types and the two recent lists.
#pragma once

#include "common/app/recent_list.h"
#include "player/app/file_type.h"
#include "platform/registry_profile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace player {

constexpr char kSettingsSection[] = "Settings";
constexpr char kRecentFilesSection[] = "Recent\\Files";
constexpr char kRecentPlaylistsSection[] = "Recent\\Playlists";
constexpr int32_t kMaxRecentCount = 30;
constexpr char kDefaultExampleUrl[] = "https://media.vantrel.example/samples/example.mp4";

struct PlayerSettings {
    int32_t layout = 2;                        // "Layout": 2 one view at a time, 1 side by side
    int32_t viewStyle = 1;                     // "ViewStyle": 1 grid, 2 list
    int32_t alwaysOnTop = 0;                   // "AlwaysOnTop"
    int32_t transparent = 0;                   // "Transparent"
    int32_t repeat = 0;                        // "Repeat": 0 off, 1 current entry, 2 all
    int32_t autoClose = 0;                     // "AutoClose"
    int32_t autoShutdown = 0;                  // "AutoShutdown"
    int32_t disableScreenSaver = 1;            // "DisableScreenSaver"
    int32_t showControlBarsInFullScreen = 0;   // "ShowControlBarsInFullScreenMode"
    int32_t saveRecentFiles = 1;               // "SaveRecentFiles"
    int32_t maxRecentFiles = 10;               // "MaxRecentFiles", 0..30
    int32_t saveRecentPlaylists = 1;           // "SaveRecentPlaylists"
    int32_t maxRecentPlaylists = 10;           // "MaxRecentPlaylists", 0..30
    int32_t loadLastPlaylist = 1;              // "LoadLastPlaylist"
    int32_t allowDuplicates = 1;               // "AllowDuplicates"
    int32_t showDuration = 1;                  // "ShowDuration"
    int32_t showTitle = 1;                     // "ShowTitle"
    int32_t showIcon = 0;                      // "ShowIcon"
    int32_t thumbnailTime = 1000;              // "Thumbnail.Time", milliseconds
    int32_t thumbnailWidth = 160;              // "Thumbnail.cx"
    int32_t thumbnailHeight = 90;              // "Thumbnail.cy"
    int32_t zoom = 100;                        // "Zoom": 0 fit, 50, 100, 200
    int32_t volume = 100;                      // "Volume": 0..100
    int32_t mute = 0;                          // "Mute"
    int32_t filterIndex = 0;                   // "FolderDialog.FilterIndex"
    std::string lastFolder;                    // "FolderDialog.LastFolder"
    int32_t scanSubfolders = 0;                // "FolderDialog.ScanSubfolders"
    int32_t autoCheckUpdate = 1;               // "AutoCheckUpdate"
    int32_t autoCheckUpdateEvery = 7;          // "AutoCheckUpdate.Every", days
    std::string tempFolder;                    // "TempFolder"; the default when empty
    std::string exampleUrl = kDefaultExampleUrl;  // "ExampleUrl": the example of "Open URL" and "Add URLs"
    int32_t singleWindow = 1;                  // "SingleWindow": later starts hand their files to the running player
    // Playback.
    int32_t resumePlayback = 1;                // "ResumePlayback": long files start where they were left
    int32_t hardwareDecoding = 1;              // "HardwareDecoding"
    int32_t videoMessages = 1;                 // "ShowMessagesOnVideo": what a key did, shown over the picture

    std::vector<FileType> fileTypes;
    app::RecentList recentFiles{app::RecentList::Comparison::Path};      // "Recent\\Files"
    app::RecentList recentPlaylists{app::RecentList::Comparison::Path};  // "Recent\\Playlists"

    // Reads every value with its default, corrects the counts (0..30) and the
    // thumbnail size, reads the file types, sets up both recent lists and reads
    // them when their maximum is above 0, and puts `defaultTempFolder` in an
    // empty TempFolder. Never fails.
    void Load(const platform::RegistryProfile& profile, const std::string& defaultTempFolder);
    // Writes every value (flags as 0 or 1), the file types and both recent
    // lists as one save of the hive. False when it could not be written.
    bool Save(platform::RegistryProfile& profile) const;

    // A width outside 40..400 or a height outside 30..300 resets both to 160 by 90.
    void CheckThumbnailSize();
};

}  // namespace player
