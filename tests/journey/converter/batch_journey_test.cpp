// A batch of several files while the user is elsewhere: Corvina converts two at
// once, its taskbar entry shows the batch's progress, and when the batch ends
// with the window minimized a notification says how it went; a click on it
// brings the window back. A stand-in notification server and dbus-monitor sit
// on the session's private bus.
#include "tests/journey/support/journey_app.h"
#include "tests/journey/support/journey_session.h"
#include "tests/journey/support/journey_tools.h"

#include "platform/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using journey::WaitForToolsIdle;

std::string Clip(int n) {
    const std::string d = "12";
    return testsupport::MakeClip("journey_batch_" + std::to_string(n) + ".mp4",
                                 {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=" + d, "-f", "lavfi",
                                  "-i", "sine=frequency=" + std::to_string(400 + 40 * n) + ":sample_rate=44100:duration=" + d,
                                  "-ac", "2", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
                                  "aac", "-shortest"});
}

std::string ActiveWindow() {
    std::string id = testsupport::Run({"xdotool", "getactivewindow"}).output;
    id.erase(std::remove(id.begin(), id.end(), '\n'), id.end());
    return id;
}

// The "progress" and "progress-visible" values of the Update signals dbus-monitor printed.
void LauncherValues(const std::string& monitored, std::vector<double>& progress, std::vector<bool>& visible) {
    progress.clear();
    visible.clear();
    std::istringstream lines(monitored);
    std::string line, previous;
    while (std::getline(lines, line)) {
        if (previous.find("string \"progress\"") != std::string::npos && line.find("double ") != std::string::npos)
            progress.push_back(std::atof(line.substr(line.find("double ") + 7).c_str()));
        if (previous.find("string \"progress-visible\"") != std::string::npos)
            visible.push_back(line.find("boolean true") != std::string::npos);
        previous = line;
    }
}

}  // namespace

TEST(BatchJourney, TwoAtOnceThenANotificationWhoseClickBringsTheWindowBack) {
    journey::DesktopSession session;
    ASSERT_TRUE(session.ok()) << session.error();
    const std::string scratch = session.Scratch();
    const std::vector<std::string> clips = {scratch + "/one a.mp4", scratch + "/-two 'b'.mp4", scratch + "/drei ü.mp4"};
    for (size_t i = 0; i < clips.size(); ++i) fs::copy_file(Clip(static_cast<int>(i)), clips[i]);
    const std::string out = scratch + "/out";
    fs::create_directories(out);
    const std::string app = scratch + "/app";
    fs::create_directories(app);
    fs::create_directory_symlink(testsupport::BuildRoot() + "/Orvane", app + "/Orvane");
    platform::Registry().SetString(platform::RegRoot::CurrentUser, "Software\\Vantrel\\Corvina", "AppFolder", app);
    platform::Registry().SetDword(platform::RegRoot::CurrentUser, "Software\\Vantrel\\Corvina\\Settings",
                                  "SimultaneousConversions", 2);

    const std::string record = scratch + "/notifications";
    journey::App server({testsupport::BuildRoot() + "/tests/fake_notifications", session.BusAddress(), record});
    ASSERT_TRUE(journey::WaitFor([&] { return server.Output().find("ready") != std::string::npos; })) << server.Output();
    journey::App monitor({"dbus-monitor", "--address", session.BusAddress(),
                          "type='signal',interface='com.canonical.Unity.LauncherEntry'"});

    journey::App corvina({"Corvina", clips[0], clips[1], clips[2], "/o", out});
    const std::string window = journey::WaitForWindow("^Corvina$", corvina.pid());
    ASSERT_NE(window, "") << corvina.Output();
    ASSERT_TRUE(WaitForToolsIdle());
    fs::remove(clips[1]);  // gone before its turn: that file fails

    // Start, and off to something else: the window is minimized.
    ASSERT_TRUE(journey::Key(window, "Return"));
    testsupport::Run({"xdotool", "windowminimize", window});
    ASSERT_TRUE(journey::WaitFor([&] { return ActiveWindow() != window; }, 3000));

    ASSERT_TRUE(journey::WaitFor([&] { return !testsupport::ReadFile(record).empty(); }, 60000))
        << corvina.Output();
    EXPECT_EQ(testsupport::ReadFile(record),
              "Corvina|0|org.vantrel.Corvina|Conversion finished with errors|2 files converted, 1 failed|default,Show\n");
    EXPECT_TRUE(fs::exists(out + "/one a.wmv"));
    EXPECT_TRUE(fs::exists(out + "/drei ü.wmv"));
    for (const auto& entry : fs::directory_iterator(out))
        EXPECT_EQ(entry.path().extension(), ".wmv") << "left behind: " << entry.path();

    // A click on the notification brings the window back to the front.
    EXPECT_NE(ActiveWindow(), window);
    testsupport::WriteFile(record + ".click", "");
    EXPECT_TRUE(journey::WaitFor([&] { return ActiveWindow() == window; }, 5000)) << ActiveWindow() << " " << window;

    // The taskbar entry: the batch's progress rose to the whole and was taken away at the end.
    std::vector<double> progress;
    std::vector<bool> visible;
    ASSERT_TRUE(journey::WaitFor([&] {
        LauncherValues(monitor.Output(), progress, visible);
        return !visible.empty() && !visible.back();
    })) << monitor.Output();
    ASSERT_GE(progress.size(), 3u) << monitor.Output();
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end() - 1)) << monitor.Output();
    EXPECT_DOUBLE_EQ(progress[progress.size() - 2], 1.0);
    EXPECT_TRUE(std::all_of(visible.begin(), visible.end() - 1, [](bool v) { return v; }));
    EXPECT_NE(monitor.Output().find("string \"application://org.vantrel.Corvina.desktop\""), std::string::npos);
    EXPECT_NE(monitor.Output().find("path=/com/canonical/unity/launcherentry/"), std::string::npos);

    corvina.Terminate();
}
