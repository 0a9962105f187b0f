// The chapters of the playing file and the words shown over the picture.
#include "common/tools/media_info.h"
#include "player/playback/chapter_commands.h"
#include "player/playback/video_messages.h"

#include <gtest/gtest.h>

using namespace playback;

namespace {
// One second in microseconds; positions and chapter starts are all in microseconds.
constexpr int64_t kS = 1'000'000;
}

TEST(Chapters, WhereTheKeysLeadFromAPosition) {
    ChapterList list;
    // Sorting gives starts at 0, 20 and 40 s; Twice starts at the same 20 s as Middle, which was
    // given first, so Twice is dropped.
    list.Assign({{20 * kS, "Middle"}, {0, "Opening"}, {40 * kS, ""}, {20 * kS, "Twice"}});
    ASSERT_EQ(list.Count(), 3) << "sorted, the second at the same time dropped";
    EXPECT_EQ(list.All()[1].title, "Middle");
    struct Case {
        int64_t at;
        int index, next, previous;
    };
    // Back goes to the previous chapter only while the position is within kChapterRestartUs of a
    // chapter's start, and otherwise restarts the current chapter: 25 s gives 1 but 20 s gives 0;
    // after the last chapter, next is -1.
    const Case cases[] = {
        {0, 0, 1, 0},                 // the first chapter's start: back stays there
        {2 * kS, 0, 1, 0},
        {20 * kS, 1, 2, 0},           // at a start, back goes to the one before
        {20 * kS + kChapterRestartUs, 1, 2, 0},
        {25 * kS, 1, 2, 1},           // further in, back starts it again
        {40 * kS, 2, -1, 1},
        {90 * kS, 2, -1, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.IndexAt(c.at), c.index) << c.at;
        EXPECT_EQ(list.NextIndex(c.at), c.next) << c.at;
        EXPECT_EQ(list.PreviousIndex(c.at), c.previous) << c.at;
    }
    ChapterList late;
    late.Assign({{10 * kS, "Late"}});
    // Before the first chapter no chapter holds the position (-1), forward goes to chapter 0 and
    // back has nowhere to go.
    EXPECT_EQ(late.IndexAt(5 * kS), -1);
    EXPECT_EQ(late.NextIndex(5 * kS), 0);
    EXPECT_EQ(late.PreviousIndex(5 * kS), -1);
    EXPECT_EQ(ChapterList().NextIndex(0), -1);
    // A chapter with no title is labeled by its one-based number, here 3.
    EXPECT_EQ(ChapterList::Label(list.All()[2], 3), "Chapter 3");
}

TEST(Chapters, TheProbersChaptersAndTheMenuItems) {
    tools::MediaInfo info;
    info.chapters = {{0, 10 * kS, "Intro & Credits"}, {10 * kS, 83 * kS, "Main"}, {83 * kS, 3700 * kS, ""}};
    PlaybackEngine engine;
    ChapterCommands chapters(engine);
    chapters.SetChapters(ChaptersOf(info));
    // A single & is doubled in menu text, and the start time follows a tab in m:ss form.
    EXPECT_EQ(chapters.StateOf(kCmdChapterFirst, true).text, "Intro && Credits\t0:00");
    EXPECT_TRUE(chapters.StateOf(kCmdChapterFirst, true).checked) << "where the playback stands";
    EXPECT_EQ(chapters.StateOf(kCmdChapterFirst + 1, true).text, "Main\t0:10");
    EXPECT_EQ(chapters.StateOf(kCmdChapterFirst + 2, true).text, "Chapter 3\t1:23");
    // There are only three chapters, so the fourth command id is disabled.
    EXPECT_FALSE(chapters.StateOf(kCmdChapterFirst + 3, true).enabled);
    EXPECT_FALSE(chapters.StateOf(kCmdChapterFirst, false).enabled) << "nothing plays";
    EXPECT_TRUE(chapters.StateOf(kCmdNextChapter, true).enabled);
    EXPECT_FALSE(chapters.StateOf(kCmdNextChapter, false).enabled);
    // A titled chapter is announced with a Chapter: prefix, while one without a title uses its
    // number label alone.
    EXPECT_EQ(ChapterCommands::ReachedText(chapters.List(), 1), "Chapter: Main");
    EXPECT_EQ(ChapterCommands::ReachedText(chapters.List(), 2), "Chapter 3");
    chapters.OnStopped();
    EXPECT_EQ(chapters.List().Count(), 0);
}

TEST(VideoMessages, TheWordsShownOverThePicture) {
    // Under an hour times show m:ss, longer ones h:mm:ss; a negative position with zero length
    // shows only 0:00.
    EXPECT_EQ(SeekText(83 * kS, 2700 * kS), "1:23 / 45:00");
    EXPECT_EQ(SeekText(3725 * kS, 7200 * kS), "1:02:05 / 2:00:00");
    EXPECT_EQ(SeekText(-kS, 0), "0:00");
    EXPECT_EQ(VolumeText(40, false), "Volume 40%");
    EXPECT_EQ(VolumeText(40, true), "Mute");
    TrackList tracks;
    tracks.Assign({{kTrackAudio, 0, 1, "eng", ""}, {kTrackAudio, kTrackSelected, 2, "", "Deutsch"},
                   {kTrackSubtitle, 0, 3, "eng", ""}});
    // A track's title wins over its language code; with no subtitle selected the text reads Off,
    // and the code eng is shown as English.
    EXPECT_EQ(TrackChoiceText(kTrackAudio, tracks), "Audio: Deutsch");
    EXPECT_EQ(TrackChoiceText(kTrackSubtitle, tracks), "Subtitles: Off");
    tracks.Assign({{kTrackSubtitle, kTrackSelected, 3, "eng", ""}});
    EXPECT_EQ(TrackChoiceText(kTrackSubtitle, tracks), "Subtitles: English");
}
