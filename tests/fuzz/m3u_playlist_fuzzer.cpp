// An ".m3u" playlist as both programs read it, relative entries resolved
// against the playlist's folder.
#include "fuzz_support.h"
#include "common/playlist/playlist_format.h"
#include "common/tools/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playlist::PlaylistData list;
    if (playlist::ReadM3uPlaylist(fuzzsupport::Bytes(data, size), "/media/lists", list) != 0)
        return 0;
    for (const playlist::PlaylistItem& item : list.Items()) {
        FUZZ_CHECK(!item.file.empty());
        // Titles go on into ".play" documents and window titles.
        FUZZ_CHECK(tools::IsValidUtf8(item.title));
    }
    return 0;
}
