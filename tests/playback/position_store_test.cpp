// Where long files were left: the rule for what is kept, the most recent 500,
// and the file in the data folder across a restart.

#include "player/playback/position_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using playback::PositionStore;

namespace {

// Positions are in microseconds: 60 s times 1,000,000, so 12 * kMinute + 34'000'000 is 12:34.
constexpr int64_t kMinute = 60'000'000;

}  // namespace

TEST(PositionStore, KeepsOnlyLongFilesLeftBeforeTheirLastMinute) {
    // Each case is remembered in a fresh store over the same file, and kept says whether Lookup
    // must then find it.
    const struct {
        int64_t position, duration;
        bool kept;
    } cases[] = {
        {12 * kMinute + 34'000'000, 90 * kMinute, true},
        {2 * kMinute, 5 * kMinute, false},               // five minutes is not longer than five
        {2 * kMinute, 5 * kMinute + 1'000'000, true},
        {89 * kMinute + 1'000'000, 90 * kMinute, false},  // in the last minute: seen
        {89 * kMinute - 1'000'000, 90 * kMinute, true},
        {3'000'000, 90 * kMinute, false},                 // a few seconds in is the start
        {0, 0, false},                                    // a stream of unknown length
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        PositionStore store(dir.file("Positions"));
        store.Remember("/films/a.mkv", c.position, c.duration);
        EXPECT_EQ(store.Lookup("/films/a.mkv").has_value(), c.kept) << c.position << " of " << c.duration;
        if (c.kept) {
            // Kept positions come back cut to whole milliseconds; every case here is already
            // whole, so it is unchanged, while 754'000'123 would return as 754'000'000.
            EXPECT_EQ(*store.Lookup("/films/a.mkv"), c.position / 1000 * 1000);
        }
    }

    // A file seen to its end is forgotten.
    PositionStore store(dir.file("Positions"));
    store.Remember("/films/a.mkv", 30 * kMinute, 90 * kMinute);
    // Remembering the same path at its full length forgets the earlier 30-minute entry instead of
    // leaving it.
    store.Remember("/films/a.mkv", 90 * kMinute, 90 * kMinute);
    EXPECT_FALSE(store.Lookup("/films/a.mkv"));
    EXPECT_EQ(PositionStore::FormatTime(12 * kMinute + 34'000'000), "12:34");
    // 62 minutes and 3.9 s show as 1:02:03: hours appear past 60 minutes and the part of a second
    // is cut, not rounded.
    EXPECT_EQ(PositionStore::FormatTime(62 * kMinute + 3'900'000), "1:02:03");
}

TEST(PositionStore, KeepsTheLast500AcrossARestartWithAnyPath) {
    testsupport::TempDir dir;
    const std::string file = dir.file("Positions");
    // Paths with a line break, backslashes, quotes and a leading dash, odd bytes, a URL with a
    // space and a trailing carriage return must all survive the write and the read back.
    const std::vector<std::string> odd = {"/films/line\nbreak.mkv", "/films/back\\slash\\n.mkv", "-dash \"q\" 'x'.mp4",
                                          "/films/\xe9t\xff.avi", "https://host/a b?c=1", "/films/ends\r"};
    {
        PositionStore store(file);
        // 503 numbered paths plus the six odd ones make 509 distinct paths, so the nine oldest, 0
        // to 8, are dropped along the way.
        for (int i = 0; i < 503; ++i)
            store.Remember("/films/" + std::to_string(i) + ".mkv", (10 + i) * 1'000'000LL, 90 * kMinute);
        for (size_t i = 0; i < odd.size(); ++i)
            store.Remember(odd[i], (100 + static_cast<int64_t>(i)) * 1'000'000, 90 * kMinute);
        // Remembering again makes a file the most recent.
        store.Remember("/films/100.mkv", 42 * kMinute, 90 * kMinute);
        EXPECT_EQ(store.Size(), PositionStore::kCapacity);
    }
    PositionStore store(file);
    // The new store starts empty until Load reads the file the store above wrote.
    store.Load();
    EXPECT_EQ(store.Size(), PositionStore::kCapacity);
    for (size_t i = 0; i < odd.size(); ++i)
        EXPECT_EQ(store.Lookup(odd[i]), (100 + static_cast<int64_t>(i)) * 1'000'000) << i;
    EXPECT_EQ(store.Lookup("/films/100.mkv"), 42 * kMinute);
    EXPECT_TRUE(store.Lookup("/films/502.mkv"));
    EXPECT_FALSE(store.Lookup("/films/8.mkv")) << "the oldest went first";
    EXPECT_TRUE(store.Lookup("/films/9.mkv"));
    // Written whole: nothing but the file itself in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);

    // Clear has to rewrite the file too, since a second store loading it finds nothing.
    store.Clear();
    PositionStore cleared(file);
    cleared.Load();
    EXPECT_EQ(cleared.Size(), 0u);
}

TEST(PositionStore, ReadsWhatItCanOfABrokenFile) {
    testsupport::TempDir dir;
    const std::string file = dir.file("Positions");
    // Numbers in the file are milliseconds: 120000 reads back as 120'000'000. Lines with a
    // non-numeric or negative number, a bad escape or no space are skipped, and the last line
    // needs no newline.
    testsupport::WriteFile(file, "Pellary positions 1\n"
                                 "120000 /films/good.mkv\n"
                                 "x12 /films/bad-number.mkv\n"
                                 "-5 /films/negative.mkv\n"
                                 "130000 /films/bad\\escape.mkv\n"
                                 "no-space-at-all\n"
                                 "140000 /films/good.mkv\n"
                                 "150000 /films/last.mkv");
    PositionStore store(file);
    store.Load();
    EXPECT_EQ(store.Size(), 2u);
    EXPECT_EQ(store.Lookup("/films/good.mkv"), 120'000'000) << "the first line of a path is the most recent";
    EXPECT_EQ(store.Lookup("/films/last.mkv"), 150'000'000);

    // An empty file, one with another first line and a short binary text all load as empty; a good
    // line after a wrong first line is not read.
    for (const char* text : {"", "something else\n120000 /films/good.mkv\n", "\xff\xfe"}) {
        testsupport::WriteFile(file, text);
        PositionStore other(file);
        other.Load();
        EXPECT_EQ(other.Size(), 0u) << text;
    }
    PositionStore missing(dir.file("none/Positions"));
    missing.Load();
    EXPECT_EQ(missing.Size(), 0u);
    missing.Remember("/films/a.mkv", 10 * kMinute, 90 * kMinute);  // cannot be written: kept in memory
    EXPECT_TRUE(missing.Lookup("/films/a.mkv"));
}
