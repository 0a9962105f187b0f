// ".m3u": one path a line, nothing else. Lines starting with "#" (the extended
// form's header and information lines) are skipped when read.
#include "common/playlist/playlist_format.h"

#include "common/app/atomic_file.h"
#include "common/playlist/playlist_text.h"

namespace playlist {

int M3uPlaylistFormat::Parse(std::string_view bytes, const std::string& folder, PlaylistData& data) const {
    if (bytes.size() > kMaxPlaylistFileSize)
        return -1;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    int count = 0;
    for (const std::string_view raw : SplitLines(bytes)) {
        const std::string line = LineToUtf8(raw);
        const std::string_view path = TrimSpace(line);
        if (path.empty() || path[0] == '#')
            continue;
        if (++count > kMaxPlaylistEntries)
            return -1;
        data.AddFile(ResolveEntryPath(std::string(path), folder));
    }
    return 0;
}

int M3uPlaylistFormat::Write(const std::string& path, const PlaylistData& data) const {
    std::string text;
    for (const PlaylistItem& item : data.Items()) {
        text += item.file;
        text += "\r\n";
    }
    return app::WriteFileAtomically(path, text) ? 0 : -1;
}

}  // namespace playlist
