// The status text at the right end of the menu bar.
#include "player/playlist/playlist_model.h"
#include "player/playlist/playlist_status.h"

#include <gtest/gtest.h>

using namespace playlist;

namespace {

PlaylistItem Entry(int64_t durationUs, bool read) {
    PlaylistItem item;
    item.file = "/media/clip.mp4";
    item.duration = durationUs;
    item.flags = read ? kItemMediaRead : 0;
    return item;
}

}  // namespace

TEST(PlaylistStatus, CountsEntriesAndAddsUpTheirDurations) {
    constexpr int64_t kSecond = 1'000'000;
    struct Case {
        std::vector<PlaylistItem> entries;
        std::string text;
    };
    const Case cases[] = {
        {{}, ""},
        {{Entry(0, false)}, "1 File"},
        {{Entry(83 * kSecond, true)}, "1 File, 1:23"},
        {{Entry(83 * kSecond, false)}, "1 File, 1:23"},  // as its playlist file gave it, until probed
        {{Entry(60 * kSecond, true), Entry(3 * kSecond, true)}, "2 Files, 1:03"},
        {{Entry(3600 * kSecond, true), Entry(62 * kSecond, true), Entry(5 * kSecond, false)}, "3 Files, 1:01:07"},
        {{Entry(-1, true), Entry(0, true)}, "2 Files"},                   // no length at all
        {{Entry(-90 * kSecond, true), Entry(30 * kSecond, true)}, "2 Files, 0:30"},  // takes nothing off
    };
    for (const Case& c : cases) {
        PlaylistModel model;
        model.AppendAll(c.entries);
        EXPECT_EQ(PlaylistStatusText(model), c.text) << c.text;
    }
}
