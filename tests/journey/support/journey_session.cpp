/*
 * Builds an isolated desktop for journey tests, along with the helpers that drive it.
 * DesktopSession sets the XDG, Qt, bus and display variables through ScopedEnv objects kept in
 * env_. It then starts a display server (Xvfb, or weston with Xwayland), then either a private
 * D-Bus session bus or a dead bus address, and openbox on X11. A failing step sets error_ and ends
 * the construction early. The free functions poll with WaitFor and act through xdotool, xwininfo,
 * /proc and Xlib, all on the DISPLAY the session exported, which spawned programs inherit through
 * environ.
 */
#include "tests/journey/support/journey_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace journey {

namespace {

// Starts a helper server with its output in `log` (or nowhere); descriptors
// without close-on-exec (a -displayfd pipe) are inherited.
int Spawn(const std::vector<std::string>& argv, const std::string& log = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Output and error append to the same file; with the default /dev/null both are discarded.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // Returns -1 when the spawn fails. The process is not reaped here; the destructor hands each
    // started server to EndProcess.
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Reads one line a server prints on a pipe (its display number, its bus address).
std::string ReadLine(int fd, int timeoutMs) {
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Non-blocking reads let the loop check its deadline, sleeping 10 ms whenever no byte is
    // ready. A read of 0 means every writer has closed the pipe, which is why the callers close
    // their own write end before reading.
    fcntl(fd, F_SETFL, O_NONBLOCK);
    while (std::chrono::steady_clock::now() < end) {
        char c;
        const ssize_t n = read(fd, &c, 1);
        if (n == 1) {
            if (c == '\n')
                return line;
            line += c;
        } else if (n == 0) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // On timeout or end of file, the partial line read so far is returned, possibly empty; callers
    // treat an empty line as a failed start.
    return line;
}

std::string Trim(std::string s) {
    // Strips only trailing newline, carriage return and space, such as the newline xdotool prints
    // after a window id.
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

std::string XdoTool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = testsupport::Run(argv);
    // A failing xdotool yields "" rather than its partial output, so callers such as FindWindow
    // see it as no result.
    return r.exitCode == 0 ? Trim(r.output) : std::string();
}

}  // namespace

DesktopSession::DesktopSession(bool bus, Desktop desktop) {
    const fs::path base = home_.path();
    const fs::path runtime = base / "runtime";
    const fs::path cache = base / "cache";
    fs::create_directories(runtime);
    fs::create_directories(cache);
    // The XDG base directory rules require the runtime folder to be owner-only; replace drops any
    // other permission bits.
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    runtime_ = runtime.string();
    env_.push_back(std::make_unique<testsupport::ScopedEnv>("XDG_RUNTIME_DIR", runtime.c_str()));
    env_.push_back(std::make_unique<testsupport::ScopedEnv>("XDG_CACHE_HOME", cache.c_str()));
    // A desktop of no particular kind: programs take their plain defaults.
    env_.push_back(std::make_unique<testsupport::ScopedEnv>("XDG_CURRENT_DESKTOP", nullptr));
    env_.push_back(std::make_unique<testsupport::ScopedEnv>(
        "QT_QPA_PLATFORM", desktop == Desktop::X11 ? "xcb" : nullptr));
    env_.push_back(std::make_unique<testsupport::ScopedEnv>("QT_QPA_PLATFORMTHEME", nullptr));
    // Served tools leave soon after their last file, so that a journey can tell when
    // the programs' tools have gone quiet.
    env_.push_back(std::make_unique<testsupport::ScopedEnv>("VANTREL_SERVED_IDLE_MS", "300"));
    // Cleared so an X11 session cannot reach a compositor outside the session. StartWeston pushes
    // a later ScopedEnv that sets it again for Wayland.
    env_.push_back(std::make_unique<testsupport::ScopedEnv>("WAYLAND_DISPLAY", nullptr));
    env_.push_back(std::make_unique<testsupport::ScopedEnv>(
        "XDG_SESSION_TYPE", desktop == Desktop::X11 ? "x11" : "wayland"));
    // The start functions set error_ themselves; returning here leaves the bus and the window
    // manager unstarted.
    if (desktop == Desktop::Wayland && !StartWeston())
        return;

    if (desktop == Desktop::X11 && !StartXvfb())
        return;

    if (bus) {
        int out[2];
        if (pipe(out) != 0) {
            error_ = "no pipe";
            return;
        }
        // Only the read end gets close-on-exec. The write end must stay open in dbus-daemon, which
        // is told its descriptor number through --print-address.
        fcntl(out[0], F_SETFD, FD_CLOEXEC);
        busPid_ = Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                         "--print-address=" + std::to_string(out[1])});
        // Closing the parent's write end lets ReadLine see end of file if the daemon exits without
        // printing an address.
        close(out[1]);
        bus_ = busPid_ > 0 ? ReadLine(out[0], 10000) : std::string();
        close(out[0]);
        if (bus_.empty()) {
            error_ = "dbus-daemon did not start";
            return;
        }
        env_.push_back(std::make_unique<testsupport::ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", bus_.c_str()));
    } else {
        // No bus at all: programs must not find the machine's own.
        env_.push_back(std::make_unique<testsupport::ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"));
    }

    // openbox gives stacking, focus, modality and full screen as on a desktop.
    if (desktop == Desktop::X11)
        wm_ = Spawn({"openbox", "--sm-disable"});
    // Waits only when openbox was spawned. The 5 s timeout's result is ignored, so a slow manager
    // does not fail the session.
    if (wm_ > 0) {
        // The manager is up once it owns the screen's selection.
        WaitFor([] { return testsupport::Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).output.find("window id") !=
                           std::string::npos; },
                5000);
    }
}

// The window manager and bus are ended before the display servers they are connected to.
DesktopSession::~DesktopSession() {
    if (wm_ > 0)
        testsupport::EndProcess(wm_);
    if (busPid_ > 0)
        testsupport::EndProcess(busPid_);
    if (xvfb_ > 0)
        testsupport::EndProcess(xvfb_);
    if (weston_ > 0)
        testsupport::EndProcess(weston_);
}

bool DesktopSession::StartXvfb() {
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "no pipe";
        return false;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // -displayfd makes Xvfb choose a free display number and write it to the descriptor; a line
    // "5" gives display_ ":5". -noreset keeps the server up after its last client leaves.
    xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1000x24", "-nolisten",
                   "tcp", "-noreset"});
    close(fds[1]);
    const std::string number = xvfb_ > 0 ? ReadLine(fds[0], 10000) : std::string();
    close(fds[0]);
    if (number.empty()) {
        error_ = "Xvfb did not start";
        return false;
    }
    display_ = ":" + number;
    env_.push_back(std::make_unique<testsupport::ScopedEnv>("DISPLAY", display_.c_str()));
    return true;
}

bool DesktopSession::StartWeston() {
    // runtime_ must already be set, which is why the constructor fills it before calling
    // StartWeston.
    const std::string log = runtime_ + "/weston.log";
    const std::string socket = "wayland-journey";
    // Xwayland's socket folder; an X server made it on a machine that ran one before.
    std::error_code ec;
    // create_directory returns true only when it made the folder, so the permissions (all bits
    // plus sticky) are set only on a new one; through ec, any failure stays silent.
    if (fs::create_directory("/tmp/.X11-unix", ec))
        fs::permissions("/tmp/.X11-unix", fs::perms::all | fs::perms::sticky_bit, ec);
    weston_ = Spawn({"weston", "--backend=headless-backend.so", "--use-pixman", "--width=1600", "--height=1000",
                     "--socket=" + socket, "--xwayland", "--debug", "--idle-time=0"},
                    log);
    // Xwayland is up once weston says where it listens.
    std::smatch match;
    const std::regex listening("xserver listening on display (:[0-9]+)");
    WaitFor([&] {
        const std::string text = testsupport::ReadFile(log);
        return std::regex_search(text, match, listening);
    }, 15000, 100);
    // Fails when weston was not spawned or its log showed no listening line within 15 s; error_
    // then carries the log's text for the test's message.
    if (weston_ <= 0 || match.empty()) {
        error_ = "weston did not start: " + testsupport::ReadFile(log);
        return false;
    }
    display_ = match[1].str();
    env_.push_back(std::make_unique<testsupport::ScopedEnv>("WAYLAND_DISPLAY", socket.c_str()));
    env_.push_back(std::make_unique<testsupport::ScopedEnv>("DISPLAY", display_.c_str()));
    return true;
}

bool DesktopSession::Screenshot(const std::string& png) const {
    // The screenshooter saves "wayland-screenshot-<time>.png" in its working folder.
    const testsupport::TempDir here;
    const std::string cwd = fs::current_path().string();
    // This changes the working folder of the whole test process until the next line restores it;
    // the first .png found is copied, and false means none appeared or the copy failed.
    fs::current_path(here.path());
    const auto shot = testsupport::Run({"weston-screenshooter"});
    fs::current_path(cwd);
    for (const auto& entry : fs::directory_iterator(here.path())) {
        if (entry.path().extension() == ".png") {
            std::error_code ec;
            fs::copy_file(entry.path(), png, fs::copy_options::overwrite_existing, ec);
            return !ec;
        }
    }
    return false;
}

std::string DesktopSession::Home() const { return std::getenv("HOME"); }
std::string DesktopSession::ConfigHome() const { return std::getenv("XDG_CONFIG_HOME"); }
std::string DesktopSession::DataHome() const { return std::getenv("XDG_DATA_HOME"); }
std::string DesktopSession::RegistryDir() const { return std::getenv("VANTREL_REGISTRY_DIR"); }
std::string DesktopSession::Scratch() const { return scratch_.path().string(); }

bool WaitFor(const std::function<bool()>& done, int timeoutMs, int stepMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // done runs before the deadline is checked, so a timeout of 0 still evaluates it once;
        // Ended relies on this through PlayingFile(..., 0).
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
    }
}

bool WaitForFile(const std::string& path, int timeoutMs) {
    return WaitFor([&] { return fs::exists(path); }, timeoutMs);
}

std::string FindWindow(const std::string& title, int pid) {
    // xdotool treats the --name value as a regular expression, which is why callers pass anchored
    // patterns.
    std::vector<std::string> args = {"search", "--onlyvisible"};
    if (pid > 0) {
        // Without --all xdotool takes a window that meets either condition.
        args.push_back("--all");
        args.push_back("--pid");
        args.push_back(std::to_string(pid));
    }
    args.push_back("--name");
    args.push_back(title);
    const std::string out = XdoTool(args);
    // Keeps the first id of xdotool's newline-separated list; with one line, find gives npos and
    // the whole output is kept.
    return out.substr(0, out.find('\n'));
}

std::string WaitForWindow(const std::string& title, int pid, int timeoutMs) {
    std::string id;
    // The assignment inside the condition keeps the last search result, so "" comes back on
    // timeout.
    WaitFor([&] { return !(id = FindWindow(title, pid)).empty(); }, timeoutMs, 100);
    return id;
}

std::string WindowTitle(const std::string& window) { return XdoTool({"getwindowname", window}); }

bool WaitForTitle(const std::string& window, const std::string& pattern, int timeoutMs) {
    const std::regex re(pattern);
    // regex_search matches anywhere in the title, so callers anchor with ^ and $ to compare the
    // whole title.
    return WaitFor([&] { return std::regex_search(WindowTitle(window), re); }, timeoutMs, 100);
}

bool Key(const std::string& window, const std::string& keys) {
    // The window is activated first so the keys reach the focused window. Keys are split on
    // whitespace: "ctrl+p" is one combination, while "a b" is two presses.
    XdoTool({"windowactivate", "--sync", window});
    std::vector<std::string> args = {"key", "--clearmodifiers", "--window", window};
    std::istringstream in(keys);
    for (std::string k; in >> k;)
        args.push_back(k);
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::Run(argv).exitCode == 0;
}

bool Type(const std::string& window, const std::string& text) {
    XdoTool({"windowactivate", "--sync", window});
    // Characters are typed 20 ms apart.
    return testsupport::Run({"xdotool", "type", "--window", window, "--delay", "20", text}).exitCode == 0;
}

bool Click(const std::string& window, int x, int y, int button, int count) {
    XdoTool({"windowactivate", "--sync", window});
    // Coordinates are relative to the window. count repeats the click 80 ms apart, so count 2
    // gives a double click.
    if (testsupport::Run({"xdotool", "mousemove", "--window", window, "--sync", std::to_string(x), std::to_string(y)})
            .exitCode != 0)
        return false;
    return testsupport::Run({"xdotool", "click", "--repeat", std::to_string(count), "--delay", "80",
                             std::to_string(button)})
               .exitCode == 0;
}

bool Drag(const std::string& window, int x1, int y1, int x2, int y2) {
    XdoTool({"windowactivate", "--sync", window});
    const auto run = [](const std::vector<std::string>& a) { return testsupport::Run(a).exitCode == 0; };
    if (!run({"xdotool", "mousemove", "--window", window, "--sync", std::to_string(x1), std::to_string(y1)}))
        return false;
    // Button 1 stays held through the intermediate moves. With integer steps, a drag from (0,0) to
    // (100,40) passes (25,10), (50,20), (75,30) and ends at (100,40).
    run({"xdotool", "mousedown", "1"});
    // A few steps: widgets start a drag only after the pointer has moved a little.
    for (int i = 1; i <= 4; ++i)
        run({"xdotool", "mousemove", "--window", window, "--sync", std::to_string(x1 + (x2 - x1) * i / 4),
             std::to_string(y1 + (y2 - y1) * i / 4)});
    return run({"xdotool", "mouseup", "1"});
}

Geometry WindowGeometry(const std::string& window) {
    Geometry g;
    const std::string out = XdoTool({"getwindowgeometry", "--shell", window});
    std::istringstream in(out);
    // Each KEY=value line of the --shell output sets one field. A missing key keeps Geometry's
    // default, and atoi turns an unreadable value into 0.
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X") g.x = value;
        else if (key == "Y") g.y = value;
        else if (key == "WIDTH") g.width = value;
        else if (key == "HEIGHT") g.height = value;
    }
    return g;
}

std::vector<int> ProcessesNamed(const std::string& name) {
    std::vector<int> pids;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        // Skips /proc entries that are not process ids, such as "self".
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // The exe link cannot be read for processes of other users or ones that just ended; those
        // are skipped.
        const fs::path exe = fs::read_symlink(entry.path() / "exe", ec);
        if (ec || exe.filename() != name)
            continue;
        // Only processes of this test's tree share its session's display.
        std::ifstream environ(entry.path() / "environ", std::ios::binary);
        const std::string env((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
        const char* display = std::getenv("DISPLAY");
        // Entries of environ end in NUL, so appending '\0' keeps ":1" from matching ":10". When
        // the test has no DISPLAY, no process is filtered out.
        if (display && env.find(std::string("DISPLAY=") + display + '\0') == std::string::npos)
            continue;
        pids.push_back(std::stoi(pid));
    }
    return pids;
}

std::vector<std::string> ProcessArguments(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    // cmdline separates arguments with NUL, and each NUL closes one argument; a process that has
    // ended or cannot be read gives an empty list.
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == '\0') {
            args.push_back(all.substr(start, i - start));
            start = i + 1;
        }
    }
    return args;
}

XWindowState WindowState(unsigned long id) {
    XWindowState state;
    const auto r = testsupport::Run({"xwininfo", "-children", "-stats", "-id", std::to_string(id)});
    // A nonzero exit, as for a window that no longer exists, leaves exists false and the other
    // fields at their defaults.
    if (r.exitCode != 0)
        return state;
    state.exists = true;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
        // value reads the integer that follows `key` in the current line; branches are tried in
        // order, and the first match wins.
        const auto value = [&](const char* key) { return std::atoi(line.c_str() + line.find(key) + std::strlen(key)); };
        if (line.find("Map State: IsViewable") != std::string::npos)
            state.viewable = true;
        else if (line.find("Absolute upper-left X:") != std::string::npos)
            state.screen.x = value("Absolute upper-left X:");
        else if (line.find("Absolute upper-left Y:") != std::string::npos)
            state.screen.y = value("Absolute upper-left Y:");
        else if (line.find("  Width:") != std::string::npos)
            state.screen.width = value("Width:");
        else if (line.find("  Height:") != std::string::npos)
            state.screen.height = value("Height:");
        else if (line.find(" child:") != std::string::npos || line.find(" children:") != std::string::npos)
            state.children = std::atoi(line.c_str() + line.find_first_not_of(' '));
    }
    return state;
}

std::vector<uint32_t> ScreenPixels(const Geometry& area) {
    std::vector<uint32_t> pixels;
    // Opens its own connection to the session's DISPLAY, so the screen is read as the X server
    // holds it.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return pixels;
    XImage* image = XGetImage(display, DefaultRootWindow(display), area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (image) {
        // Pixels are row-major, so the pixel at (x, y) is pixels[y * width + x]; only the low 24
        // bits are kept. The result is empty if the display cannot be opened or XGetImage fails.
        pixels.reserve(static_cast<size_t>(area.width) * static_cast<size_t>(area.height));
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xffffff));
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}

}  // namespace journey
