// The converter's settings, read from the registry once at start and written
// once at the end (HKCU\Software\Vantrel\Corvina, section "Settings").
#pragma once

#include "common/app/recent_list.h"
#include "platform/registry_profile.h"

#include <cstdint>
#include <string>

namespace converter {

constexpr char kSettingsSection[] = "Settings";
constexpr char kRecentFoldersSection[] = "Recent\\Folders";
constexpr char kRecentFiltersSection[] = "Recent\\Filters";
constexpr int kRecentListSize = 20;

// Overwrite modes.
constexpr int32_t kOverwriteAsk = 0;
constexpr int32_t kOverwriteAlways = 2;
constexpr int32_t kOverwriteRename = 4;

struct ConverterSettings {
    int32_t overwriteMode = kOverwriteAsk;  // "Overwrite"
    int32_t autoStart = 0;                  // "AutoStart"
    int32_t autoClose = 0;                  // "AutoClose"
    int32_t autoPlay = 0;                   // "AutoPlay"
    int32_t autoOpen = 0;                   // "AutoOpen"
    int32_t autoShutdown = 0;               // "AutoShutdown"
    int32_t alwaysOnTop = 0;                // "AlwaysOnTop"
    int32_t sameAsInput = 0;                // "SameAsInput"
    int32_t autoAddToiTunes = 0;            // "AutoAddToiTunes"
    int32_t formatIndex = 1;                // "MediaCodec"
    int32_t presetIndex = 0;                // "MediaFormat"
    app::RecentList recentFilters{app::RecentList::Comparison::Exact};  // section "Recent\\Filters"
    int32_t addFilesFilterIndex = 0;        // "FolderDialog.FilterIndex"
    std::string lastFolder;                 // "FolderDialog.LastFolder"
    int32_t scanSubfolders = 0;             // "FolderDialog.ScanSubfolders"
    std::string defaultFilter;              // "FolderDialog.DefaultFilter"
    app::RecentList recentFolders{app::RecentList::Comparison::Path};   // section "Recent\\Folders"
    int32_t checkForUpdates = 1;            // "AutoCheckUpdate"
    int32_t updateInterval = 7;             // "AutoCheckUpdate.Every", days
    int32_t thumbnailTime = 1000;           // "Thumbnail.Time"
    int32_t thumbnailWidth = 160;           // "Thumbnail.cx"
    int32_t thumbnailHeight = 90;           // "Thumbnail.cy"
    int32_t simultaneousConversions = 0;    // "SimultaneousConversions", 0 for Auto
    // What of the source a conversion keeps, besides one video and one audio stream.
    int32_t keepMetadata = 1;               // "KeepMetadata": tags, cover art and chapters
    int32_t keepAllTracks = 1;              // "KeepAllTracks": every audio and subtitle track
    int32_t removePrivateTags = 0;          // "RemovePrivateTags": location and device tags

    // Reads every value with its current one as default, corrects the thumbnail
    // size, sets up both recent lists and reads them. Never fails.
    void Load(const platform::RegistryProfile& profile);
    // Writes every value (flags as 0 or 1), then the recent folders, then the
    // recent filters, as one save of the hive. False when it could not be written.
    bool Save(platform::RegistryProfile& profile) const;

    // A width outside 40..400 or a height outside 30..300 resets both to 160 by 90.
    void CheckThumbnailSize();
};

}  // namespace converter
