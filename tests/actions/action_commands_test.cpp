// The window's commands on files after a conversion, wired as the program
// wires them: Properties, Play, Play All, Play Source File, the "Play" links,
// Copy to Folder, the end of a batch with auto play and auto shutdown (logind
// faked on a private bus), and a cut and volume set in the sheet reaching the
// converted file.
#include "common/desktop/power_off.h"
#include "common/widgets/control_id.h"
#include "common/widgets/tab_columns_combo.h"
#include "converter/actions/copy_dialogs.h"
#include "converter/filelist/file_list_model.h"
#include "converter/filelist/file_list_view.h"
#include "converter/mainwindow/action_commands.h"
#include "converter/mainwindow/main_ids.h"
#include "converter/properties/conversion_sheet.h"
#include "converter/properties/options_page.h"
#include "converter/properties/properties_ids.h"
#include "converter/properties/range_slider.h"

#include "../mainwindow/app_test_util.h"
#include "../mainwindow/window_test_util.h"
#include "actions_test_util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>

using namespace converter;
using windowtest::MessageBoxWatcher;
using windowtest::WaitUntil;
namespace fs = std::filesystem;

namespace {

// A batch that ends as soon as it starts.
class FinishingWorker : public BatchWorker {
public:
    // Hands every batch straight back to the host as finished, so tests reach the end-of-batch
    // handling without converting anything.
    explicit FinishingWorker(ConvertHost& host) : host_(host) {}
    bool StartBatch() override {
        // ConvertDone runs on the next pass of the event loop, after StartBatch has returned true,
        // so the window sees the batch start before it ends.
        QTimer::singleShot(0, [&host = host_] { host.ConvertDone(); });
        return true;
    }
    void Stop() override {}

private:
    ConvertHost& host_;
};

class ActionCommandsTest : public ::testing::Test {
protected:
    // Fills in only the services a test left unset, so a test can pass a real launcher or
    // power-off and get recording fakes for the rest. The window is shown and waited on until
    // exposed, so dialogs and clicks work.
    std::unique_ptr<MainWindow> Make(MainWindowState state = {}, ActionServices services = {}) {
        MainWindowServices s;
        s.makeWorker = [](ConvertHost& host) -> std::unique_ptr<BatchWorker> {
            return std::make_unique<FinishingWorker>(host);
        };
        s.openFolder = [](const std::string&) { return true; };
        // Unless a test names one, the output folder is dir/out, the folder the copy tests expect
        // the destination chooser to start at.
        if (state.outputFolder.empty()) state.outputFolder = dir.file("out");
        auto window = std::make_unique<MainWindow>(std::move(s), std::move(state));
        // The lambda reads `player` when it is called, so a test may change the field before Make
        // and have the change seen.
        if (!services.playerPath) services.playerPath = [this] { return player; };
        if (!services.launcher.startDetached) services.launcher = RecordingLauncher();
        if (!services.chooseDestination)
            services.chooseDestination = [this](QWidget*, const std::string& start) {
                startedAt = start;
                return destination;
            };
        InstallActionCommands(*window, std::move(services));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // The first callable records each program start as its full argv; the second records each path
    // handed to the desktop to open. Both report success.
    actions::Launcher RecordingLauncher() {
        return {[this](const std::vector<std::string>& argv) {
                    started.push_back(argv);
                    return true;
                },
                [this](const std::string& path) {
                    opened.push_back(path);
                    return true;
                }};
    }

    // A row whose source (and output, when named) exist.
    int AddRow(MainWindow& w, const std::string& name, int32_t status, bool withOutput = true) {
        // The source file is always written; the output only when withOutput is true. The row
        // index that AppendRow returns is handed back.
        auto item = std::make_unique<ConvertItem>();
        item->sourcePath = dir.file(name + ".mkv");
        testsupport::WriteFile(item->sourcePath, "source " + name);
        item->outputPath = dir.file(name + ".mp4");
        if (withOutput) testsupport::WriteFile(item->outputPath, "output " + name);
        item->status = status;
        item->sourceInfo.duration = 90'000'000;
        item->sourceInfo.flags = tools::kMediaHasAudio;
        return w.Rows()->AppendRow(std::move(item));
    }

    // Whole rows are selected in the given order; UpdateCommandStates then makes the commands'
    // enabled state match the selection before a test reads it.
    void Select(MainWindow& w, const std::vector<int>& rows) {
        w.FileList()->clearSelection();
        for (int row : rows)
            w.FileList()->selectionModel()->select(w.Rows()->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        w.UpdateCommandStates();
    }

    // The argv of the most recent start, with the player first, or an empty list if nothing
    // started.
    std::vector<std::string> Played() const { return started.empty() ? std::vector<std::string>{} : started.back(); }

    testsupport::IsolatedHome home;
    // dir must come before player and destination, whose initializers use it.
    testsupport::TempDir dir;
    std::string player = actionstest::InstallPlayerStandIn(dir.path().string());
    std::string destination = dir.file("copies");
    std::string startedAt;
    std::vector<std::vector<std::string>> started;
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(ActionCommandsTest, PlayCommandsTakeTheQualifyingFiles) {
    auto w = Make();
    // Rows: 0 failed, 1 succeeded, 2 not converted and without output, 3 succeeded.
    AddRow(*w, "first", kStatusFailed);
    AddRow(*w, "second", kStatusSucceeded);
    AddRow(*w, "third", kStatusNone, false);
    AddRow(*w, "fourth", kStatusSucceeded);
    Select(*w, {0, 1, 2});
    EXPECT_FALSE(w->Command(kCmdPlay)->isEnabled());  // the first selected row did not succeed
    // Of the selected rows only the succeeded one is played.
    Select(*w, {1, 2});
    ASSERT_TRUE(w->Command(kCmdPlay)->isEnabled());
    // Of rows 1 and 2 only row 1 qualifies, so argv is the player and second.mp4.
    w->ExecuteCommand(kCmdPlay);
    EXPECT_EQ(Played(), (std::vector<std::string>{player, dir.file("second.mp4")}));

    // Play All leaves out an output deleted meanwhile.
    fs::remove(dir.file("fourth.mp4"));
    // Play All ignores the selection; with fourth.mp4 gone, only second.mp4 remains.
    w->ExecuteCommand(kCmdPlayAll);
    EXPECT_EQ(Played(), (std::vector<std::string>{player, dir.file("second.mp4")}));

    // Play Source File: the selected rows' sources that exist, whatever their status.
    fs::remove(dir.file("second.mkv"));
    Select(*w, {0, 1, 2});
    // With second.mkv gone, rows 0 and 2 give their sources even though neither succeeded.
    w->ExecuteCommand(kCmdPlaySource);
    EXPECT_EQ(Played(), (std::vector<std::string>{player, dir.file("first.mkv"), dir.file("third.mkv")}));

    // The links: a source always, an output only once converted.
    started.clear();
    // Row 0 failed, so its output link starts nothing.
    emit w->FileList()->linkClicked(0, filelist::kColumnOutput);
    EXPECT_TRUE(started.empty());
    emit w->FileList()->linkClicked(0, filelist::kColumnInput);
    EXPECT_EQ(Played(), (std::vector<std::string>{player, dir.file("first.mkv")}));
    emit w->FileList()->linkClicked(1, filelist::kColumnOutput);
    EXPECT_EQ(Played(), (std::vector<std::string>{player, dir.file("second.mp4")}));

    // Nothing qualifies: nothing starts, nothing shows.
    started.clear();
    fs::remove(dir.file("second.mp4"));
    // No output qualifies now, so neither the launcher nor the desktop opener is called.
    w->ExecuteCommand(kCmdPlayAll);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(ActionCommandsTest, WithoutThePlayerTheDesktopOpensTheFirstFile) {
    // A player path that does not exist makes the commands hand only the first output to the
    // desktop opener.
    player = dir.file("not installed/Pellary");
    auto w = Make();
    AddRow(*w, "one", kStatusSucceeded);
    AddRow(*w, "two", kStatusSucceeded);
    w->ExecuteCommand(kCmdPlayAll);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(opened, std::vector<std::string>{dir.file("one.mp4")});
}

TEST_F(ActionCommandsTest, ThePlayerProgramGetsThePaths) {
    const std::string record = dir.file("args");
    testsupport::ScopedEnv env("VANTREL_ARGS_FILE", record.c_str());
    ActionServices services;
    services.launcher = actions::DesktopLauncher();
    auto w = Make({}, services);
    AddRow(*w, "with \"quotes\" and  blanks", kStatusSucceeded);
    AddRow(*w, "Ünïcødé Grüße", kStatusSucceeded);
    w->ExecuteCommand(kCmdPlayAll);
    EXPECT_EQ(actionstest::RecordedArguments(record),
              (std::vector<std::string>{dir.file("with \"quotes\" and  blanks.mp4"), dir.file("Ünïcødé Grüße.mp4")}));
}

TEST_F(ActionCommandsTest, PropertiesOpenForTheFirstSelectedRow) {
    auto w = Make();
    AddRow(*w, "done", kStatusSucceeded);
    AddRow(*w, "waiting", kStatusNone);
    // The rows are selected out of order, yet the sheet shows row 0's source, so "first" means by
    // position in the list.
    Select(*w, {1, 0});
    EXPECT_TRUE(w->Command(kCmdConversionProperties)->isEnabled());
    QString shown;
    windowtest::WhenDialogShows<properties::CConversionSheet>([&](properties::CConversionSheet* sheet) {
        shown = qobject_cast<QLineEdit*>(widgets::FindControl(sheet, properties::kIdSourcePath))->text();
        // Page 1 of the sheet holds the volume controls used below.
        sheet->Pages()->setCurrentIndex(1);
        QTest::mouseClick(qobject_cast<QCheckBox*>(widgets::FindControl(sheet, properties::kIdVolumeBox)),
                          Qt::LeftButton);
        qobject_cast<QSlider*>(widgets::FindControl(sheet, properties::kIdVolumeSlider))->setValue(300);
        sheet->accept();
    });
    w->ExecuteCommand(kCmdConversionProperties);
    EXPECT_EQ(shown.toStdString(), dir.file("done.mkv"));
    // Accepting the sheet writes the slider's 300 into the item.
    EXPECT_EQ(w->Rows()->Item(0)->volume, 300);

    // A double click on a row that has not succeeded opens it too; Cancel keeps the item.
    w->FileList()->SelectRow(1);
    windowtest::WhenDialogShows<properties::CConversionSheet>([&](properties::CConversionSheet* sheet) {
        shown = qobject_cast<QLineEdit*>(widgets::FindControl(sheet, properties::kIdSourcePath))->text();
        sheet->reject();
    });
    // A double click opens the sheet for row 1 even though it has not succeeded.
    emit w->FileList()->doubleClickedList();
    EXPECT_EQ(shown.toStdString(), dir.file("waiting.mkv"));
    // Rejecting the sheet leaves the volume at 256, its value before the sheet opened.
    EXPECT_EQ(w->Rows()->Item(1)->volume, 256);
}

TEST_F(ActionCommandsTest, CopyToFolderAsksAboutAnExistingFile) {
    auto w = Make();
    AddRow(*w, "a", kStatusSucceeded);
    AddRow(*w, "b", kStatusFailed);
    AddRow(*w, "c", kStatusSucceeded);
    // c.mp4 is already in the destination, but c is not selected, so the first copy meets no
    // conflict.
    fs::create_directories(destination);
    testsupport::WriteFile(destination + "/c.mp4", "already there");
    Select(*w, {0, 1});
    w->ExecuteCommand(kCmdCopyToFolder);
    EXPECT_EQ(startedAt, dir.file("out"));  // the output folder
    EXPECT_EQ(testsupport::ReadFile(destination + "/a.mp4"), "output a");
    // b failed, so Copy to Folder leaves its output out.
    EXPECT_FALSE(fs::exists(destination + "/b.mp4"));

    // Both outputs are there now: "Keep Both" for all of them.
    windowtest::WhenDialogShows<actions::CopyConflictDialog>([](actions::CopyConflictDialog* d) {
        d->findChild<QCheckBox*>()->setChecked(true);
        d->Choose(actions::ConflictChoice::KeepBoth);
    });
    w->ExecuteCommand(kCmdCopyAllToFolder);
    EXPECT_EQ(testsupport::ReadFile(destination + "/c.mp4"), "already there");
    // Keep Both keeps the existing file and copies to the next free " (1)" name.
    EXPECT_EQ(testsupport::ReadFile(destination + "/c (1).mp4"), "output c");
    EXPECT_EQ(testsupport::ReadFile(destination + "/a (1).mp4"), "output a");
}

TEST_F(ActionCommandsTest, ADestinationThatCannotBeMadeIsReported) {
    testsupport::WriteFile(dir.file("a file"), "");
    // A folder under a regular file can never be created.
    destination = dir.file("a file/copies");
    auto w = Make();
    AddRow(*w, "a", kStatusSucceeded);
    MessageBoxWatcher boxes;
    w->ExecuteCommand(kCmdCopyAllToFolder);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Cannot find or create folder:\n" + destination});
    // Cancelling the folder dialog does nothing at all.
    destination.clear();
    // An empty destination counts as cancelled: no copy and no second message box.
    w->ExecuteCommand(kCmdCopyAllToFolder);
    EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST_F(ActionCommandsTest, TheDestinationDialogStartsAtTheOutputFolder) {
    fs::create_directories(dir.file("out"));
    QString title, start;
    windowtest::WhenDialogShows<QFileDialog>([&](QFileDialog* d) {
        title = d->windowTitle();
        start = d->directory().absolutePath();
        d->reject();
    });
    // The real chooser is used here; a rejected dialog gives an empty path.
    const std::string chosen = DesktopActionServices().chooseDestination(nullptr, dir.file("out"));
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(title, "Select Destination Folder");
    EXPECT_EQ(start.toStdString(), dir.file("out"));
}

namespace {

// A private bus with a fake logind on it, for the lifetime of the object.
class FakeLogind {
public:
    // The bus prints its address as its first line; if that line or the fake's "ready" line does
    // not arrive within 10 seconds, Ready stays false and the test stops at its ASSERT.
    explicit FakeLogind(const std::string& record, bool refuse = false) {
        bus_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1", "--nopidfile"});
        if (!bus_.waitForReadyRead(10000)) return;
        address_ = QString::fromUtf8(bus_.readLine()).trimmed().toStdString();
        QStringList args{QString::fromStdString(address_), QString::fromStdString(record)};
        if (refuse) args << "refuse";
        fake_.start(QString::fromStdString(testsupport::BuildRoot() + "/tests/fake_login1"), args);
        if (fake_.waitForReadyRead(10000) && fake_.readLine().startsWith("ready")) ready_ = true;
    }
    // The fake is stopped before the bus it is connected to.
    ~FakeLogind() {
        fake_.kill();
        fake_.waitForFinished();
        bus_.kill();
        bus_.waitForFinished();
    }
    bool Ready() const { return ready_; }
    const std::string& Address() const { return address_; }

private:
    QProcess bus_, fake_;
    std::string address_;
    bool ready_ = false;
};

}  // namespace

TEST_F(ActionCommandsTest, AutoShutdownWithAutoPlayOnlyShutsDown) {
    const std::string record = dir.file("logind");
    FakeLogind logind(record);
    ASSERT_TRUE(logind.Ready());
    testsupport::ScopedEnv bus("VANTREL_POWER_BUS_ADDRESS", logind.Address().c_str());
    ActionServices services;
    services.powerOff = [] { return desktop::CreateSystemPowerOff(); };
    MainWindowState state;
    state.autoPlay = true;
    state.autoShutdown = true;
    state.autoOpen = true;
    // Auto play, auto shutdown and auto open are all on, to show that the shutdown wins.
    auto w = Make(state, services);
    EXPECT_TRUE(w->Command(kCmdAutoPlay)->isEnabled());
    EXPECT_TRUE(w->Command(kCmdAutoShutdown)->isEnabled());
    EXPECT_TRUE(w->Command(kCmdAutoShutdown)->isChecked());
    AddRow(*w, "a", kStatusSucceeded);
    w->ExecuteCommand(kIdStart);
    ASSERT_TRUE(WaitUntil([&] { return w->State() == BatchState::Idle && fs::exists(record); }));
    // The record shows PowerOff was asked for; nothing was played and the window stays open.
    EXPECT_EQ(testsupport::ReadFile(record), "PowerOff true\n");  // interactive: polkit may ask
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(ActionCommandsTest, ARefusedShutdownIsIgnored) {
    const std::string record = dir.file("logind");
    FakeLogind logind(record, true);
    ASSERT_TRUE(logind.Ready());
    testsupport::ScopedEnv bus("VANTREL_POWER_BUS_ADDRESS", logind.Address().c_str());
    // Refusing, the fake makes Request report false directly.
    EXPECT_FALSE(desktop::CreateSystemPowerOff()->Request());
    ActionServices services;
    services.powerOff = [] { return desktop::CreateSystemPowerOff(); };
    MainWindowState state;
    state.autoShutdown = true;
    auto w = Make(state, services);
    MessageBoxWatcher boxes;
    AddRow(*w, "a", kStatusSucceeded);
    w->ExecuteCommand(kIdStart);
    ASSERT_TRUE(WaitUntil([&] { return w->State() == BatchState::Idle && testsupport::ReadFile(record).size() >= 28; }));
    // The refused power-off ends the batch without any message box.
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ActionCommandsTest, AutoPlayPlaysEveryConvertedRow) {
    MainWindowState state;
    state.autoPlay = true;
    auto w = Make(state);
    AddRow(*w, "a", kStatusSucceeded);
    AddRow(*w, "b", kStatusFailed);
    AddRow(*w, "c", kStatusSucceeded);
    w->ExecuteCommand(kIdStart);
    ASSERT_TRUE(WaitUntil([&] { return !started.empty(); }));
    // Only the succeeded rows a and c are played, in list order; the failed b is skipped.
    EXPECT_EQ(Played(), (std::vector<std::string>{player, dir.file("a.mp4"), dir.file("c.mp4")}));
}

namespace {

// ffmpeg's mean volume of a file's audio, in dB.
double MeanVolume(const std::string& path) {
    // The ffmpeg run decodes the audio through volumedetect and throws the output away; only the
    // report text is parsed.
    const testsupport::RunResult run =
        testsupport::Run({"ffmpeg", "-hide_banner", "-nostats", "-i", path, "-af", "volumedetect", "-f", "null", "-"});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("mean_volume: (-?[0-9.]+) dB")).match(QString::fromStdString(run.output));
    // The result is 0.0 when the report has no mean_volume line.
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

}  // namespace

TEST(ActionCommandsE2E, ACutAndVolumeSetInTheSheetReachTheConvertedFile) {
    testsupport::IsolatedHome home;
    testsupport::TempDir dir;
    // The app's folder is the build tree, so the program finds its tools there.
    windowtest::UseBuildTreeAsAppFolder();
    const std::string clip = testsupport::ClipH264Aac(4.0);
    windowtest::RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        ASSERT_EQ(w.AddFile(clip), 0);
        w.FileList()->SelectRow(0);
        windowtest::WhenDialogShows<properties::CConversionSheet>([](properties::CConversionSheet* sheet) {
            sheet->Pages()->setCurrentIndex(1);
            auto find = [sheet](int id) { return widgets::FindControl(sheet, id); };
            auto* slider = qobject_cast<properties::RangeSlider*>(find(properties::kIdRangeSlider));
            QTest::mouseClick(qobject_cast<QCheckBox*>(find(properties::kIdStartBox)), Qt::LeftButton);
            QTest::mouseClick(qobject_cast<QCheckBox*>(find(properties::kIdEndBox)), Qt::LeftButton);
            // The arrows move a hundredth of the source, the page keys a tenth.
            QTest::keyClick(slider, Qt::Key_L);
            for (int i = 0; i < 2; ++i) QTest::keyClick(slider, Qt::Key_PageDown);
            for (int i = 0; i < 5; ++i) QTest::keyClick(slider, Qt::Key_Right);
            QTest::keyClick(slider, Qt::Key_R);
            for (int i = 0; i < 2; ++i) QTest::keyClick(slider, Qt::Key_PageUp);
            for (int i = 0; i < 5; ++i) QTest::keyClick(slider, Qt::Key_Left);
            QTest::mouseClick(qobject_cast<QCheckBox*>(find(properties::kIdVolumeBox)), Qt::LeftButton);
            qobject_cast<QSlider*>(find(properties::kIdVolumeSlider))->setValue(128);
            sheet->accept();
        });
        w.ExecuteCommand(kCmdConversionProperties);
        const ConvertItem& item = *w.Rows()->Item(0);
        const int32_t d = static_cast<int32_t>(item.sourceInfo.duration / 1000);
        // Example: with d = 4000, start = 2 * 400 + 5 * 40 = 1000 and end = 4000 - 1 - 1000 =
        // 2999.
        const int32_t start = 2 * (d / 10) + 5 * (d / 100);
        const int32_t end = d - 1 - start;
        EXPECT_EQ(item.cutStart, start);
        EXPECT_EQ(item.cutEnd, end);
        EXPECT_EQ(item.volume, 128);

        auto* formats = w.FormatList();
        // The format is chosen by its label, and activated is emitted by hand, since
        // setCurrentIndex alone does not emit activated.
        for (int i = 0; i < formats->count(); ++i)
            if (formats->itemText(i) == "MP4\t.mp4") {
                formats->setCurrentIndex(i);
                emit formats->activated(i);
            }
        qobject_cast<QComboBox*>(w.Control(kIdOutputFolder))->setEditText(QString::fromStdString(dir.file("out")));
        w.ExecuteCommand(kIdStart);
        // The real conversion gets up to 120000 ms before the wait gives up.
        ASSERT_TRUE(WaitUntil([&] { return w.State() == BatchState::Idle; }, 120000));
        ASSERT_EQ(item.status, kStatusSucceeded);
        // The cut is inclusive of both ends, so it spans end - start + 1; the output may differ
        // from that by up to 100.
        EXPECT_NEAR(item.outputInfo.duration / 1000.0, end - start + 1, 100.0);
        // Half the amplitude is about 6 dB less.
        EXPECT_NEAR(MeanVolume(item.outputPath) - MeanVolume(clip), -6.0, 1.0);
    });
}
