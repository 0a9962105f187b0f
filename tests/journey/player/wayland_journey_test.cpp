// Pellary on a Wayland desktop (a headless weston with Xwayland, Qt's Wayland
// plug-in installed, the session's variables set as a Wayland login sets them):
// a film plays and shows on the screen, a second start hands its file to the
// window that runs, and Corvina, on Qt's own choice of platform, converts.
#include "tests/journey/support/journey_app.h"
#include "tests/journey/support/journey_session.h"
#include "tests/journey/support/journey_tools.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

using journey::QuenbyPlaying;

namespace {

// How many pixels of the screen are close to `rgb` (0xRRGGBB).
int ScreenPixelsLike(const journey::DesktopSession& session, uint32_t rgb) {
    const std::string png = session.Scratch() + "/screen.png";
    if (!session.Screenshot(png))
        return -1;
    const QImage screen(QString::fromStdString(png));
    int count = 0;
    for (int y = 0; y < screen.height(); y += 2)
        for (int x = 0; x < screen.width(); x += 2) {
            const QRgb p = screen.pixel(x, y);
            if (std::abs(qRed(p) - int(rgb >> 16 & 0xff)) < 40 && std::abs(qGreen(p) - int(rgb >> 8 & 0xff)) < 40 &&
                std::abs(qBlue(p) - int(rgb & 0xff)) < 40)
                ++count;
        }
    return count;
}

std::string Film(const journey::DesktopSession& session, const std::string& name, const std::string& colour) {
    const std::string clip = testsupport::MakeClip(
        "journey_" + colour + "_30.mp4", {"-f", "lavfi", "-i", "color=c=" + colour + ":size=320x240:rate=10:duration=30",
                                         "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    const std::string film = session.Scratch() + "/" + name;
    fs::copy_file(clip, film);
    return film;
}

}  // namespace

TEST(WaylandJourney, PellaryPlaysOnXwaylandTakesASecondFileAndCorvinaConverts) {
    journey::DesktopSession session(true, journey::Desktop::Wayland);
    ASSERT_TRUE(session.ok()) << session.error();
    const std::string red = Film(session, "Red film.mp4", "red");
    const std::string blue = Film(session, "-blue 'film'.mp4", "blue");

    journey::App pellary({"Pellary", red});
    int quenby = 0;
    ASSERT_TRUE(journey::WaitFor([&] { return (quenby = QuenbyPlaying(red)) > 0; }, 20000)) << pellary.Output();
    // The picture is drawn into an X11 window of Pellary's, on Xwayland.
    const unsigned long surface = journey::DisplayWindowOf(quenby);
    ASSERT_NE(surface, 0u);
    EXPECT_TRUE(journey::WaitFor([&] { return journey::WindowState(surface).children > 0; }, 10000));
    EXPECT_TRUE(journey::WaitFor([&] { return ScreenPixelsLike(session, 0xff0000) > 2000; }, 15000, 500))
        << "no red picture on the screen: " << ScreenPixelsLike(session, 0xff0000) << "\n" << pellary.Output();
    EXPECT_EQ(pellary.Output().find("No picture"), std::string::npos) << pellary.Output();

    // A second start (the file manager's "Open with") hands its file over and ends.
    journey::App second({"Pellary", blue});
    EXPECT_EQ(second.WaitExit(15000), 0) << second.Output();
    EXPECT_TRUE(journey::WaitFor([&] { return QuenbyPlaying(blue) > 0; }, 20000)) << pellary.Output();
    EXPECT_TRUE(journey::WaitFor([&] { return ScreenPixelsLike(session, 0x0000ff) > 2000; }, 15000, 500))
        << "no blue picture on the screen\n" << pellary.Output();
    EXPECT_EQ(journey::ProcessesNamed("Pellary").size(), 1u);
    EXPECT_TRUE(pellary.Running());
    pellary.Terminate();

    // Corvina keeps Qt's choice (Wayland) and converts; its Start button is
    // pressed through the accessibility bus, as a screen reader's user would.
    const std::string out = session.Scratch() + "/out";
    fs::create_directories(out);
    const testsupport::ScopedEnv a11y("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    journey::App a11yBus({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"});
    journey::App corvina({"Corvina", red, "/o", out});
    const char* press = R"(
import sys, time, pyatspi
def find(node, role, name):
    if node is None: return None
    try:
        if node.getRoleName() == role and node.name == name: return node
        for i in range(node.childCount):
            hit = find(node.getChildAtIndex(i), role, name)
            if hit: return hit
    except Exception: return None
    return None
for _ in range(120):
    desk = pyatspi.Registry.getDesktop(0)
    for i in range(desk.childCount):
        app = desk.getChildAtIndex(i)
        if app is not None and app.name == "Corvina":
            button = find(app, "push button", "Start")
            if button is not None and button.getState().contains(pyatspi.STATE_ENABLED):
                button.queryAction().doAction(0)
                print("pressed"); sys.exit(0)
    time.sleep(0.25)
sys.exit(1)
)";
    const auto pressed = testsupport::Run({"/usr/bin/python3", "-c", press});
    EXPECT_EQ(pressed.exitCode, 0) << pressed.output << corvina.Output();
    EXPECT_TRUE(journey::WaitFor([&] {
        for (const auto& entry : fs::directory_iterator(out))
            if (entry.path().extension() != ".converting")
                return true;
        return false;
    }, 60000)) << corvina.Output();
    corvina.Terminate();
}
