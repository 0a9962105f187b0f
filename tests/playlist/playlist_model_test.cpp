// The model's own bookkeeping: identities that follow entries through moves and
// removals, the current entry following its entry, and the signals views rely on.
#include "player/playlist/playlist_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace playlist;

namespace {

// Each entry starts as a default PlaylistItem with only its file set.
void Fill(PlaylistModel& model, std::initializer_list<const char*> files) {
    for (const char* file : files) {
        PlaylistItem item;
        item.file = file;
        model.Append(item);
    }
}

// The names are single letters, so the order reads as a string such as "bcda".
std::string Files(const PlaylistModel& model) {
    std::string text;
    for (const PlaylistItem& item : model.Entries())
        text += item.file;
    return text;
}

// "c" at index 2 is always current, and current is where "c" ends up. For example, {2, 0} puts "c"
// first, giving "cabd" and 0. A move to the same index succeeds without rowsMoved.
TEST(PlaylistModel, MovesKeepIdentityAndCurrentEntry) {
    const struct {
        int from, to;
        const char* order;
        int current;  // index of "c", current before the move
    } cases[] = {
        {0, 3, "bcda", 1}, {3, 0, "dabc", 3}, {2, 2, "abcd", 2}, {2, 0, "cabd", 0}, {1, 2, "acbd", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        PlaylistModel model;
        Fill(model, {"a", "b", "c", "d"});
        std::vector<PlaylistModel::EntryId> ids;
        for (int i = 0; i < 4; ++i)
            ids.push_back(model.IdAt(i));
        model.SetCurrent(2);
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        ASSERT_TRUE(model.Move(c.from, c.to));
        EXPECT_EQ(Files(model), c.order);
        EXPECT_EQ(model.Current(), c.current);
        EXPECT_EQ(moved.count(), c.from == c.to ? 0 : 1);
        // Every id taken before the move must still find its own letter.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(model.At(model.IndexOfId(ids[static_cast<size_t>(i)]))->file, std::string(1, char('a' + i)));
    }
    PlaylistModel model;
    Fill(model, {"a", "b"});
    // Moving to 2 in a two-entry list is out of range and fails, as does a negative source.
    EXPECT_FALSE(model.Move(0, 2));
    EXPECT_FALSE(model.Move(-1, 0));
}

TEST(PlaylistModel, RemovingForgetsTheIdentityAndShiftsTheCurrentEntry) {
    PlaylistModel model;
    Fill(model, {"a", "b", "c"});
    const auto a = model.IdAt(0), b = model.IdAt(1), c = model.IdAt(2);
    model.SetCurrent(2);
    // Removing an entry before the current one shifts current from 2 down to 1.
    model.Remove(1);
    EXPECT_EQ(Files(model), "ac");
    EXPECT_EQ(model.Current(), 1);
    EXPECT_EQ(model.IndexOfId(b), -1);
    EXPECT_EQ(model.IndexOfId(a), 0);
    EXPECT_EQ(model.IndexOfId(c), 1);
    QSignalSpy current(&model, &PlaylistModel::currentChanged);
    // Removing the current entry sets current to -1 and emits currentChanged exactly once.
    model.Remove(1);
    EXPECT_EQ(model.Current(), -1);
    EXPECT_EQ(current.count(), 1);
    // An index past the end removes nothing.
    model.Remove(5);
    EXPECT_EQ(Files(model), "a");
    // Identities are never reused, not even after the list was emptied.
    model.RemoveAll();
    // The new id is greater than any id given out before. Past the end IdAt gives kNoEntry, which
    // no index maps to.
    model.Append(PlaylistItem{0, "d", 0, "", ""});
    EXPECT_GT(model.IdAt(0), c);
    EXPECT_EQ(model.IdAt(1), PlaylistModel::kNoEntry);
    EXPECT_EQ(model.IndexOfId(PlaylistModel::kNoEntry), -1);
}

TEST(PlaylistModel, DuplicateTestFollowsRemovals) {
    PlaylistModel model;
    Fill(model, {"/m/a.mp4", "/m/b.mp4"});
    // "/m/B.mp4" matches "/m/b.mp4", so file comparison ignores case.
    EXPECT_TRUE(model.ContainsFile("/m/B.mp4"));
    model.Remove(1);
    EXPECT_FALSE(model.ContainsFile("/m/b.mp4"));
    EXPECT_TRUE(model.ContainsFile("/m/a.mp4"));
}

}  // namespace
