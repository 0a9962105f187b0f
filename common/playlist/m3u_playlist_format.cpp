// ".m3u": one path a line. Lines starting with "#" (the extended form's header
// and information lines) are skipped when read, except that the title and the
// length of an "#EXTINF" line go to the path after it (the length until the
// entry is probed). Only the paths are written.
#include "common/playlist/playlist_format.h"

#include "common/app/atomic_file.h"
#include "common/playlist/playlist_text.h"

#include <optional>

namespace playlist {

namespace {

struct Extinf {
    std::string title;      // "" when there is none
    int64_t duration = 0;  // microseconds; 0 when the line gives none (-1 means "unknown" there)
};

// "#EXTINF:<length> [attributes],<title>"; nothing for any other line.
// Attribute values in double quotes may hold commas.
std::optional<Extinf> ReadExtinf(std::string_view line) {
    constexpr std::string_view kTag = "#EXTINF:";
    if (line.size() < kTag.size() || !EqualsNoCase(line.substr(0, kTag.size()), kTag))
        return std::nullopt;
    Extinf info;
    info.duration = SecondsToDuration(line.substr(kTag.size()));
    bool quoted = false;
    for (size_t i = kTag.size(); i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ',' && !quoted) {
            info.title = std::string(TrimSpace(line.substr(i + 1)));
            break;
        }
    }
    return info;
}

}  // namespace

int M3uPlaylistFormat::Parse(std::string_view bytes, const std::string& folder, PlaylistData& data) const {
    if (bytes.size() > kMaxPlaylistFileSize)
        return -1;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    int count = 0;
    Extinf info;  // of the next path; other "#" lines between keep it
    for (const std::string_view raw : SplitLines(bytes)) {
        const std::string line = LineToUtf8(raw);
        const std::string_view path = TrimSpace(line);
        if (path.empty())
            continue;
        if (path[0] == '#') {
            if (std::optional<Extinf> extinf = ReadExtinf(path))
                info = std::move(*extinf);
            continue;
        }
        if (++count > kMaxPlaylistEntries)
            return -1;
        PlaylistItem item;
        item.file = ResolveEntryPath(std::string(path), folder);
        item.title = std::move(info.title);
        item.duration = info.duration;
        info = Extinf();
        data.Add(std::move(item));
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
