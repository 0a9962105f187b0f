// The converter's window with the real tools on generated clips, driven as a
// person would: adding files by path and by a drop, and what the rows show.
#include "common/widgets/control_id.h"
#include "converter/filelist/file_list_model.h"
#include "converter/filelist/file_list_view.h"
#include "converter/mainwindow/main_ids.h"

#include "app_test_util.h"
#include "window_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace converter;
using namespace windowtest;

namespace {

std::string StillPicture() {
    return testsupport::MakeClip("still_64x48.png", {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=1", "-frames:v", "1"});
}

class WindowE2E : public ::testing::Test {
protected:
    void SetUp() override { UseBuildTreeAsAppFolder(); }

    testsupport::IsolatedHome home;
    testsupport::TempDir dir;
    MessageBoxWatcher boxes;
};

}  // namespace

TEST_F(WindowE2E, AddPathsProbesMediaAndSkipsTheRest) {
    const std::string video = testsupport::ClipH264Aac(2.0);
    const std::string audio = testsupport::ClipAudioWav(3.0);
    const std::string broken = dir.file("broken.mp4");
    std::ofstream(broken) << "this is not a video at all";
    const std::string text = dir.file("notes.txt");
    std::ofstream(text) << "hello";
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        w.AddPaths({video, StillPicture(), broken, audio, text, dir.file("missing.mp4")}, false);
        auto* rows = w.Rows();
        ASSERT_EQ(rows->Count(), 2);
        EXPECT_EQ(rows->CellText(0, filelist::kColumnInput).toStdString(), std::filesystem::path(video).filename().string());
        EXPECT_EQ(rows->CellText(1, filelist::kColumnInput), "audio_3.000000.wav");
        EXPECT_EQ(rows->Item(0)->kind, kKindVideo);
        EXPECT_EQ(rows->Item(1)->kind, kKindAudioOnly);
        EXPECT_TRUE(rows->Item(0)->flags & kItemSourceProbed);
        EXPECT_EQ(rows->CellText(0, filelist::kColumnLength), "0:02");
        EXPECT_EQ(rows->CellText(1, filelist::kColumnLength), "0:03");
        // 3 s of 16-bit stereo at 44.1 kHz is about 517 KB.
        EXPECT_EQ(rows->CellText(1, filelist::kColumnSize).toStdString(),
                  std::to_string(std::filesystem::file_size(audio) / 1024) + " KB");
        EXPECT_EQ(rows->CellText(0, filelist::kColumnStatus), "");
        EXPECT_EQ(rows->RowIcon(0), filelist::kIconNone);
        EXPECT_EQ(rows->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "2");
        EXPECT_EQ(w.AddFile(StillPicture()), -1);
        EXPECT_EQ(w.AddFile(broken), -1);
    });
    EXPECT_TRUE(boxes.texts.empty());  // nothing is said about files that are skipped
}

TEST_F(WindowE2E, DroppedFilesAreAddedInOrder) {
    const std::string video = testsupport::ClipH264Aac(2.0);
    const std::string audio = testsupport::ClipAudioWav(2.0);
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        DropPaths(&w, {audio, video});
        ASSERT_TRUE(WaitUntil([&] { return w.Rows()->Count() == 2; }));
        EXPECT_EQ(w.Rows()->Item(0)->sourcePath, audio);
        EXPECT_EQ(w.Rows()->Item(1)->sourcePath, video);
        // A drop on the list is a drop on the window.
        DropPaths(w.FileList()->viewport(), {video});
        ASSERT_TRUE(WaitUntil([&] { return w.Rows()->Count() == 3; }));
    });
}

TEST_F(WindowE2E, CommandLineSourcesJoinTheList) {
    // A relative path: the command line reads a leading "/" as an option.
    std::filesystem::copy_file(testsupport::ClipH264Aac(2.0), dir.file("clip.mp4"));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    RunApp({"Corvina", "clip.mp4", "-o", "out"}, [&](ConverterApp& app, MainWindow& w) {
        ASSERT_TRUE(WaitUntil([&] { return w.Rows()->Count() == 1; }));
        EXPECT_TRUE(app.CommandLine().sourcePaths.empty());
    });
    std::filesystem::current_path(before);
}
