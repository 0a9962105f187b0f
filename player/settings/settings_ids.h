// Dialog and control numbers of the settings sheet's pages.
#pragma once

namespace player {

// "History" (dialog 107)
constexpr int kHistoryPageId = 107;
constexpr int kIdSaveRecentFiles = 1038;
constexpr int kIdMaxRecentFiles = 1040;
constexpr int kIdClearRecentFiles = 1039;
constexpr int kIdSaveRecentPlaylists = 1042;
constexpr int kIdMaxRecentPlaylists = 1045;
constexpr int kIdClearRecentPlaylists = 1046;

// "File Associations" (dialog 108)
constexpr int kAssociationsPageId = 108;
constexpr int kIdTypeList = 1033;
constexpr int kIdAddType = 1012;
constexpr int kIdDeleteType = 1013;

// "General" (dialog 109)
constexpr int kGeneralPageId = 109;
constexpr int kIdLoadLastPlaylist = 1037;
constexpr int kIdAllowDuplicates = 1026;
constexpr int kIdShowBarsInFullScreen = 1034;
constexpr int kIdAutoCheckUpdate = 1000;
constexpr int kIdThumbnailWidth = 1028;
constexpr int kIdThumbnailHeight = 1032;
constexpr int kIdFileManagerItem = 1024;
constexpr int kIdSingleWindow = 1060;

// Playback: "History" and "General"
constexpr int kIdResumePlayback = 1201;
constexpr int kIdClearPositions = 1202;
constexpr int kIdHardwareDecoding = 1203;
constexpr int kIdVideoMessages = 1204;

// "File Type" (dialog 113)
constexpr int kFileTypeDialogId = 113;
constexpr int kIdTypeExtension = 1016;
constexpr int kIdTypeName = 1018;
constexpr int kIdTypeIcon = 1020;

}  // namespace player
