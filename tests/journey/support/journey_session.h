// A desktop for one journey test: a private X server with a window manager, a
// private session bus and a fresh home, all started by the test and ended with it.
// Programs started afterwards (journey::App) inherit the session through the
// environment: DISPLAY, DBUS_SESSION_BUS_ADDRESS, HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR and VANTREL_REGISTRY_DIR.
#pragma once

#include "tests/support/test_support.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace journey {

// X11: Xvfb with openbox. Wayland: a headless weston with Xwayland, set up as a
// Wayland session sets it (WAYLAND_DISPLAY, XDG_SESSION_TYPE=wayland, DISPLAY
// for Xwayland, no QT_QPA_PLATFORM), so programs make their own choice.
enum class Desktop { X11, Wayland };

class DesktopSession {
public:
    // `bus`: start a private session bus too.
    explicit DesktopSession(bool bus = true, Desktop desktop = Desktop::X11);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // False, with the reason in error(), when the X server or the bus did not start.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    std::string Home() const;        // $HOME
    std::string ConfigHome() const;  // $XDG_CONFIG_HOME
    std::string DataHome() const;    // $XDG_DATA_HOME
    std::string RegistryDir() const; // $VANTREL_REGISTRY_DIR
    std::string Scratch() const;     // an empty folder for the test's own files
    const std::string& Display() const { return display_; }
    const std::string& BusAddress() const { return bus_; }
    // Wayland: saves the whole screen as a PNG file (weston-screenshooter); false on failure.
    bool Screenshot(const std::string& png) const;

private:
    testsupport::IsolatedHome home_;
    testsupport::TempDir scratch_;
    std::vector<std::unique_ptr<testsupport::ScopedEnv>> env_;
    bool StartXvfb();
    bool StartWeston();

    int xvfb_ = -1;
    int weston_ = -1;
    std::string runtime_;
    int wm_ = -1;
    int busPid_ = -1;
    std::string display_;
    std::string bus_;
    std::string error_;
};

// Waits until `done` is true, polling every `stepMs`; false after `timeoutMs`.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000, int stepMs = 50);
bool WaitForFile(const std::string& path, int timeoutMs = 10000);

// Windows through xdotool. Ids are xdotool's decimal window ids; "" means none.
// The first visible window whose title matches the regular expression `title`
// (xdotool search --name), optionally of the process `pid`.
std::string FindWindow(const std::string& title, int pid = 0);
std::string WaitForWindow(const std::string& title, int pid = 0, int timeoutMs = 10000);
std::string WindowTitle(const std::string& window);
// Waits until the window's title matches `pattern` (ECMAScript regex); false on timeout.
bool WaitForTitle(const std::string& window, const std::string& pattern, int timeoutMs = 10000);
// Activates the window and sends keys in xdotool's names ("ctrl+s", "Escape", "F6").
bool Key(const std::string& window, const std::string& keys);
bool Type(const std::string& window, const std::string& text);
// Clicks at (x, y) inside the window; `count` 2 is a double click.
bool Click(const std::string& window, int x, int y, int button = 1, int count = 1);
// Drags with the left button from one point of the window to another.
bool Drag(const std::string& window, int x1, int y1, int x2, int y2);
struct Geometry { int x = 0, y = 0, width = 0, height = 0; };
Geometry WindowGeometry(const std::string& window);

// An X window by its number (a program's own, such as the one Pellary hands
// Quenby after "-displaywindow"): whether it can be seen (it and every
// ancestor mapped), where it lies on the screen, and how many children it has.
struct XWindowState {
    bool exists = false;
    bool viewable = false;
    Geometry screen;
    int children = 0;
};
XWindowState WindowState(unsigned long id);
// The colours (0xRRGGBB) of a part of the screen, row by row; empty on failure.
std::vector<uint32_t> ScreenPixels(const Geometry& area);

// Processes of this machine whose executable's file name is `name` (for example
// "Quenby"), started by a child of this test. Their pids.
std::vector<int> ProcessesNamed(const std::string& name);
// The arguments of a running process, as it received them ("" entries kept).
std::vector<std::string> ProcessArguments(int pid);

}  // namespace journey
