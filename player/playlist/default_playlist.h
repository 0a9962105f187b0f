// The default playlist "Default.play" in the per-user data folder, which
// carries the playlist from one run to the next, and the thumbnails that go
// with it in the temporary folder.
#pragma once

#include "player/playlist/playlist_document.h"

#include <set>
#include <string>

namespace playlist {

constexpr char kDefaultPlaylistName[] = "Default.play";

std::string DefaultPlaylistPath(const std::string& dataFolder);

// Start without file arguments: the default playlist `playlistPath` (of
// this window's PlaylistSlot) is loaded when
// `loadLastPlaylist` is on (nothing plays, nothing joins the recent list).
// Returns the number of entries loaded.
int OpenDefaultPlaylist(PlaylistDocument& document, const std::string& playlistPath, bool loadLastPlaylist);

// The end: with `loadLastPlaylist` on the entries are saved as the default
// playlist; when that saves none or fails, or the setting is off, the
// thumbnails the player made are deleted from the temporary folder (and the
// folder when that leaves it empty), except those another list still refers to. Workers must have been stopped.
void CloseDefaultPlaylist(PlaylistDocument& document, const std::string& playlistPath, bool loadLastPlaylist,
                          const std::string& tempFolder);

// The thumbnail names the other lists beside `ownPlaylistPath` refer to: the
// default playlists of other windows, saved as they run, and the previous
// playlists. Thumbnails are named per media file, so these may share ours.
std::set<std::string> ArtworkOfOtherLists(const std::string& ownPlaylistPath);

// Deletes the regular file `name` in `folder` (a symbolic link or a folder is left).
void DeleteThumbnail(const std::string& folder, const std::string& name);
// Deletes the regular files of those names in `folder`, then the folder when it is empty.
void DeleteThumbnails(const std::string& folder, const std::set<std::string>& names);

}  // namespace playlist
