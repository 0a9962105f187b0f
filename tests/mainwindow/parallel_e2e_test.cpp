// Two files at once in the window, as a person sees it: both rows progress,
// Stop ends both with nothing left behind, the after-batch step runs once after
// the last file; and the end of a batch on the desktop: the notification when
// the window is not active, its click bringing the window back, and the
// progress on the taskbar entry (fake server and listener on a private bus).
#include "common/widgets/tab_columns_combo.h"
#include "converter/filelist/file_list_model.h"
#include "converter/mainwindow/main_ids.h"
#include "converter/worker/batch_rows.h"
#include "converter/worker/tool_message_window.h"

#include "app_test_util.h"
#include "window_test_util.h"

#include <QComboBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace converter;
using namespace windowtest;
namespace fs = std::filesystem;

namespace {

// Generates a 40-second 320x240 H.264/AAC clip from a test pattern and a 440 Hz tone through
// testsupport::MakeClip. The index is part of the file name, so LongClip(0), LongClip(1) and
// LongClip(2) are three separate files. The length keeps the rows converting long enough for Stop
// to reach them mid-way.
std::string LongClip(int n) {
    return testsupport::MakeClip("long_" + std::to_string(n) + "_320x240_40s.mp4",
                                 {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=40", "-f", "lavfi",
                                  "-i", "sine=frequency=440:sample_rate=44100:duration=40", "-ac", "2", "-c:v",
                                  "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac",
                                  "-shortest"});
}

// Generates a 3-second WAV tone whose name and pitch both depend on n. The pitch is 300 + 50n Hz,
// so ShortSound(3) is 450 Hz and ShortSound(9) is 750 Hz.
std::string ShortSound(int n) {
    return testsupport::MakeClip("tone_" + std::to_string(n) + "_3s.wav",
                                 {"-f", "lavfi", "-i", "sine=frequency=" + std::to_string(300 + 50 * n) +
                                                           ":sample_rate=44100:duration=3"});
}

// Picks the format whose item text begins with the format name followed by a tab, and the preset
// whose first tab column equals the preset name. activated is emitted by hand because
// setCurrentIndex alone does not emit it, so without it the window would not react as it does to a
// user's choice. If no item matches, nothing changes and nothing fails here.
void Choose(MainWindow& w, const QString& format, const QString& preset) {
    auto* formats = w.FormatList();
    for (int i = 0; i < formats->count(); ++i)
        if (formats->itemText(i).startsWith(format + "\t")) {
            formats->setCurrentIndex(i);
            emit formats->activated(i);
        }
    auto* presets = w.PresetList();
    for (int i = 0; i < presets->count(); ++i)
        if (widgets::SplitTabColumns(presets->itemText(i)).first == preset) {
            presets->setCurrentIndex(i);
            emit presets->activated(i);
        }
}

// Refreshes command states first, so the button's enabled state matches the current batch state
// before it is checked. A failed ASSERT_TRUE only returns from Press, not from the test, and the
// id is streamed into the failure message.
void Press(MainWindow& w, int id) {
    w.UpdateCommandStates();
    auto* button = qobject_cast<QPushButton*>(w.Control(id));
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Collects the temporary .converting files in the folder. The error_code overload makes a folder
// that does not exist yield an empty list instead of throwing.
std::vector<std::string> Leftovers(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".converting") names.push_back(entry.path().string());
    return names;
}

// Loads the stored settings first and changes only these two fields, so every other stored value
// survives the save. Each test calls this before RunApp.
void StoreSettings(int simultaneous, bool autoPlay) {
    platform::RegistryProfile profile(kRegistryRoot);
    ConverterSettings s;
    s.Load(profile);
    s.simultaneousConversions = simultaneous;
    s.autoPlay = autoPlay;
    ASSERT_TRUE(s.Save(profile));
}

class ParallelE2E : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // With fewer than two usable cores there is no side-by-side conversion to observe, so the
        // whole fixture is skipped.
        if (UsableCores() < 2) GTEST_SKIP() << "one core: nothing converts side by side";
    }
};

}  // namespace

TEST_F(ParallelE2E, TwoRowsConvertAtOnceAndStopEndsBothWithNothingLeft) {
    StoreSettings(2, true);
    const std::string out = dir.file("out");
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        int played = 0, finished = 0;
        // The first after-batch action only counts its runs. The test expects exactly one run even
        // though the batch is ended by Stop.
        w.SetAfterBatchActions({[&] { ++played; }, nullptr});
        // The encoder's progress records come to this window, as in the program.
        const auto messages = MakeToolMessageWindow();
        w.SetCallbackWindow(messages->Handle());
        QObject::connect(&w, &MainWindow::batchFinished, [&] { ++finished; });
        // Three rows against two simultaneous conversions, so the third row has to wait its turn.
        w.AddPaths({LongClip(0), LongClip(1), LongClip(2)}, false);
        ASSERT_TRUE(WaitUntilAdded(w));
        ASSERT_EQ(w.Rows()->Count(), 3);
        Choose(w, "MP4", "H.264 video");
        qobject_cast<QComboBox*>(w.Control(kIdOutputFolder))->setEditText(QString::fromStdString(out));
        Press(w, kIdStart);
        // The first two rows convert side by side, each with its own bar; the third waits.
        ASSERT_TRUE(WaitUntil([&] {
            return w.Rows()->BarOf(0).done > 0 && w.Rows()->BarOf(1).done > 0 &&
                   w.Rows()->Item(0)->status == kStatusConverting && w.Rows()->Item(1)->status == kStatusConverting;
        }, 60000)) << w.Rows()->BarOf(0).done << " " << w.Rows()->BarOf(1).done << " " << w.Rows()->Item(0)->status
                    << " " << w.Rows()->Item(1)->status;
        EXPECT_EQ(w.Rows()->Item(2)->status, kStatusNone);
        EXPECT_TRUE(w.windowTitle().endsWith("1/3")) << w.windowTitle().toStdString();
        // Stop takes effect before the click returns, because the state and status checks that
        // follow do not wait.
        Press(w, kIdStop);
        EXPECT_EQ(w.State(), BatchState::Idle);
        EXPECT_EQ(w.Rows()->Item(0)->status, kStatusCanceled);
        EXPECT_EQ(w.Rows()->Item(1)->status, kStatusCanceled);
        EXPECT_EQ(w.Rows()->Item(2)->status, kStatusNone);
        // The canceled rows must leave neither .converting temporaries nor partial outputs behind.
        EXPECT_TRUE(Leftovers(out).empty());
        EXPECT_FALSE(fs::exists(w.Rows()->Item(0)->outputPath));
        EXPECT_FALSE(fs::exists(w.Rows()->Item(1)->outputPath));
        // A stopped batch still ends as a batch, so batchFinished fires once and the after-batch
        // action runs once.
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(played, 1);
        EXPECT_FALSE(w.Rows()->IsConvertingRow(0));
        EXPECT_EQ(w.windowTitle(), "Corvina");
    });
}

TEST_F(ParallelE2E, WithOneFileAtATimeRowsConvertInTurn) {
    StoreSettings(1, false);  // where Auto would take two (MP3 uses one core)
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        w.AddPaths({ShortSound(3), ShortSound(4), ShortSound(5)}, false);
        ASSERT_TRUE(WaitUntilAdded(w));
        Choose(w, "MP3", "Normal Quality");
        qobject_cast<QComboBox*>(w.Control(kIdOutputFolder))->setEditText(QString::fromStdString(dir.file("out")));
        std::vector<int> order;  // rows in the order they were first seen at work
        int mostAtOnce = 0;
        w.ExecuteCommand(kIdStart);
        // Each poll counts the rows that are preparing or converting, and records each row the
        // first time it is seen busy. If two rows were busy in one poll, mostAtOnce would become
        // 2. If rows 0, 1, 2 are seen in turn, order is {0, 1, 2}.
        ASSERT_TRUE(WaitUntil([&] {
            int busy = 0;
            for (int row = 0; row < w.Rows()->Count(); ++row) {
                const int32_t status = w.Rows()->Item(row)->status;
                if (status != kStatusPreparing && status != kStatusConverting) continue;
                ++busy;
                if (std::find(order.begin(), order.end(), row) == order.end()) order.push_back(row);
            }
            mostAtOnce = std::max(mostAtOnce, busy);
            return w.State() == BatchState::Idle;
        }, 60000));
        EXPECT_EQ(mostAtOnce, 1);
        // A sorted order means the rows were started from top to bottom.
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        for (int row = 0; row < 3; ++row) EXPECT_EQ(w.Rows()->Item(row)->status, kStatusSucceeded) << row;
    });
}

namespace {

// org.freedesktop.Notifications as far as Notify goes: notes each call and answers id 7.
class FakeNotifications final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Handles only Notify and returns false for any other member. It keeps the arguments of each
    // call and replies with id 7, which the test later hands to InvokeDefaultAction.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != "Notify") return false;
        calls.push_back(message.arguments());
        connection.send(message.createReply(QVariantList{uint(7)}));
        return true;
    }
    std::vector<QVariantList> calls;
};

// A private session bus for the process, with the fake notification server
// and a monitor of the taskbar-entry signals on it.
class PrivateDesktopBus {
public:
    PrivateDesktopBus() {
        // dbus-daemon prints its address as the first line on stdout because of --print-address=1.
        // The constructor waits up to 10 s for that line.
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1", "--nopidfile"});
        // Any early return leaves ready_ false, and each test asserts Ready before going on.
        if (!daemon_.waitForReadyRead(10000)) return;
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        // The address goes into the environment before RunApp, so the application's session bus is
        // this private one.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
        QDBusConnection bus = QDBusConnection::connectToBus(address_, "fake-desktop");
        if (!bus.registerService("org.freedesktop.Notifications") ||
            !bus.registerVirtualObject("/org/freedesktop/Notifications", &server))
            return;
        // dbus-monitor is limited to signals of the launcher-entry interface, so its output holds
        // only taskbar updates.
        monitor_.start("dbus-monitor", {"--address", address_, "type='signal',interface='com.canonical.Unity.LauncherEntry'"});
        ready_ = monitor_.waitForStarted(10000);
    }
    // Drops the named connection, then kills the monitor before the daemon and waits for each to
    // end.
    ~PrivateDesktopBus() {
        QDBusConnection::disconnectFromBus("fake-desktop");
        for (QProcess* p : {&monitor_, &daemon_}) {
            p->kill();
            p->waitForFinished();
        }
    }
    bool Ready() const { return ready_; }
    void InvokeDefaultAction(uint id) {
        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                                         "org.freedesktop.Notifications", "ActionInvoked");
        signal << id << QString("default");
        // connectToBus with an existing name returns that connection, so the signal is sent from
        // the fake server's own connection.
        QDBusConnection(QDBusConnection::connectToBus(address_, "fake-desktop")).send(signal);
    }
    // What the monitor has printed so far.
    QString Monitored() {
        // readAllStandardOutput consumes what it returns, so the output is accumulated and each
        // call gives the whole history.
        monitored_ += QString::fromUtf8(monitor_.readAllStandardOutput());
        return monitored_;
    }

    FakeNotifications server;

private:
    QProcess daemon_, monitor_;
    QString address_;
    QString monitored_;
    bool ready_ = false;
};

// The "progress" values of the Update signals the monitor saw, in order.
std::vector<double> ProgressValues(const QString& monitored, std::vector<bool>* visible) {
    std::vector<double> values;
    const QStringList lines = monitored.split('\n');
    // dbus-monitor prints a dictionary key on one line and its value on the next, hence the pair
    // of lines. The bound i + 1 < size keeps lines[i + 1] in range. For a value line ending in
    // "double 0.5", the text after "double " gives 0.5. A null visible pointer skips the
    // visibility flags.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].contains("string \"progress\"")) values.push_back(lines[i + 1].section("double ", 1).toDouble());
        if (lines[i].contains("string \"progress-visible\"") && visible)
            visible->push_back(lines[i + 1].contains("boolean true"));
    }
    return values;
}

}  // namespace

TEST_F(ParallelE2E, TheEndIsNotifiedWhenTheWindowIsNotActiveAndTheTaskbarEntryShowsProgress) {
    PrivateDesktopBus bus;
    ASSERT_TRUE(bus.Ready());
    StoreSettings(2, false);
    const std::string out = dir.file("out");
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        const std::string missing = dir.file("gone.wav");
        // The copy is probed while it still exists, so it gets a row. It is then deleted before
        // Start, so its conversion fails.
        fs::copy_file(ShortSound(9), missing);
        w.AddPaths({ShortSound(0), missing, ShortSound(1)}, false);
        ASSERT_TRUE(WaitUntilAdded(w));
        ASSERT_EQ(w.Rows()->Count(), 3);
        fs::remove(missing);  // fails when its turn comes
        const auto messages = MakeToolMessageWindow();
        w.SetCallbackWindow(messages->Handle());
        Choose(w, "MP3", "Normal Quality");
        qobject_cast<QComboBox*>(w.Control(kIdOutputFolder))->setEditText(QString::fromStdString(out));
        // The user works in another window meanwhile.
        QWidget elsewhere;
        // Activating another top-level widget makes the main window inactive when the batch ends,
        // which is the case that notifies.
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(WaitUntil([&] { return elsewhere.isActiveWindow(); }, 5000));
        w.ExecuteCommand(kIdStart);
        ASSERT_TRUE(WaitUntil([&] { return w.State() == BatchState::Idle; }, 60000));
        EXPECT_EQ(w.Rows()->Item(0)->status, kStatusSucceeded);
        EXPECT_EQ(w.Rows()->Item(1)->status, kStatusFailedNoSource);
        EXPECT_EQ(w.Rows()->Item(2)->status, kStatusSucceeded);

        // The notification can reach the fake server after the window turns idle, hence the
        // separate wait.
        ASSERT_TRUE(WaitUntil([&] { return !bus.server.calls.empty(); }, 10000));
        ASSERT_EQ(bus.server.calls.size(), 1u);
        const QVariantList& notify = bus.server.calls.front();
        // Notify carries eight arguments: app name, replaced id, icon, summary, body, actions,
        // hints and timeout.
        ASSERT_EQ(notify.size(), 8);
        EXPECT_EQ(notify[0].toString(), "Corvina");
        EXPECT_EQ(notify[2].toString(), "org.vantrel.Corvina");
        EXPECT_EQ(notify[3].toString(), "Conversion finished with errors");
        EXPECT_EQ(notify[4].toString(), "2 files converted, 1 failed");
        EXPECT_TRUE(notify[5].toStringList().contains("default"));

        // A click on it brings the window back.
        EXPECT_FALSE(w.isActiveWindow());
        // Id 7 is the one the fake server answered to Notify.
        bus.InvokeDefaultAction(7);
        EXPECT_TRUE(WaitUntil([&] { return w.isActiveWindow(); }, 10000));

        // The taskbar entry rose to the whole and was cleared at the end.
        std::vector<bool> visible;
        std::vector<double> progress;
        // Re-parses the growing monitor output on every poll, until the last visibility flag is
        // false, meaning the entry was cleared.
        ASSERT_TRUE(WaitUntil([&] {
            visible.clear();
            progress = ProgressValues(bus.Monitored(), &visible);
            return !visible.empty() && !visible.back();
        }, 10000)) << bus.Monitored().toStdString();
        ASSERT_GE(progress.size(), 3u);
        // The last value is the reset after the end, so only the values before it must rise. For
        // 0.2, 0.6, 1.0, 0.0, the first three are sorted and the second-to-last is 1.0.
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end() - 1));
        EXPECT_DOUBLE_EQ(progress[progress.size() - 2], 1.0);
        EXPECT_TRUE(visible.front());
        EXPECT_TRUE(bus.Monitored().contains("application://org.vantrel.Corvina.desktop"));
        EXPECT_TRUE(bus.Monitored().contains("/com/canonical/unity/launcherentry/"));
    });
}

TEST_F(ParallelE2E, NoNotificationWhileTheWindowIsActive) {
    PrivateDesktopBus bus;
    ASSERT_TRUE(bus.Ready());
    StoreSettings(2, false);
    RunApp({"Corvina"}, [&](ConverterApp&, MainWindow& w) {
        w.activateWindow();
        ASSERT_TRUE(WaitUntil([&] { return w.isActiveWindow(); }, 5000));
        w.AddPaths({ShortSound(2)}, false);
        ASSERT_TRUE(WaitUntilAdded(w));
        Choose(w, "MP3", "Normal Quality");
        qobject_cast<QComboBox*>(w.Control(kIdOutputFolder))->setEditText(QString::fromStdString(dir.file("out")));
        w.ExecuteCommand(kIdStart);
        ASSERT_TRUE(WaitUntil([&] { return w.State() == BatchState::Idle; }, 60000));
        EXPECT_EQ(w.Rows()->Item(0)->status, kStatusSucceeded);
        // Gives a late notification 300 ms to arrive before concluding that none was sent.
        QTest::qWait(300);
        EXPECT_TRUE(bus.server.calls.empty());
    });
}
