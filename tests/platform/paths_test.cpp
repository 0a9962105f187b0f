/*
 * Exercises the path helpers against real folders in a temporary directory: creating nested
 * folders, making temp files that honour TMPDIR, numbering free names with " (n)", and finding the
 * XDG user folders together with their fallbacks.
 */
#include "platform/paths.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

TEST(Paths, EnsureFolderCreatesEveryLevel) {
    testsupport::TempDir dir;
    const std::string deep = dir.file("a/b c/ü/d");
    EXPECT_TRUE(platform::EnsureFolder(deep));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(platform::EnsureFolder(deep));       // exists already
    EXPECT_TRUE(platform::EnsureFolder(deep + "/")); // trailing separator
    testsupport::WriteFile(dir.file("file"), "x");
    // A regular file in the middle of the path makes creation fail rather than being replaced.
    EXPECT_FALSE(platform::EnsureFolder(dir.file("file/sub")));
    // The empty path is refused.
    EXPECT_FALSE(platform::EnsureFolder(""));
}

TEST(Paths, TempFileNamesAreFreshEmptyFilesInTheTempFolder) {
    testsupport::TempDir dir;
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    setenv("TMPDIR", dir.path().c_str(), 1);
    const std::string a = platform::MakeTempFileName("~CR");
    const std::string b = platform::MakeTempFileName("~CR");
    setenv("TMPDIR", dir.file("missing").c_str(), 1);
    const std::string none = platform::MakeTempFileName("~CR");
    // TMPDIR is restored before any ASSERT can return early, so a failure here cannot leak the
    // changed variable into later tests.
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");

    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(fs::path(a).parent_path(), dir.path());
    // rfind at position 0 matches only at the start, so this checks that the name begins with the
    // prefix.
    EXPECT_EQ(fs::path(a).filename().string().rfind("~CR", 0), 0u);
    EXPECT_TRUE(fs::is_regular_file(a));
    EXPECT_EQ(fs::file_size(a), 0u);
    // A TMPDIR pointing at a folder that does not exist yields an empty name, and that folder is
    // not created.
    EXPECT_EQ(none, "");
}

TEST(Paths, UniqueNames) {
    testsupport::TempDir dir;
    const std::string folder = dir.path().string();
    // The name comes back without the extension; once clip.mp4 and clip (1).mp4 are taken, the
    // first free number is 2.
    EXPECT_EQ(platform::MakeUniqueName(folder, "clip", ".mp4"), "clip");
    testsupport::WriteFile(dir.file("clip.mp4"), "");
    testsupport::WriteFile(dir.file("clip (1).mp4"), "");
    EXPECT_EQ(platform::MakeUniqueName(folder, "clip", ".mp4"), "clip (2)");
    EXPECT_EQ(platform::MakeUniquePath(folder, "clip", ".mp4"), folder + "/clip (2).mp4");
    // Only the given extension counts, so clip.mkv is still free.
    EXPECT_EQ(platform::MakeUniqueName(folder, "clip", ".mkv"), "clip");
    // A folder of that name counts as taken as well.
    fs::create_directory(dir.file("clip (2).mp4"));
    EXPECT_EQ(platform::MakeUniqueName(folder, "clip", ".mp4"), "clip (3)");
    // A trailing separator on the folder is not doubled in the result.
    EXPECT_EQ(platform::MakeUniquePath(folder + "/", "x", ".a"), folder + "/x.a");
}

TEST(Paths, UserFolders) {
    testsupport::IsolatedHome home;
    const std::string h = (home.path() / "home").string();
    EXPECT_EQ(platform::HomeFolder(), h);
    EXPECT_EQ(platform::UserDataFolder(), (home.path() / "data").string());
    EXPECT_EQ(platform::UserConfigFolder(), (home.path() / "config").string());
    EXPECT_EQ(platform::UserVideosFolder(), h + "/Videos");
    // $HOME in user-dirs.dirs expands to the isolated home, and the comment and the other entry do
    // not disturb the videos entry.
    testsupport::WriteFile((home.path() / "config" / "user-dirs.dirs").string(),
                           "# comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_VIDEOS_DIR=\"$HOME/Filme\"\n");
    EXPECT_EQ(platform::UserVideosFolder(), h + "/Filme");
    // Without XDG_DATA_HOME the data folder falls back to .local/share under the home folder.
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(platform::UserDataFolder(), h + "/.local/share");

    EXPECT_EQ(platform::RunningProgramFolder(), fs::canonical("/proc/self/exe").parent_path().string());
    EXPECT_EQ(platform::FolderOf("/a/b/c"), "/a/b");
    EXPECT_EQ(platform::FolderOf("c"), "");
    // A path directly under the root has "/" as its folder, while a bare name has none.
    EXPECT_EQ(platform::FolderOf("/c"), "/");
}
