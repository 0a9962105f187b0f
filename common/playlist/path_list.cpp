/*
 * Reads ".m3u" and ".pls" playlists as bare lists of paths. It reuses the playlist readers and
 * keeps only each entry's file.
 */
#include "common/playlist/path_list.h"

#include "common/playlist/playlist_format.h"

namespace playlist {

bool IsPathListFile(const std::string& path) {
    const std::unique_ptr<PlaylistFormat> format = CreatePlaylistFormat(path);
    return format && !dynamic_cast<PlayPlaylistFormat*>(format.get());
}

std::vector<std::string> ReadPathList(const std::string& path) {
    std::vector<std::string> paths;
    PlaylistData data;
    // Any failed read gives an empty list, even when some entries were already parsed.
    if (!IsPathListFile(path) || CreatePlaylistFormat(path)->Read(path, data) != 0)
        return paths;
    paths.reserve(data.Items().size());
    for (PlaylistItem& item : data.Items())
        paths.push_back(std::move(item.file));
    return paths;
}

}  // namespace playlist
