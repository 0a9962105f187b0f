// A ".pls" playlist as both programs read it, and the writer that replaces its
// "playlist" section while keeping the others.
#include "fuzz_support.h"
#include "common/playlist/playlist_format.h"
#include "common/tools/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzzsupport::Bytes(data, size);
    playlist::PlaylistData list;
    if (playlist::ReadPlsPlaylist(bytes, "/media/lists", list) != 0)
        return 0;
    // Titles go on into ".play" documents and window titles.
    for (const playlist::PlaylistItem& item : list.Items())
        FUZZ_CHECK(tools::IsValidUtf8(item.title));
    const std::string written = playlist::PlsPlaylistFormat::Format(bytes, list);
    playlist::PlaylistData again;
    FUZZ_CHECK(playlist::ReadPlsPlaylist(written, "/media/lists", again) == 0);
    FUZZ_CHECK(again.Count() == list.Count());
    return 0;
}
