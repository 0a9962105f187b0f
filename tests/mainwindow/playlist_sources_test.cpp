// Playlist files given to the converter: their entries join the list, the
// playlist itself never does.
#include "converter/filelist/file_list_model.h"
#include "converter/worker/convert_item.h"

#include "app_test_util.h"
#include "window_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace converter;
using namespace windowtest;

namespace {

class PlaylistSources : public ::testing::Test {
protected:
    void SetUp() override { UseBuildTreeAsAppFolder(); }

    std::vector<std::string> SourcesOf(MainWindow& w) {
        std::vector<std::string> sources;
        for (int row = 0; row < w.Rows()->Count(); ++row) sources.push_back(w.Rows()->Item(row)->sourcePath);
        return sources;
    }

    testsupport::IsolatedHome home;
    testsupport::TempDir dir;
    MessageBoxWatcher boxes;
};

}  // namespace

TEST_F(PlaylistSources, AnM3uOfThreeClipsAddsThreeRowsThroughAddPaths) {
    // One entry relative to the playlist's folder, one absolute, and a clip
    // with blanks and non-ASCII letters in its name; comments and blank lines between.
    std::filesystem::copy_file(testsupport::ClipH264Aac(2.0), dir.file("near clip.mp4"));
    std::filesystem::create_directories(dir.path() / "sub");
    std::filesystem::copy_file(testsupport::ClipAudioWav(2.0), dir.file("sub/Grüße 100%.wav"));
    const std::string absolute = testsupport::ClipH264Aac(3.0);
    testsupport::WriteFile(dir.file("three.M3U"), "#EXTM3U\r\n#EXTINF:2,Near\r\nnear clip.mp4\r\n\r\n  " + absolute +
                                                      "  \r\nsub/Grüße 100%.wav\r\n");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path("/");  // relative entries must not depend on the current folder
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        w.AddPaths({dir.file("three.M3U")}, false);
        ASSERT_TRUE(WaitUntilAdded(w));
        EXPECT_EQ(SourcesOf(w), (std::vector<std::string>{dir.file("near clip.mp4"), absolute,
                                                          dir.file("sub/Grüße 100%.wav")}));
    });
    std::filesystem::current_path(before);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(PlaylistSources, PlsEntriesAreAddedAndUnreadablePlaylistsAddNothing) {
    const std::string clip = testsupport::ClipH264Aac(2.0);
    testsupport::WriteFile(dir.file("list.pls"), "[playlist]\nFile1=" + clip + "\nFile3=" + dir.file("missing.mp4") +
                                                     "\nNumberOfEntries=3\n");
    testsupport::WriteFile(dir.file("broken.pls"), "[playlist]\nFile1=" + clip + "\n");  // no NumberOfEntries
    testsupport::WriteFile(dir.file("binary.m3u"), std::string("\0\x01\xff\xfe", 4));
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        w.AddPaths({dir.file("list.pls"), dir.file("broken.pls"), dir.file("binary.m3u"), dir.file("nothing.m3u")},
                   false);
        ASSERT_TRUE(WaitUntilAdded(w));
        // The missing entry is skipped like any file that cannot be probed.
        EXPECT_EQ(SourcesOf(w), (std::vector<std::string>{clip}));
    });
    EXPECT_TRUE(boxes.texts.empty());
}
