// What keeps the user's playlist: the default playlist slots of several
// windows, the salvage of a damaged default playlist, and saving soon after
// each change.
#include "common/playlist/playlist_format.h"
#include "player/playlist/playlist_autosave.h"
#include "player/playlist/playlist_model.h"
#include "player/playlist/playlist_salvage.h"
#include "player/playlist/playlist_slot.h"

#include "test_support.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

using namespace playlist;
namespace fs = std::filesystem;

namespace {

// Collects each entry's file in list order, so a whole order can be compared at once.
std::vector<std::string> Files(const PlaylistData& data) {
    std::vector<std::string> files;
    for (const PlaylistItem& item : data.Items())
        files.push_back(item.file);
    return files;
}

std::vector<std::string> SavedFiles(const std::string& path) {
    PlaylistData data;
    // A failed read gives one "(unreadable)" entry, so the failure shows up in a mismatch message
    // instead of passing as an empty list.
    if (PlayPlaylistFormat().Read(path, data) != 0)
        return {"(unreadable)"};
    return Files(data);
}

// The files kept under a dated name beside `path`.
std::vector<fs::path> KeptCopies(const std::string& path) {
    std::vector<fs::path> kept;
    // For "Default.play" the prefix is "Default.play.damaged-". rfind(prefix, 0) == 0 is a
    // starts-with test. Only the file's own folder is searched, not its subfolders.
    const std::string prefix = fs::path(path).filename().string() + ".damaged-";
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            kept.push_back(entry.path());
    return kept;
}

// A quote inside a path, a non-ASCII name and a long duration on the third entry give the cut
// cases fixed text to find inside the last element.
std::string ThreeEntries() {
    PlaylistData data;
    data.AddFile("/music/one \"quoted\".mp3");
    data.AddFile("/music/Zwei – ü.ogg");
    data.AddFile("/music/three.flac");
    data.At(2)->duration = 123456789;
    return PlayPlaylistFormat::Format(data);
}

// Writes little-endian UTF-16 after the FF FE mark, low byte first for each QChar. A character
// above the basic plane arrives as two QChars, and each is written this way.
std::string Utf16(const std::string& utf8) {
    const QString text = QString::fromStdString(utf8);
    std::string bytes = "\xFF\xFE";
    for (const QChar c : text) {
        bytes += static_cast<char>(c.unicode() & 0xFF);
        bytes += static_cast<char>(c.unicode() >> 8);
    }
    return bytes;
}

}  // namespace

// The first Take owns "Default.play" and its previous-playlist name. Later takes are numbered 2, 3
// and so on, and a number whose name is taken by a folder is skipped.
TEST(PlaylistSlot, EachWindowKeepsItsOwnDefaultPlaylist) {
    testsupport::TempDir dir;
    const std::string data = dir.path().string();
    PlaylistSlot first = PlaylistSlot::Take(data);
    EXPECT_TRUE(first.Owner());
    EXPECT_EQ(first.Path(), data + "/Default.play");
    EXPECT_EQ(first.PreviousPath(), data + "/Previous Playlist.play");
    PlaylistSlot second = PlaylistSlot::Take(data);
    EXPECT_EQ(second.Number(), 2);
    EXPECT_EQ(second.Path(), data + "/Default 2.play");
    EXPECT_EQ(second.PreviousPath(), data + "/Previous Playlist 2.play");
    // A folder where a playlist would be is stepped over, never removed.
    fs::create_directory(data + "/Default 3.play");
    PlaylistSlot fourth = PlaylistSlot::Take(data);
    EXPECT_EQ(fourth.Path(), data + "/Default 4.play");
    EXPECT_TRUE(fs::is_directory(data + "/Default 3.play"));
    // The owner's end frees "Default.play" for the next window.
    first = PlaylistSlot();
    EXPECT_TRUE(PlaylistSlot::Take(data).Owner());
}

TEST(PlaylistSalvage, DamagedDefaultPlaylistsKeepEveryEntryThatReads) {
    const std::string whole = ThreeEntries();
    // third is where the last "<Play " element starts. Cutting at thirdFile + 2 ends after "th"
    // inside the file name. `Duration="1234` is 14 characters, so thirdDuration + 14 leaves that
    // value unclosed.
    const size_t third = whole.rfind("<Play ");
    const size_t thirdFile = whole.find("three", third);
    const size_t thirdDuration = whole.find("Duration=\"1234", third);
    const std::vector<std::string> firstTwo{"/music/one \"quoted\".mp3", "/music/Zwei – ü.ogg"};
    const std::vector<std::string> all{"/music/one \"quoted\".mp3", "/music/Zwei – ü.ogg", "/music/three.flac"};
    struct Case {
        const char* name;
        std::string bytes;
        bool damaged;
        std::vector<std::string> recovered;
    };
    // A cut keeps only the two entries before it. UTF-16 and a stray line still yield all three
    // but count as damaged. Empty and whole files are not damaged.
    const Case cases[] = {
        {"cut mid-element", whole.substr(0, thirdFile + 2), true, firstTwo},
        {"cut mid-attribute", whole.substr(0, thirdDuration + 14), true, firstTwo},
        {"cut between entries", whole.substr(0, third), true, firstTwo},
        {"UTF-16 with its mark", Utf16(whole), true, all},
        {"a stray line in the middle", whole.substr(0, third) + "<Broken <<\r\n" + whole.substr(third), true, all},
        {"empty", "", false, {}},
        {"whole", whole, false, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string path = dir.file("Default.play");
        testsupport::WriteFile(path, c.bytes);
        const PlaylistRecovery recovery = RecoverPlaylistFile(path);
        EXPECT_EQ(recovery.damaged, c.damaged);
        // An undamaged file gets no notice and no kept copy, and its bytes stay the same.
        if (!c.damaged) {
            EXPECT_TRUE(recovery.notice.empty());
            EXPECT_TRUE(KeptCopies(path).empty());
            EXPECT_EQ(testsupport::ReadFile(path), c.bytes);  // left exactly as it was
            continue;
        }
        EXPECT_EQ(recovery.recovered, static_cast<int>(c.recovered.size()));
        // Kept byte for byte under a dated name, which the notice names.
        const std::vector<fs::path> kept = KeptCopies(path);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(recovery.keptAs, kept[0].string());
        EXPECT_EQ(testsupport::ReadFile(kept[0].string()), c.bytes);
        EXPECT_NE(recovery.notice.find(kept[0].string()), std::string::npos);
        // Appending " entr" matches both "entry" and "entries" after the count.
        EXPECT_NE(recovery.notice.find(std::to_string(c.recovered.size()) + " entr"), std::string::npos);
        // The salvaged list takes its place: the next start reads it whole and tells nothing.
        EXPECT_EQ(SavedFiles(path), c.recovered);
        // The salvaged file now reads cleanly, so a second pass reports nothing and adds no second
        // copy.
        EXPECT_FALSE(RecoverPlaylistFile(path).damaged);
        EXPECT_EQ(KeptCopies(path).size(), 1u);
    }
}

TEST(PlaylistSalvage, AnUnreadableDefaultPlaylistIsMovedAsideNotWrittenOver) {
    testsupport::TempDir dir;
    const std::string path = dir.file("Default.play");
    testsupport::WriteFile(path, ThreeEntries());
    ::chmod(path.c_str(), 0);
    ::chmod(dir.path().c_str(), 0777);
    // As a user who may not read the file (root reads everything).
    const pid_t pid = fork();
    // A root process can read a mode-0 file, so the child drops to uid and gid 65534 and exits
    // with 3 if that fails. The folder's mode 0777 lets that user move the file aside.
    if (pid == 0) {
        if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
            _exit(3);
        const PlaylistRecovery recovery = RecoverPlaylistFile(path);
        // The child answers through its exit status, because expectations checked in a forked
        // process do not reach the parent. It exits 0 only if the file was damaged, nothing was
        // recovered and a kept name was given.
        _exit(recovery.damaged && recovery.recovered == 0 && !recovery.keptAs.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const std::vector<fs::path> kept = KeptCopies(path);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(testsupport::ReadFile(kept[0].string()), ThreeEntries());  // every byte, as it was
}

TEST(PlaylistAutoSave, ChangesAreSavedTogetherSoonAfter) {
    PlaylistModel model;
    int saves = 0;
    // Each save only bumps the counter. The three changes below should merge into one save.
    PlaylistAutoSave autoSave(model, [&] { ++saves; }, 50);
    model.Append(PlaylistItem{0, "/a.mp4", 0, "", ""});
    model.Append(PlaylistItem{0, "/b.mp4", 0, "", ""});
    model.Move(0, 1);
    EXPECT_TRUE(autoSave.Pending());
    EXPECT_EQ(saves, 0);
    // Waits at most 1000 × 10 ms, about ten seconds, for the first save.
    for (int i = 0; i < 1000 && saves == 0; ++i)
        QTest::qWait(10);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(autoSave.Pending());
    model.Remove(0);
    // Flush saves a pending change at once instead of waiting for the timer.
    autoSave.Flush();  // the end of the program does not wait
    EXPECT_EQ(saves, 2);
    autoSave.Flush();  // nothing changed since
    EXPECT_EQ(saves, 2);
}
