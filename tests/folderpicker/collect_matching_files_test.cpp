/*
 * Walks a folder with CollectMatchingFiles, optionally into its subfolders, and checks which files
 * it hands to the callback, in what order, and what sum of callback results it returns. The
 * MediaFolder fixture builds one fixed tree in a temporary folder. A parameter table then runs
 * filter strings against that tree. Separate tests cover the returned sum, a trailing slash,
 * folders that cannot be opened, links and special files, and an unreadable subfolder. When run as
 * the superuser, that last case is walked by a forked child that has given up its privileges.
 */
#include "common/folderpicker/collect_matching_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "test_support.h"

namespace folderpicker {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Creates any missing parent folders, then writes a one-byte file. The temporary stream closes at
// the end of the statement.
void Touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// Runs the walk and returns the paths handed to the callback, relative to `root`.
Strings Collect(const fs::path& root, const std::string& folder, const std::string& filter, bool scan,
                int* sum = nullptr) {
    Strings got;
    // Paths beginning with root plus "/" lose that prefix, e.g. root + "/sub/f.mp4" becomes
    // "sub/f.mp4". Other paths are kept whole. The callback returns 1, so the sum equals the
    // number of files.
    const std::string prefix = root.string() + "/";
    const int total = CollectMatchingFiles(folder, filter, scan, [&](const std::string& path) {
        got.push_back(path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path);
        return 1;
    });
    if (sum)
        *sum = total;
    return got;
}

class MediaFolder : public ::testing::Test {
protected:
    // The names cover mixed case, a hidden file, a name with no extension, digits against letters,
    // two levels of subfolders and an empty folder.
    void SetUp() override {
        for (const char* name : {".hidden.mp4", "a.flv", "B.MP4", "c.Mp4", "clip1.mp4", "clipA.mp4", "d.webm",
                                 "e.tmp", "noext", "Zeta.mp4", "sub/f.mp4", "sub/g.flv", "sub/deep/h.mp4"})
            Touch(dir_.path() / name);
        fs::create_directories(dir_.path() / "empty");
    }
    fs::path root() const { return dir_.path(); }

    testsupport::TempDir dir_;
};

struct CollectCase {
    const char* filter;
    bool scan;
    Strings expected;  // in the order handed out
};

// gtest prints this for a failing parameter, naming the filter and whether subfolders were walked.
void PrintTo(const CollectCase& c, std::ostream* os) { *os << "\"" << c.filter << (c.scan ? "\" with subfolders" : "\""); }

class CollectTable : public MediaFolder, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(CollectTable, TakesMatchingFilesInNameOrder) {
    const CollectCase& c = GetParam();
    int sum = -1;
    EXPECT_EQ(Collect(root(), root().string(), c.filter, c.scan, &sum), c.expected)
        << "filter \"" << c.filter << "\" scan " << c.scan;
    EXPECT_EQ(sum, static_cast<int>(c.expected.size()));
}

// Order is by name ignoring case: "." first, "B.MP4" between "a.flv" and "c.Mp4", "clip1" before
// "clipA", and "Zeta.mp4" last.
const Strings kAllTop = {".hidden.mp4", "a.flv", "B.MP4", "c.Mp4", "clip1.mp4", "clipA.mp4",
                         "d.webm",      "e.tmp", "noext", "Zeta.mp4"};

// Upper-case patterns match lower-case names, so matching ignores case. "*" and "" both take every
// top-level file, hidden ones included. "*.*" drops "noext". "!" excludes. With subfolders,
// "sub/..." falls between "clipA.mp4" and "Zeta.mp4", so the walk goes depth-first in name order.
// Folders themselves are never handed out.
INSTANTIATE_TEST_SUITE_P(
    Filters, CollectTable,
    ::testing::Values(
        CollectCase{"*.flv;*.mp4", false, {".hidden.mp4", "a.flv", "B.MP4", "c.Mp4", "clip1.mp4", "clipA.mp4", "Zeta.mp4"}},
        CollectCase{"*.flv;*.mp4",
                    true,
                    {".hidden.mp4", "a.flv", "B.MP4", "c.Mp4", "clip1.mp4", "clipA.mp4", "sub/deep/h.mp4", "sub/f.mp4",
                     "sub/g.flv", "Zeta.mp4"}},
        CollectCase{"*.FLV;*.MP4", false, {".hidden.mp4", "a.flv", "B.MP4", "c.Mp4", "clip1.mp4", "clipA.mp4", "Zeta.mp4"}},
        // The blank after ";" makes the second pattern match nothing.
        CollectCase{"*.flv; *.mp4", true, {"a.flv", "sub/g.flv"}},
        CollectCase{"*", false, kAllTop},
        CollectCase{"", false, kAllTop},
        CollectCase{";;", true, {}},
        CollectCase{"!*.tmp", false, {".hidden.mp4", "a.flv", "B.MP4", "c.Mp4", "clip1.mp4", "clipA.mp4", "d.webm", "noext", "Zeta.mp4"}},
        CollectCase{"*[0-9].mp4", true, {"clip1.mp4"}},
        // The whole path is matched, so a pattern must begin with a wildcard.
        CollectCase{"clip*.mp4", true, {}},
        CollectCase{"*/sub/*", true, {"sub/deep/h.mp4", "sub/f.mp4", "sub/g.flv"}},
        CollectCase{"*/sub/*", false, {}},
        CollectCase{"*.*", false, {".hidden.mp4", "a.flv", "B.MP4", "c.Mp4", "clip1.mp4", "clipA.mp4", "d.webm", "e.tmp", "Zeta.mp4"}}));

TEST_F(MediaFolder, ReturnsTheSumOfTheCallbackResults) {
    Strings seen;
    const int sum = CollectMatchingFiles(root().string(), "*.flv;*.mp4", true, [&](const std::string& path) {
        seen.push_back(path);
        // Every match reaches the callback whatever it returns: the 2 flv files return 0 and the 8
        // mp4 files return 3 each, giving a sum of 24.
        return path.size() > 4 && path.substr(path.size() - 4) == ".flv" ? 0 : 3;  // 8 mp4 files, 2 flv files
    });
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(sum, 8 * 3);
}

TEST_F(MediaFolder, JoinsWithOneSeparatorAfterATrailingSlash) {
    // If the join produced "//", the prefix strip in Collect would fail and full paths would come
    // back.
    const Strings got = Collect(root(), root().string() + "/", "*.flv", true);
    EXPECT_EQ(got, (Strings{"a.flv", "sub/g.flv"}));
}

TEST_F(MediaFolder, FolderThatCannotBeOpenedGivesNothing) {
    // An empty name, a missing path, a regular file and an empty folder each give a sum of 0
    // without a single callback.
    for (const std::string& folder : {std::string(), (root() / "missing").string(), (root() / "a.flv").string(),
                                      (root() / "empty").string()}) {
        int calls = 0;
        EXPECT_EQ(CollectMatchingFiles(folder, "*", true, [&](const std::string&) { return ++calls; }), 0) << folder;
        EXPECT_EQ(calls, 0) << folder;
    }
}

TEST(CollectMatchingFiles, LinksAreFollowedOnceAndSpecialFilesSkipped) {
    testsupport::TempDir dir;
    const fs::path root = dir.path();
    Touch(root / "a.mp4");
    Touch(root / "sub/b.mp4");
    fs::create_directory_symlink("..", root / "sub/up");       // back to the top: a loop
    fs::create_directory_symlink("sub", root / "alias");       // the same folder twice
    fs::create_symlink("a.mp4", root / "link.mp4");            // a file through a link
    fs::create_symlink("nowhere.mp4", root / "dangling.mp4");  // a link to nothing
    ASSERT_EQ(mkfifo((root / "pipe.mp4").c_str(), 0600), 0);   // opening this would block the prober

    // "alias" sorts before "sub", so the folder's files come out under the alias.
    EXPECT_EQ(Collect(root, root.string(), "*.mp4", true), (Strings{"a.mp4", "alias/b.mp4", "link.mp4"}));
    EXPECT_EQ(Collect(root, root.string(), "*.mp4", false), (Strings{"a.mp4", "link.mp4"}));
    // A walk that starts below the loop still ends.
    EXPECT_EQ(Collect(root, (root / "sub").string(), "*.mp4", true), (Strings{"sub/b.mp4", "sub/up/a.mp4",
                                                                              "sub/up/link.mp4"}));
}

TEST(CollectMatchingFiles, UnreadableSubfolderIsSkippedSilently) {
    testsupport::TempDir dir;
    const fs::path root = dir.path();
    Touch(root / "ok/x.mp4");
    Touch(root / "locked/y.mp4");
    Touch(root / "z.mp4");
    const auto open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec;
    // Mode 0755 on the top folder and "ok", so only "locked" denies access.
    fs::permissions(root, open);
    fs::permissions(root / "ok", open);
    fs::permissions(root / "locked", fs::perms::none);
    const Strings expected = {"ok/x.mp4", "z.mp4"};

    if (geteuid() != 0) {
        EXPECT_EQ(Collect(root, root.string(), "*.mp4", true), expected);
        // Owner access is restored so the temporary folder can be removed afterwards.
        fs::permissions(root / "locked", fs::perms::owner_all);
        return;
    }
    // The superuser reads every folder: walk as an ordinary user in a child process.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        // Switches to group and user 65534 before walking. If either switch fails the child exits
        // with 2.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        // Exit code 77 tells the parent to skip the test, because this user cannot reach the
        // temporary folder at all.
        if (access(root.c_str(), R_OK | X_OK) != 0)
            _exit(77);
        std::string out;
        for (const std::string& path : Collect(root, root.string(), "*.mp4", true))
            out += path + "\n";
        // _exit ends the child without running atexit handlers or flushing stdio buffers inherited
        // from the parent. A short write exits with 3.
        const ssize_t written = write(fds[1], out.data(), out.size());
        _exit(written == static_cast<ssize_t>(out.size()) ? 0 : 3);
    }
    // The parent closes its write end, so read returns 0 once the child has finished and closed
    // its own end.
    close(fds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Permissions are restored before the remaining ASSERTs, so an early return still leaves the
    // folder deletable.
    fs::permissions(root / "locked", fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "the temporary folder is not reachable for an ordinary user";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(out, "ok/x.mp4\nz.mp4\n");
}

}  // namespace
}  // namespace folderpicker
