// Converting with the window as a person does: clips added by path and by a
// drop, "MP4" and "H.264 video" chosen, an output folder typed, Start pressed;
// then Stop in the middle, Remove of the row being converted, dragging it out,
// and saving next to the sources. Real Tulmek and Sarvit on generated clips.
#include "common/tools/probe.h"
#include "common/widgets/tab_columns_combo.h"
#include "converter/catalog/format_catalog.h"
#include "converter/filelist/file_list_model.h"
#include "converter/filelist/file_list_view.h"
#include "converter/mainwindow/main_ids.h"

#include "app_test_util.h"
#include "window_test_util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

using namespace converter;
using namespace windowtest;
namespace fs = std::filesystem;

namespace {

// Long enough to be caught while it converts.
std::string LongClip() {
    // 40 seconds of 320x240 H.264 video with a 440 Hz stereo AAC tone, made from lavfi test
    // sources.
    return testsupport::MakeClip("long_320x240_40s.mp4",
                                 {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=40", "-f", "lavfi",
                                  "-i", "sine=frequency=440:sample_rate=44100:duration=40", "-ac", "2", "-c:v",
                                  "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac",
                                  "-shortest"});
}

// Picks an entry of one of the two drop-down lists as a person would.
void Choose(QComboBox* list, int index) {
    // A missing entry leaves the index at -1, and the test fails here instead of choosing nothing.
    ASSERT_GE(index, 0);
    list->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's pick;
    // emitting it makes the window react as it would to a person.
    emit list->activated(index);
}

void ChooseMp4AndH264(MainWindow& w) {
    auto* formats = w.FormatList();
    int mp4 = -1;
    for (int i = 0; i < formats->count(); ++i)
        if (formats->itemText(i) == "MP4\t.mp4") mp4 = i;
    Choose(formats, mp4);
    auto* presets = w.PresetList();
    int h264 = -1;
    for (int i = 0; i < presets->count(); ++i)
        if (widgets::SplitTabColumns(presets->itemText(i)).first == "H.264 video") h264 = i;
    Choose(presets, h264);
}

void SetOutputFolder(MainWindow& w, const std::string& folder) {
    // Only the edit text is set, as if typed; no entry of the recent list is selected.
    qobject_cast<QComboBox*>(w.Control(kIdOutputFolder))->setEditText(QString::fromStdString(folder));
}

void PressButton(MainWindow& w, int id) {
    // Button states are refreshed first so the check below sees current states, not stale ones.
    w.UpdateCommandStates();
    auto* button = qobject_cast<QPushButton*>(w.Control(id));
    // A hidden or disabled button fails the test with its id, instead of a click that does
    // nothing.
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

bool WaitForRowStatus(MainWindow& w, int row, int32_t status, int ms = 60000) {
    // The count check comes first, so Item(row) is never asked for a row that does not exist yet.
    return WaitUntil([&] { return w.Rows()->Count() > row && w.Rows()->Item(row)->status == status; }, ms);
}

std::vector<std::string> ConvertingFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overload turns a missing folder into an empty list instead of throwing.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".converting") names.push_back(entry.path().string());
    return names;
}

// Each test gets AppTest's private home, scratch folder and message-box watcher.
class ConvertE2E : public AppTest {};

}  // namespace

// Three rows: an H.264/AAC clip and a WAV added by path, then a copy of the clip dropped on the
// window, so both ways of adding are covered.
TEST_F(ConvertE2E, ConvertsEveryRowToMp4) {
    const std::string video = testsupport::ClipH264Aac(2.0);
    const std::string audio = testsupport::ClipAudioWav(2.0);
    // The copy has another name, so the dropped path differs from the clip added by path.
    fs::copy_file(video, dir.file("second.mp4"));
    const std::string out = dir.file("out folder");
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        w.AddPaths({video, audio}, false);
        ASSERT_TRUE(WaitUntilAdded(w));
        DropPaths(&w, {dir.file("second.mp4")});
        // The dropped row is awaited by row count, because it appears only after its probe.
        ASSERT_TRUE(WaitUntil([&] { return w.Rows()->Count() == 3; }));
        EXPECT_FALSE(w.Rows()->Item(0)->thumbnail.isNull());  // a video gets its picture
        ChooseMp4AndH264(w);
        SetOutputFolder(w, out);
        PressButton(w, kIdStart);
        // Right after the click, with no waiting, the batch already counts as converting.
        EXPECT_EQ(w.State(), BatchState::Converting);
        // Allows up to two minutes for three two-second clips; once the batch is idle, the title
        // is back to the plain name.
        ASSERT_TRUE(WaitUntil([&] { return w.State() == BatchState::Idle; }, 120000));
        EXPECT_EQ(w.windowTitle(), "Corvina");
        for (int row = 0; row < 3; ++row) {
            const ConvertItem* item = w.Rows()->Item(row);
            EXPECT_EQ(item->status, kStatusSucceeded) << row;
            EXPECT_EQ(w.Rows()->CellText(row, filelist::kColumnStatus), "Succeeded!");
            EXPECT_EQ(w.Rows()->RowIcon(row), filelist::kIconCheck);
            EXPECT_EQ(fs::path(item->outputPath).parent_path().string(), out);
            EXPECT_EQ(fs::path(item->outputPath).extension(), ".mp4");
            EXPECT_EQ(w.Rows()->CellText(row, filelist::kColumnOutput).toStdString(),
                      fs::path(item->outputPath).filename().string());
            tools::MediaInfo info;
            ASSERT_EQ(tools::ProbeMediaFile(testsupport::ToolPath("Sarvit"), item->outputPath, info, nullptr), 0);
            // Row 1 is the WAV, so only rows 0 and 2 must carry a video stream.
            EXPECT_EQ(!info.videoStreams.empty(), row != 1) << row;  // the WAV has no picture
            EXPECT_FALSE(info.audioStreams.empty()) << row;
            // The probed duration divided by 1e6 gives seconds; each output must be 2.0 s within
            // 0.3.
            EXPECT_NEAR(info.duration / 1e6, 2.0, 0.3) << row;
        }
        EXPECT_TRUE(ConvertingFiles(out).empty());
        // A converted row can be played and renamed.
        w.FileList()->SelectRow(0);
        w.UpdateCommandStates();
        EXPECT_TRUE(w.Command(kCmdRename)->isEnabled());
        EXPECT_TRUE(w.Command(kCmdPlay)->isEnabled());
    });
    // No message box may have appeared during the whole run.
    EXPECT_TRUE(boxes.texts.empty());
    const ConverterSettings stored = StoredSettings();
    // The typed output folder became the only recent folder when the window closed.
    EXPECT_EQ(stored.recentFolders.Entries(), std::vector<std::string>{out});
    // The format and preset chosen are what the next start selects.
    EXPECT_GT(stored.formatIndex, 0);
    EXPECT_GE(stored.presetIndex, 0);
    // A second start must select what the first one stored.
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        EXPECT_EQ(w.FormatList()->currentText(), "MP4\t.mp4");
        EXPECT_EQ(widgets::SplitTabColumns(w.PresetList()->currentText()).first, "H.264 video");
        EXPECT_EQ(qobject_cast<QComboBox*>(w.Control(kIdOutputFolder))->currentText().toStdString(), out);
    });
}

// Two 40-second clips, so the first one is still converting when Stop is pressed.
TEST_F(ConvertE2E, StopInTheMiddleCancelsTheCurrentFile) {
    const std::string out = dir.file("out");
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        w.AddPaths({LongClip(), LongClip()}, false);
        ASSERT_TRUE(WaitUntilAdded(w));
        ASSERT_EQ(w.Rows()->Count(), 2);
        ChooseMp4AndH264(w);
        SetOutputFolder(w, out);
        PressButton(w, kIdStart);
        ASSERT_TRUE(WaitForRowStatus(w, 0, kStatusConverting));
        // The title ends with the batch position, here file 1 of 2.
        EXPECT_TRUE(w.windowTitle().endsWith("1/2")) << w.windowTitle().toStdString();
        PressButton(w, kIdStop);
        // Stop takes effect before PressButton returns, so no wait is needed for Idle.
        EXPECT_EQ(w.State(), BatchState::Idle);
        EXPECT_EQ(w.Rows()->Item(0)->status, kStatusCanceled);
        EXPECT_EQ(w.Rows()->CellText(0, filelist::kColumnStatus), "Canceled!");
        EXPECT_EQ(w.Rows()->Item(1)->status, kStatusNone);  // untouched
        EXPECT_TRUE(ConvertingFiles(out).empty());
        // The canceled output file does not exist either, besides the .converting file.
        EXPECT_FALSE(fs::exists(w.Rows()->Item(0)->outputPath));
        EXPECT_TRUE(w.Control(kIdStart)->isVisible());
        EXPECT_EQ(qobject_cast<QPushButton*>(w.Control(kIdStop))->text(), "Stop");
        EXPECT_EQ(w.windowTitle(), "Corvina");
    });
}

// Removing the row being converted must first stop the batch and then drop the row; the second row
// is never started.
TEST_F(ConvertE2E, RemoveWhileTheRowConvertsStopsFirst) {
    const std::string out = dir.file("out");
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        w.AddPaths({LongClip(), testsupport::ClipH264Aac(2.0)}, false);
        ASSERT_TRUE(WaitUntilAdded(w));
        ChooseMp4AndH264(w);
        SetOutputFolder(w, out);
        PressButton(w, kIdStart);
        ASSERT_TRUE(WaitForRowStatus(w, 0, kStatusConverting));
        w.FileList()->SelectRow(0);
        w.UpdateCommandStates();
        w.ExecuteCommand(kCmdRemove);
        EXPECT_EQ(w.State(), BatchState::Idle);
        ASSERT_EQ(w.Rows()->Count(), 1);
        // The remaining row is the short clip, still untouched, because the stop came before it
        // started.
        EXPECT_EQ(w.Rows()->Item(0)->status, kStatusNone);
        // After the selected row is removed, no row is current.
        EXPECT_EQ(w.Rows()->CurrentRow(), -1);
        EXPECT_TRUE(ConvertingFiles(out).empty());
    });
}

// Here the short clip comes first and finishes, so the long second row is the one being converted.
TEST_F(ConvertE2E, DraggingTheConvertingRowOutStopsAndRemovesIt) {
    const std::string out = dir.file("out");
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        w.AddPaths({testsupport::ClipH264Aac(2.0), LongClip()}, false);
        ASSERT_TRUE(WaitUntilAdded(w));
        ChooseMp4AndH264(w);
        SetOutputFolder(w, out);
        PressButton(w, kIdStart);
        ASSERT_TRUE(WaitForRowStatus(w, 1, kStatusConverting));
        EXPECT_EQ(w.Rows()->Item(0)->status, kStatusSucceeded);
        // Moving the converting row is refused, whatever the mouse does.
        filelist::FileListView* list = w.FileList();
        w.FileList()->SelectRow(1);
        const QRect rowRect = list->visualRect(w.Rows()->index(1, filelist::kColumnInput));
        // The drag starts 10 pixels into the input cell, at the row's vertical middle.
        const QPoint grip(rowRect.left() + 10, rowRect.center().y());
        // Dragging up to y 3 would move the row to the top, but for a row being converted nothing
        // may change.
        MouseDrag(list->viewport(), grip, QPoint(grip.x(), 3));
        ASSERT_EQ(w.Rows()->Count(), 2);
        EXPECT_EQ(w.Rows()->Item(1)->status, kStatusConverting);
        // Out of the list: the batch stops, then the row goes.
        const QPoint outside(grip.x(), list->viewport()->height() + 60);
        MouseDrag(list->viewport(), grip, outside);
        ASSERT_EQ(w.Rows()->Count(), 1);
        EXPECT_EQ(w.State(), BatchState::Idle);
        // The row that finished earlier is kept, with its status.
        EXPECT_EQ(w.Rows()->Item(0)->status, kStatusSucceeded);
        EXPECT_TRUE(ConvertingFiles(out).empty());
    });
}

// With save-to-input-folders on, the output goes beside its source, so the output folder may stay
// empty.
TEST_F(ConvertE2E, SaveToInputFoldersNeedsNoOutputFolder) {
    // The WAV is copied into the scratch folder, so the output lands there and not beside the
    // shared generated clip.
    fs::copy_file(testsupport::ClipAudioWav(2.0), dir.file("tone.wav"));
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        w.AddPaths({dir.file("tone.wav")}, false);
        ASSERT_TRUE(WaitUntilAdded(w));
        ChooseMp4AndH264(w);
        // Cleared, so only the input-folder switch decides where the output goes.
        SetOutputFolder(w, "");
        qobject_cast<QCheckBox*>(w.Control(kIdSaveToInputFolders))->click();
        PressButton(w, kIdStart);
        ASSERT_TRUE(WaitUntil([&] { return w.State() == BatchState::Idle; }, 60000));
        EXPECT_EQ(w.Rows()->Item(0)->status, kStatusSucceeded);
        // tone.wav becomes tone.mp4 in the same folder: the chosen format's extension replaces the
        // source's.
        EXPECT_EQ(w.Rows()->Item(0)->outputPath, dir.file("tone.mp4"));
        EXPECT_TRUE(fs::exists(dir.file("tone.mp4")));
    });
    EXPECT_TRUE(boxes.texts.empty());
    // With outputs beside their sources, no folder is added to the recent list.
    EXPECT_TRUE(StoredSettings().recentFolders.Entries().empty());
}
