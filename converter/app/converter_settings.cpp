/*
 * Moves the converter's settings between a ConverterSettings and the registry profile. Load reads
 * each value with the field's current value as its default, so a missing value keeps the
 * initializer. Save writes the same names inside one batch, and the commit of that batch gives its
 * result. On/off fields are turned into 0 or 1 only when written, and the thumbnail size is
 * checked only after reading.
 */
#include "converter_settings.h"

namespace converter {

namespace {

// Any nonzero value counts as on: 5 and -1 both become 1.
int32_t Flag(int32_t value) { return value != 0 ? 1 : 0; }

}  // namespace

void ConverterSettings::CheckThumbnailSize() {
    // Both sides are reset together even when only one is out of range: 500 by 90 becomes 160 by
    // 90, and so does 200 by 10.
    if (thumbnailWidth < 40 || thumbnailWidth > 400 || thumbnailHeight < 30 || thumbnailHeight > 300) {
        thumbnailWidth = 160;
        thumbnailHeight = 90;
    }
}

void ConverterSettings::Load(const platform::RegistryProfile& profile) {
    const std::string s = kSettingsSection;
    auto readInt = [&](const char* name, int32_t& field) { field = profile.GetInt(s, name, field); };
    auto readString = [&](const char* name, std::string& field) { field = profile.GetString(s, name, field); };
    readInt("Overwrite", overwriteMode);
    readInt("AutoStart", autoStart);
    readInt("AutoClose", autoClose);
    readInt("AutoPlay", autoPlay);
    readInt("AutoOpen", autoOpen);
    readInt("AutoShutdown", autoShutdown);
    readInt("AlwaysOnTop", alwaysOnTop);
    readInt("SameAsInput", sameAsInput);
    readInt("AutoAddToiTunes", autoAddToiTunes);
    // MediaCodec fills formatIndex and MediaFormat fills presetIndex; the registry names and the
    // field names do not match.
    readInt("MediaCodec", formatIndex);
    readInt("MediaFormat", presetIndex);
    readInt("FolderDialog.FilterIndex", addFilesFilterIndex);
    readString("FolderDialog.LastFolder", lastFolder);
    readInt("FolderDialog.ScanSubfolders", scanSubfolders);
    readString("FolderDialog.DefaultFilter", defaultFilter);
    readInt("AutoCheckUpdate", checkForUpdates);
    readInt("AutoCheckUpdate.Every", updateInterval);
    readInt("Thumbnail.Time", thumbnailTime);
    readInt("Thumbnail.cx", thumbnailWidth);
    readInt("Thumbnail.cy", thumbnailHeight);
    readInt("SimultaneousConversions", simultaneousConversions);
    readInt("KeepMetadata", keepMetadata);
    readInt("KeepAllTracks", keepAllTracks);
    readInt("RemovePrivateTags", removePrivateTags);
    CheckThumbnailSize();
    // Each list is given its section, a size of kRecentListSize and a "%02d" name format before
    // its Load call; only the folder list shows full paths.
    recentFolders.Configure(kRecentFoldersSection, kRecentListSize, "%02d");
    recentFolders.showFullPath = true;
    recentFilters.Configure(kRecentFiltersSection, kRecentListSize, "%02d");
    recentFolders.Load(profile);
    recentFilters.Load(profile);
}

bool ConverterSettings::Save(platform::RegistryProfile& profile) const {
    const std::string s = kSettingsSection;
    // The results of the individual writes are not checked; only the result of CommitBatch is
    // returned.
    profile.BeginBatch();
    profile.WriteInt(s, "Overwrite", overwriteMode);
    // overwriteMode and the index, interval, size, time and count values are written as they are;
    // only the on/off fields go through Flag.
    profile.WriteInt(s, "AutoStart", Flag(autoStart));
    profile.WriteInt(s, "AutoClose", Flag(autoClose));
    profile.WriteInt(s, "AutoShutdown", Flag(autoShutdown));
    profile.WriteInt(s, "AutoPlay", Flag(autoPlay));
    profile.WriteInt(s, "AutoOpen", Flag(autoOpen));
    profile.WriteInt(s, "AlwaysOnTop", Flag(alwaysOnTop));
    profile.WriteInt(s, "SameAsInput", Flag(sameAsInput));
    profile.WriteInt(s, "AutoAddToiTunes", Flag(autoAddToiTunes));
    profile.WriteInt(s, "MediaCodec", formatIndex);
    profile.WriteInt(s, "MediaFormat", presetIndex);
    profile.WriteInt(s, "FolderDialog.FilterIndex", addFilesFilterIndex);
    profile.WriteString(s, "FolderDialog.LastFolder", lastFolder);
    profile.WriteInt(s, "FolderDialog.ScanSubfolders", Flag(scanSubfolders));
    profile.WriteString(s, "FolderDialog.DefaultFilter", defaultFilter);
    profile.WriteInt(s, "AutoCheckUpdate", Flag(checkForUpdates));
    profile.WriteInt(s, "AutoCheckUpdate.Every", updateInterval);
    profile.WriteInt(s, "Thumbnail.Time", thumbnailTime);
    profile.WriteInt(s, "Thumbnail.cx", thumbnailWidth);
    profile.WriteInt(s, "Thumbnail.cy", thumbnailHeight);
    profile.WriteInt(s, "SimultaneousConversions", simultaneousConversions);
    profile.WriteInt(s, "KeepMetadata", Flag(keepMetadata));
    profile.WriteInt(s, "KeepAllTracks", Flag(keepAllTracks));
    profile.WriteInt(s, "RemovePrivateTags", Flag(removePrivateTags));
    recentFolders.Save(profile);
    recentFilters.Save(profile);
    return profile.CommitBatch();
}

}  // namespace converter
