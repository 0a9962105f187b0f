// A ".play" playlist as the player reads it. A document that is taken is
// written again; that text is taken too, gives the same entries and writes the
// same text.
#include "fuzz_support.h"
#include "common/playlist/playlist_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playlist::PlaylistData first;
    if (playlist::ReadPlayPlaylist(fuzzsupport::Bytes(data, size), first) != 0)
        return 0;
    const std::string written = playlist::PlayPlaylistFormat::Format(first);
    playlist::PlaylistData again;
    FUZZ_CHECK(playlist::ReadPlayPlaylist(written, again) == 0);
    FUZZ_CHECK(again.Items() == first.Items());
    FUZZ_CHECK(playlist::PlayPlaylistFormat::Format(again) == written);
    return 0;
}
