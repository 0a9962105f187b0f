// Copying outputs into a folder: many files, each answer to an existing file,
// failures, a cancel in the middle of a file, and a name taken meanwhile.
// Nothing partial ever stands under a final name.
#include "converter/actions/copy_files.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

using namespace actions;
namespace fs = std::filesystem;

namespace {

// Collects the bare file names in a folder and sorts them, so a test can compare folder contents
// without depending on directory iteration order and can spot leftover temporary files.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// `dir` is declared before `source` and `destination`, so it already exists when their
// initialisers call `dir.file`. Reordering these members would break that.
struct Fixture {
    testsupport::TempDir dir;
    std::string source = dir.file("src");
    std::string destination = dir.file("dst");
    Fixture() {
        fs::create_directories(source);
        fs::create_directories(destination);
    }
    // Writes `text` into the source folder under `name` and returns the full path, ready to pass
    // to CopyFilesToFolder.
    std::string Source(const std::string& name, const std::string& text) {
        testsupport::WriteFile(source + "/" + name, text);
        return source + "/" + name;
    }
    std::string Dest(const std::string& name) const { return destination + "/" + name; }
};

}  // namespace

TEST(CopyFiles, ManyFilesKeepTheirBytesModeAndTime) {
    Fixture f;
    std::vector<std::string> files;
    // Clip i holds i*997 bytes of one repeated letter, cycling a..z. So clip 0 is empty and clip
    // 39 holds 38883 bytes, and every file's content differs from its neighbours'. The 3 MiB + 17
    // byte file is not a whole number of mebibytes.
    for (int i = 0; i < 40; ++i) files.push_back(f.Source("clip " + std::to_string(i) + ".mp4", std::string(i * 997, 'a' + i % 26)));
    files.push_back(f.Source("big.mkv", std::string(3 * 1024 * 1024 + 17, 'z')));
    ::chmod(files[3].c_str(), 0640);
    // Moves clip 3's modification time thirty hours back. A copy stamped with the current time
    // would then fail the check further down.
    const auto before = fs::last_write_time(files[3]) - std::chrono::hours(30);
    fs::last_write_time(files[3], before);

    int64_t lastDone = 0, total = 0;
    CopyCallbacks callbacks;
    // `done` must never go backwards. The last report must have `done` equal to `all`, which is
    // checked after the copy.
    callbacks.progress = [&](int64_t done, int64_t all, const std::string&) {
        EXPECT_GE(done, lastDone);
        lastDone = done;
        total = all;
    };
    std::atomic<bool> cancel{false};
    const CopyReport report = CopyFilesToFolder(files, f.destination, callbacks, cancel);
    EXPECT_FALSE(report.canceled);
    EXPECT_TRUE(report.failures.empty());
    // ASSERT rather than EXPECT, so the loop below never indexes past the end of `copied`.
    ASSERT_EQ(report.copied.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(report.copied[i], f.Dest(fs::path(files[i]).filename().string()));
        EXPECT_EQ(testsupport::ReadFile(report.copied[i]), testsupport::ReadFile(files[i])) << i;
    }
    EXPECT_EQ(lastDone, total);
    // Mode 0640 set above reads back as owner read/write plus group read.
    EXPECT_EQ(fs::status(report.copied[3]).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fs::last_write_time(report.copied[3]), before);
    EXPECT_EQ(Names(f.destination).size(), files.size());  // no temporary file left
}

// Table-driven test. b.mp4 already holds "old b" in the destination, and each case answers the
// single conflict differently. With Cancel, a.mp4 is already copied and c.mp4 is never reached.
// With KeepBoth, the new copy lands under "b (1).mp4".
TEST(CopyFiles, EachAnswerToAnExistingFile) {
    const struct {
        const char* name;
        ConflictChoice choice;
        std::vector<std::string> expectNames;
        std::string expectB;  // b.mp4 afterwards
        bool canceled;
    } cases[] = {
        {"replace", ConflictChoice::Replace, {"a.mp4", "b.mp4", "c.mp4"}, "new b", false},
        {"skip", ConflictChoice::Skip, {"a.mp4", "b.mp4", "c.mp4"}, "old b", false},
        {"keep both", ConflictChoice::KeepBoth, {"a.mp4", "b (1).mp4", "b.mp4", "c.mp4"}, "old b", false},
        {"cancel", ConflictChoice::Cancel, {"a.mp4", "b.mp4"}, "old b", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const std::vector<std::string> files{f.Source("a.mp4", "a"), f.Source("b.mp4", "new b"), f.Source("c.mp4", "c")};
        testsupport::WriteFile(f.Dest("b.mp4"), "old b");
        std::vector<std::string> asked;
        CopyCallbacks callbacks;
        // Records every question as "source > existing". The reply's second field is false here,
        // unlike the test below where true makes one answer cover every later conflict.
        callbacks.askConflict = [&](const std::string& source, const std::string& existing) {
            asked.push_back(source + " > " + existing);
            return ConflictReply{c.choice, false};
        };
        std::atomic<bool> cancel{false};
        const CopyReport report = CopyFilesToFolder(files, f.destination, callbacks, cancel);
        // Only b.mp4 collides, so exactly one question is expected, naming the source file and the
        // existing destination file.
        EXPECT_EQ(asked, std::vector<std::string>{files[1] + " > " + f.Dest("b.mp4")});
        EXPECT_EQ(Names(f.destination), c.expectNames);
        EXPECT_EQ(testsupport::ReadFile(f.Dest("b.mp4")), c.expectB);
        EXPECT_EQ(report.canceled, c.canceled);
        // `skipped` counts only files left out by a Skip answer. With Cancel, c.mp4 is not counted
        // as skipped.
        EXPECT_EQ(report.skipped, c.choice == ConflictChoice::Skip ? 1 : 0);
        if (c.choice == ConflictChoice::KeepBoth) {
            EXPECT_EQ(testsupport::ReadFile(f.Dest("b (1).mp4")), "new b");
        }
    }
}

// Both destinations already exist. Replying Replace with the second field true answers the second
// conflict as well, so the callback runs once and both files are overwritten.
TEST(CopyFiles, AnAnswerForAllIsAskedOnce) {
    Fixture f;
    const std::vector<std::string> files{f.Source("a.mp4", "new a"), f.Source("b.mp4", "new b")};
    testsupport::WriteFile(f.Dest("a.mp4"), "old a");
    testsupport::WriteFile(f.Dest("b.mp4"), "old b");
    int asked = 0;
    CopyCallbacks callbacks;
    callbacks.askConflict = [&](const std::string&, const std::string&) {
        ++asked;
        return ConflictReply{ConflictChoice::Replace, true};
    };
    std::atomic<bool> cancel{false};
    const CopyReport report = CopyFilesToFolder(files, f.destination, callbacks, cancel);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(report.copied.size(), 2u);
    EXPECT_EQ(testsupport::ReadFile(f.Dest("a.mp4")), "new a");
    EXPECT_EQ(testsupport::ReadFile(f.Dest("b.mp4")), "new b");
}

// The destination is the source's own folder. Even when told to Replace, the file keeps its
// content, is reported as copied to its own path, and no second file appears.
TEST(CopyFiles, CopyingAFileOntoItselfLeavesIt) {
    Fixture f;
    const std::string file = f.Source("a.mp4", "same");
    CopyCallbacks callbacks;
    callbacks.askConflict = [](const std::string&, const std::string&) { return ConflictReply{ConflictChoice::Replace}; };
    std::atomic<bool> cancel{false};
    const CopyReport report = CopyFilesToFolder({file}, f.source, callbacks, cancel);
    EXPECT_EQ(report.copied, std::vector<std::string>{file});
    EXPECT_EQ(testsupport::ReadFile(file), "same");
    EXPECT_EQ(Names(f.source), std::vector<std::string>{"a.mp4"});
}

TEST(CopyFiles, FailuresAreListedAndTheOthersCopied) {
    Fixture f;
    // The middle path was never written, so only that file fails. The empty `{}` callbacks show
    // the copy runs without progress or conflict handlers.
    const std::vector<std::string> files{f.Source("a.mp4", "a"), f.source + "/vanished.mp4", f.Source("c.mp4", "c")};
    std::atomic<bool> cancel{false};
    const CopyReport report = CopyFilesToFolder(files, f.destination, {}, cancel);
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].source, files[1]);
    EXPECT_FALSE(report.failures[0].reason.empty());
    EXPECT_EQ(Names(f.destination), (std::vector<std::string>{"a.mp4", "c.mp4"}));

    // A destination that is not a folder: every file fails, nothing is written.
    testsupport::WriteFile(f.dir.file("plain"), "");
    // A regular file given as the destination folder makes each source fail, and nothing is
    // reported as copied.
    const CopyReport none = CopyFilesToFolder({files[0], files[2]}, f.dir.file("plain"), {}, cancel);
    EXPECT_EQ(none.failures.size(), 2u);
    EXPECT_TRUE(none.copied.empty());
}

TEST(CopyFiles, CancelInTheMiddleOfAFileLeavesNothingPartial) {
    Fixture f;
    // The large file is 6 MiB, so it is still being copied when the progress callback sets
    // `cancel`. The small file is already done, and later.mp4 must never start.
    const std::vector<std::string> files{f.Source("small.mp4", "done first"),
                                         f.Source("large.mkv", std::string(6 * 1024 * 1024, 'x')),
                                         f.Source("later.mp4", "never")};
    std::atomic<bool> cancel{false};
    CopyCallbacks callbacks;
    callbacks.progress = [&](int64_t, int64_t, const std::string& current) {
        if (current == files[1]) cancel = true;  // after the large file's first block
    };
    const CopyReport report = CopyFilesToFolder(files, f.destination, callbacks, cancel);
    EXPECT_TRUE(report.canceled);
    EXPECT_EQ(report.copied, std::vector<std::string>{f.Dest("small.mp4")});
    // No partial large.mkv, and no temporary file of it, may remain in the destination.
    EXPECT_EQ(Names(f.destination), std::vector<std::string>{"small.mp4"});
}

// The first progress report drops a foreign file at the final destination name while the copy is
// still running. The copy must leave that file untouched and choose the next free name, "large
// (1).mkv", without calling askConflict, since none is set.
TEST(CopyFiles, ANameTakenDuringTheCopyIsNotReplaced) {
    Fixture f;
    const std::string large = f.Source("large.mkv", std::string(3 * 1024 * 1024, 'x'));
    CopyCallbacks callbacks;
    bool made = false;
    callbacks.progress = [&](int64_t, int64_t, const std::string&) {
        if (!made) testsupport::WriteFile(f.Dest("large.mkv"), "someone else's");
        made = true;
    };
    std::atomic<bool> cancel{false};
    const CopyReport report = CopyFilesToFolder({large}, f.destination, callbacks, cancel);
    EXPECT_EQ(testsupport::ReadFile(f.Dest("large.mkv")), "someone else's");
    EXPECT_EQ(report.copied, std::vector<std::string>{f.Dest("large (1).mkv")});
    EXPECT_EQ(testsupport::ReadFile(f.Dest("large (1).mkv")), testsupport::ReadFile(large));
}
