// Adding with the real prober and frame grabber on generated clips: the order
// of rows from a mix of good, broken and picture files, Start while files are
// still coming, closing meanwhile, and a folder of a thousand tiny sound clips
// added while the window keeps answering.
#include "common/tools/served_tools.h"
#include "common/tools/served_wire.h"
#include "converter/filelist/file_list_model.h"
#include "converter/mainwindow/main_ids.h"

#include "app_test_util.h"
#include "stall_watch.h"
#include "window_test_util.h"

#include <QComboBox>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace converter;
using namespace windowtest;
namespace fs = std::filesystem;

namespace {

// A fifth of a second of a tiny video with sound.
std::string TinyClip() {
    return testsupport::MakeClip("tiny_32x24_0.2s.mp4",
                                 {"-f", "lavfi", "-i", "testsrc=size=32x24:rate=25:duration=0.2", "-f", "lavfi", "-i",
                                  "sine=frequency=440:sample_rate=8000:duration=0.2", "-c:v", "libx264", "-preset",
                                  "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

// A twentieth of a second of sound: probed, with no picture to grab.
std::string TinySound() {
    return testsupport::MakeClip("tiny_8k_0.05s.wav",
                                 {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=0.05"});
}

std::vector<std::string> Sources(MainWindow& w) {
    std::vector<std::string> paths;
    for (int row = 0; row < w.Rows()->Count(); ++row) paths.push_back(w.Rows()->Item(row)->sourcePath);
    return paths;
}

class AddingE2E : public AppTest {};

}  // namespace

TEST_F(AddingE2E, RowsKeepTheGivenOrderAmongBrokenAndPictureFiles) {
    // Slow and quick files alternate, so that later files are often ready first.
    const std::string longVideo = dir.file("long.mp4");
    fs::copy_file(testsupport::MakeClip("long_320x240_12s.mp4",
                                        {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=12", "-c:v",
                                         "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"}),
                  longVideo);
    const std::string broken = dir.file("broken.mp4");
    std::ofstream(broken) << "this is not a video at all";
    const std::string text = dir.file("notes.txt");
    std::ofstream(text) << "hello";
    const std::string audio = testsupport::ClipAudioWav(2.0);
    std::vector<std::string> given, expected;
    for (int i = 0; i < 4; ++i) {
        const std::string video = dir.file("video" + std::to_string(i) + ".mp4");
        fs::copy_file(testsupport::ClipH264Aac(2.0), video);
        for (const std::string& path : {longVideo, broken, video, StillPicture(), audio, text}) given.push_back(path);
        for (const std::string& path : {longVideo, video, audio}) expected.push_back(path);
    }
    given.push_back(dir.file("missing.mp4"));
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        DropPaths(&w, given);
        EXPECT_TRUE(w.Adding());
        ASSERT_TRUE(WaitUntilAdded(w, 120000));
        EXPECT_EQ(Sources(w), expected);
        for (int row = 0; row < w.Rows()->Count(); ++row) {
            const ConvertItem* item = w.Rows()->Item(row);
            EXPECT_EQ(item->thumbnail.isNull(), item->kind != kKindVideo) << row;
            EXPECT_EQ(w.Rows()->CellText(row, filelist::kColumnInput).toStdString(),
                      fs::path(item->sourcePath).filename().string());
        }
        EXPECT_EQ(w.Rows()->CellText(0, filelist::kColumnLength), "0:12");
        EXPECT_EQ(w.Rows()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "12");
    });
    EXPECT_TRUE(boxes.texts.empty());  // nothing is said about files that are skipped
}

TEST_F(AddingE2E, StartWhileAddingConvertsEveryFile) {
    const std::string out = dir.file("out");
    std::vector<std::string> given;
    for (int i = 0; i < 3; ++i) {
        given.push_back(dir.file("clip" + std::to_string(i) + ".mp4"));
        fs::copy_file(TinyClip(), given.back());
    }
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        qobject_cast<QComboBox*>(w.Control(kIdOutputFolder))->setEditText(QString::fromStdString(out));
        w.AddPaths(given, false);
        auto* start = qobject_cast<QPushButton*>(w.Control(kIdStart));
        w.UpdateCommandStates();
        ASSERT_TRUE(start->isEnabled());
        QTest::mouseClick(start, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return w.State() == BatchState::Converting; }, 60000));
        EXPECT_EQ(w.Rows()->Count(), 3);
        ASSERT_TRUE(WaitUntil([&] { return w.State() == BatchState::Idle; }, 120000));
        for (int row = 0; row < 3; ++row) EXPECT_EQ(w.Rows()->Item(row)->status, kStatusSucceeded) << row;
    });
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(AddingE2E, ClosingWhileAddingEndsPromptlyAndLeavesNoScratchFiles) {
    testsupport::TempDir scratch;
    testsupport::ScopedEnv tmp("TMPDIR", scratch.path().c_str());
    std::vector<std::string> given;
    for (int i = 0; i < 40; ++i) {
        given.push_back(dir.file("clip" + std::to_string(i) + ".mp4"));
        fs::copy_file(testsupport::ClipH264Aac(2.0), given.back());
    }
    QElapsedTimer closing;
    int rowsAtClose = 0;
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        w.AddPaths(given, false);
        ASSERT_TRUE(WaitUntil([&] { return w.Rows()->Count() >= 2; }, 60000));
        closing.start();
        w.close();
        rowsAtClose = w.Rows()->Count();
        EXPECT_TRUE(w.Finished());
        EXPECT_FALSE(w.Adding());
    });
    // The window and the program are gone, with the tools in hand stopped.
    EXPECT_LT(closing.elapsed(), 3000);
    EXPECT_LT(rowsAtClose, 40);
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

TEST_F(AddingE2E, AThousandFileFolderKeepsTheWindowAnswering) {
    const std::string folder = dir.file("many");
    fs::create_directories(folder);
    for (int i = 0; i < 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "tiny%04d.wav", i);
        fs::copy_file(TinySound(), folder + "/" + name);
    }
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        testsupport::StallWatch watch;
        int seenWhileAdding = 0;
        w.AddPaths({folder}, false);
        ASSERT_TRUE(WaitUntil(
            [&] {
                if (w.Adding()) seenWhileAdding = std::max(seenWhileAdding, w.Rows()->Count());
                return !w.Adding();
            },
            600000));
        EXPECT_EQ(w.Rows()->Count(), 1000);
        EXPECT_EQ(fs::path(w.Rows()->Item(999)->sourcePath).filename(), "tiny0999.wav");
        EXPECT_GT(seenWhileAdding, 0);  // rows appeared while the rest were still coming
        // Generous: a window that probed on its own thread would stall for minutes.
        EXPECT_LT(watch.LongestStallMs(), 2000);
    });
}

// Five hundred files through the served prober and grabber, one of them made to
// crash its prober (and then its grabber): it fails alone, every other
// row is complete, and the served processes are gone after the idle time.
TEST_F(AddingE2E, FiveHundredFilesThroughTheServedToolsWithAFaultyOne) {
    const std::string folder = dir.file("many");
    fs::create_directories(folder);
    for (int i = 0; i < 500; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "clip%03d.mp4", i);
        fs::copy_file(TinyClip(), folder + "/" + name);
    }
    fs::rename(folder + "/clip100.mp4", folder + "/crash-clip100.mp4");
    testsupport::ScopedEnv idle("VANTREL_SERVED_IDLE_MS", "300");
    testsupport::ScopedEnv fault(tools::served::kFaultVariable, "crash:crash-clip");
    int most = 0;
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        testsupport::StallWatch watch;
        w.AddPaths({folder}, false);
        ASSERT_TRUE(WaitUntil(
            [&] {
                most = std::max(most, tools::ServedProcessCount());
                return !w.Adding();
            },
            600000));
        ASSERT_EQ(w.Rows()->Count(), 499);
        for (int row = 0; row < w.Rows()->Count(); ++row) {
            const ConvertItem* item = w.Rows()->Item(row);
            EXPECT_EQ(fs::path(item->sourcePath).filename().string().rfind("crash-", 0), std::string::npos);
            EXPECT_EQ(item->kind, kKindVideo) << row;
            EXPECT_FALSE(item->thumbnail.isNull()) << row;
            EXPECT_FALSE(w.Rows()->CellText(row, filelist::kColumnLength).isEmpty()) << row;
        }
        EXPECT_LT(watch.LongestStallMs(), 2000);  // generous: the benchmark measures the real figure
    });
    EXPECT_GT(most, 0);
    EXPECT_LE(most, 2 * std::max(1, QThread::idealThreadCount()));
    EXPECT_TRUE(WaitUntil([] { return tools::ServedProcessCount() == 0; }, 20000));
    tools::DisableServedTools();
}
