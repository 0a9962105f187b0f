// Playlists as plain lists of paths, for the converter: ".m3u" (".m3u8") and
// ".pls" only.
#pragma once

#include <string>
#include <vector>

namespace playlist {

// ".m3u", ".m3u8" or ".pls", letter case ignored.
bool IsPathListFile(const std::string& path);

// The entries' paths in order; none when the file cannot be read.
std::vector<std::string> ReadPathList(const std::string& path);

}  // namespace playlist
