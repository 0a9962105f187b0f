// The window while files are added in the background, with a stand-in for
// probing that holds files back on request: the progress strip and its Cancel,
// Start, Remove, Remove All and closing while files are still coming.
#include "converter/filelist/file_list_model.h"
#include "converter/filelist/file_list_view.h"
#include "converter/mainwindow/adding_bar.h"
#include "converter/mainwindow/main_ids.h"
#include "converter/mainwindow/main_window.h"

#include "fake_probe.h"
#include "test_support.h"
#include "window_test_util.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <thread>

using namespace converter;
using addingtest::FakeProbe;
using windowtest::WaitUntil;

namespace {

// A batch that only notes how many rows there were when it started.
class CountingWorker : public BatchWorker {
public:
    // A worker that records the window's row count each time a batch starts. The vector it writes
    // to belongs to the fixture and must outlive it.
    CountingWorker(ConvertHost& host, std::vector<int>& starts) : host_(host), starts_(starts) {}
    bool StartBatch() override {
        starts_.push_back(host_.RowCount());
        return true;
    }
    // ConvertDone is reported back to the host, so a stopped batch lets a later Start go ahead.
    void Stop() override { host_.ConvertDone(); }

private:
    ConvertHost& host_;
    std::vector<int>& starts_;
};

class AddingWindowTest : public ::testing::Test {
protected:
    // Builds a shown window whose probing goes through the fixture's FakeProbe and whose batches
    // use CountingWorker. Output goes inside the temporary folder. The prepared probe captures the
    // fixture's probe, so the window must be gone before the fixture is destroyed, as each test's
    // local window is. Waiting for exposure gives the list and strip real geometry for the layout
    // checks.
    std::unique_ptr<MainWindow> Make() {
        MainWindowServices s;
        s.probeSource = probe.Prepare();
        s.makeWorker = [this](ConvertHost& host) -> std::unique_ptr<BatchWorker> {
            return std::make_unique<CountingWorker>(host, batchStarts);
        };
        MainWindowState state;
        state.outputFolder = dir.file("out");
        auto window = std::make_unique<MainWindow>(std::move(s), state);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // findChild returns the first AddingBar under the window, or null if there is none.
    AddingBar* Bar(MainWindow& w) { return w.findChild<AddingBar*>(); }
    // Returns the source path of each listed row, in row order.
    std::vector<std::string> Sources(MainWindow& w) {
        std::vector<std::string> paths;
        for (int row = 0; row < w.Rows()->Count(); ++row) paths.push_back(w.Rows()->Item(row)->sourcePath);
        return paths;
    }
    // Lets the files in hand see their cancel flags and waits until none is left.
    bool FilesLetGo() {
        // WaitUntil calls this repeatedly, and each call wakes the held files again until none is
        // running.
        return WaitUntil([&] {
            probe.Poke();
            return probe.Running() == 0;
        });
    }

    testsupport::TempDir dir;
    FakeProbe probe;
    std::vector<int> batchStarts;
};

}  // namespace

TEST_F(AddingWindowTest, ProgressShowsUnderTheListUntilEveryFileIsIn) {
    auto w = Make();
    // Shut the gate first so that slow3 is held, while the two quick files go through at once.
    probe.Shut();
    const QRect listAlone = w->FileList()->geometry();
    // When the probe of slow3 starts, two files are done, so the text reads "Adding 3 of 3
    // files...". bad-quick2 is refused, which leaves one row.
    w->AddPaths({"/m/quick1.mp4", "/m/bad-quick2.mp4", "/m/slow3.mp4"}, false);
    AddingBar* bar = Bar(*w);
    ASSERT_TRUE(bar && bar->isVisible());
    // The two quick files are done (one refused), the third is held back.
    ASSERT_TRUE(WaitUntil([&] { return w->Rows()->Count() == 1 && bar->Text() == "Adding 3 of 3 files..."; }))
        << bar->Text().toStdString();
    EXPECT_TRUE(w->Adding());
    // While one row is listed, the header of column 0 shows 1.
    EXPECT_EQ(w->Rows()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "1");
    // The strip takes the bottom of the list's place.
    EXPECT_EQ(w->FileList()->geometry().bottom() + 1, bar->geometry().top());
    EXPECT_EQ(bar->geometry().bottom(), listAlone.bottom());
    probe.Open();
    ASSERT_TRUE(WaitUntil([&] { return !w->Adding(); }));
    EXPECT_EQ(Sources(*w), (std::vector<std::string>{"/m/quick1.mp4", "/m/slow3.mp4"}));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(w->FileList()->geometry(), listAlone);
    // The text shows done plus one with a thousands separator: 36 done of 1000 reads "Adding 37 of
    // 1,000 files...". A total of zero gives the plain text.
    EXPECT_EQ(AddingProgressText(36, 1000), "Adding 37 of 1,000 files...");
    EXPECT_EQ(AddingProgressText(0, 0), "Adding files...");
}

TEST_F(AddingWindowTest, CancelKeepsTheRowsAlreadyListed) {
    auto w = Make();
    probe.Shut();
    w->AddPaths({"/m/quick1.mp4", "/m/slow2.mp4", "/m/quick3.mp4"}, false);
    // quick3 may already be probed, but the loader hands files out in the given order, so it stays
    // behind the held slow2 and only quick1 is listed.
    ASSERT_TRUE(WaitUntil([&] { return w->Rows()->Count() == 1 && probe.Running() == 1; }));
    QTest::mouseClick(Bar(*w)->CancelButton(), Qt::LeftButton);
    // Cancelling takes effect at once, before the held file has noticed its cancel flag.
    EXPECT_FALSE(w->Adding());
    EXPECT_FALSE(Bar(*w)->isVisible());
    ASSERT_TRUE(FilesLetGo());
    probe.Open();
    // Opening the gate and waiting shows that nothing from the cancelled run, quick3 included,
    // turns up later.
    QTest::qWait(100);
    EXPECT_EQ(Sources(*w), std::vector<std::string>{"/m/quick1.mp4"});
}

TEST_F(AddingWindowTest, StartDuringAddingConvertsEveryFileOnceAllAreIn) {
    auto w = Make();
    probe.Shut();
    w->AddPaths({"/m/slow1.mp4", "/m/slow2.mp4", "/m/bad3.mp4", "/m/slow4.mp4"}, false);
    // Start while files are still coming does not begin a batch. It is marked as pending on the
    // strip and the window stays Idle.
    w->ExecuteCommand(kIdStart);
    EXPECT_EQ(w->State(), BatchState::Idle);
    EXPECT_TRUE(batchStarts.empty());
    EXPECT_TRUE(Bar(*w)->StartPending());
    probe.Open();
    ASSERT_TRUE(WaitUntil([&] { return !batchStarts.empty(); }));
    // One batch starts, with three rows: slow1, slow2 and slow4, since bad3 is refused.
    EXPECT_EQ(batchStarts, std::vector<int>{3});
    EXPECT_EQ(w->State(), BatchState::Converting);
    // Nothing pending: Start goes ahead at once with the rows there are.
    w->ExecuteCommand(kIdStop);
    w->ExecuteCommand(kIdStart);
    EXPECT_EQ(batchStarts, (std::vector<int>{3, 3}));
}

TEST_F(AddingWindowTest, RemoveAndRemoveAllCancelWhatIsStillComing) {
    // Each pass builds a fresh window, but probe and batchStarts belong to the fixture and are
    // shared by both passes.
    for (const int command : {kCmdRemoveAll, kCmdRemove}) {
        auto w = Make();
        probe.Shut();
        w->AddPaths({"/m/quick1.mp4", "/m/quick2.mp4", "/m/slow3.mp4", "/m/slow4.mp4", "/m/slow5.mp4"}, false);
        // The Start waits for the files, so cancelling them by removal must drop it too;
        // batchStarts stays empty.
        w->ExecuteCommand(kIdStart);  // a waiting Start goes with the files it waited for
        ASSERT_TRUE(WaitUntil([&] { return w->Rows()->Count() == 2; }));
        w->FileList()->SelectRow(0);
        // Refresh the command states after selecting, so that they reflect the new selection
        // before the command runs.
        w->UpdateCommandStates();
        w->ExecuteCommand(command);
        EXPECT_FALSE(w->Adding()) << command;
        // Remove All leaves no row, and Remove of the selected first row leaves the other quick
        // file.
        EXPECT_EQ(w->Rows()->Count(), command == kCmdRemoveAll ? 0 : 1) << command;
        ASSERT_TRUE(FilesLetGo());
        probe.Open();
        QTest::qWait(100);
        EXPECT_EQ(w->Rows()->Count(), command == kCmdRemoveAll ? 0 : 1) << command;
        EXPECT_TRUE(batchStarts.empty());
    }
    // The count covers both passes, since the probe is shared.
    EXPECT_GE(probe.Cancelled(), 2);
}

TEST_F(AddingWindowTest, ClosingCancelsWithoutWaitingForTheFilesInHand) {
    auto w = Make();
    probe.Shut();  // each file would wait half a minute
    std::vector<std::string> many;
    for (int i = 0; i < 50; ++i) many.push_back("/m/slow" + std::to_string(i) + ".mp4");
    w->AddPaths(many, false);
    // Wait until at least two files are held, so that closing has files in hand to cancel.
    ASSERT_TRUE(WaitUntil([&] { return probe.Running() >= 2; }));
    QElapsedTimer timer;
    timer.start();
    w->close();
    // Straight after close the window is finished and no longer adding, without waiting for the
    // held files.
    EXPECT_TRUE(w->Finished());
    EXPECT_FALSE(w->Adding());
    // The fake only checks its cancel flag when woken, so this thread keeps waking it until no
    // file runs.
    std::thread poke([&] {
        while (probe.Running() > 0) {
            probe.Poke();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    w.reset();
    poke.join();
    // The limit is far below the 30 seconds a held file would otherwise wait.
    EXPECT_LT(timer.elapsed(), 5000);
    // Every probe that started was cancelled, and not all 50 files were ever started.
    EXPECT_EQ(probe.Started(), probe.Cancelled());
    EXPECT_LT(probe.Started(), 50);
}
