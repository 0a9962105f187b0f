/*
 * Loads the default playlist at start and saves it at the end, then deletes from the temporary
 * folder the thumbnails no list still needs. CloseDefaultPlaylist picks the candidates, subtracts
 * the names that ArtworkOfOtherLists reads from the other lists beside its own, and passes the
 * rest to DeleteThumbnails, which also removes the folder once it is empty.
 */
#include "player/playlist/default_playlist.h"

#include "common/playlist/playlist_format.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace playlist {

std::string DefaultPlaylistPath(const std::string& dataFolder) { return dataFolder + "/" + kDefaultPlaylistName; }

int OpenDefaultPlaylist(PlaylistDocument& document, const std::string& playlistPath, bool loadLastPlaylist) {
    if (!loadLastPlaylist)
        return 0;
    return document.LoadPlaylist(playlistPath, false, false);
}

void CloseDefaultPlaylist(PlaylistDocument& document, const std::string& playlistPath, bool loadLastPlaylist,
                          const std::string& tempFolder) {
    // A result of 0 or less (setting off, nothing saved, or a failed save) falls back to every
    // temporary thumbnail.
    const int saved = loadLastPlaylist ? document.SavePlaylist(playlistPath, false) : 0;
    // A saved playlist with entries refers to its thumbnails: they stay, and
    // only those of entries removed during the run go.
    std::set<std::string> names = saved > 0 ? document.OrphanedArtworkNames() : document.TemporaryArtworkNames();
    for (const std::string& kept : ArtworkOfOtherLists(playlistPath))
        names.erase(kept);
    DeleteThumbnails(tempFolder, names);
}

std::set<std::string> ArtworkOfOtherLists(const std::string& ownPlaylistPath) {
    std::set<std::string> names;
    const fs::path own(ownPlaylistPath);
    std::error_code ec;
    // An error opening or advancing the listing ends the loop, and the names gathered so far are
    // still returned.
    for (fs::directory_iterator it(own.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // rfind at 0 is a prefix test: "Default 2.play" counts, "MyDefault.play" does not.
        const bool list = (name.rfind("Default", 0) == 0 || name.rfind("Previous Playlist", 0) == 0) &&
                          it->path().extension() == ".play";
        if (!list || it->path() == own)
            continue;
        PlaylistData data;
        // A list that cannot be read protects none of its thumbnails.
        if (PlayPlaylistFormat().Read(it->path().string(), data) != 0)
            continue;
        for (const PlaylistItem& item : data.Items())
            if (HasTemporaryArtwork(item))
                names.insert(item.artwork);
    }
    return names;
}

void DeleteThumbnail(const std::string& folder, const std::string& name) {
    if (folder.empty() || name.empty())
        return;
    std::error_code ec;
    const fs::path file = fs::path(folder) / name;
    // symlink_status does not follow a link, so a link with a thumbnail's name is left alone;
    // errors are ignored.
    if (fs::is_regular_file(fs::symlink_status(file, ec)))
        fs::remove(file, ec);
}

void DeleteThumbnails(const std::string& folder, const std::set<std::string>& names) {
    if (folder.empty())
        return;
    for (const std::string& name : names)
        DeleteThumbnail(folder, name);
    std::error_code ec;
    // The folder goes only when it is a real directory, now empty, and no error occurred while
    // checking.
    if (fs::is_directory(fs::symlink_status(folder, ec)) && fs::is_empty(folder, ec) && !ec)
        fs::remove(folder, ec);
}

}  // namespace playlist
