#include "display_window.h"

#include <X11/Xlib.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>

namespace {

// Xlib's default error handler ends the process. That must not happen to us:
// a bad window id should only fail the check, and when the player's window goes
// away libmpv's last drawing request fails after it has put the default handler
// back (XSetErrorHandler(NULL)) on closing its connection.
std::atomic<int> g_xError{0};

int RecordXError(Display*, XErrorEvent* event) {
    g_xError = event->error_code;
    std::fprintf(stderr, "Quenby: X error %d (request %d)\n", event->error_code, event->request_code);
    return 0;
}

}  // namespace

// Every caller in the process, libmpv included, reaches Xlib's XSetErrorHandler
// through this one; asking for the default handler gets ours instead.
extern "C" XErrorHandler XSetErrorHandler(XErrorHandler handler) {
    using SetHandler = XErrorHandler (*)(XErrorHandler);
    static const auto real = reinterpret_cast<SetHandler>(dlsym(RTLD_NEXT, "XSetErrorHandler"));
    return real ? real(handler ? handler : RecordXError) : nullptr;
}

namespace quenby {

DisplayWindow::~DisplayWindow() {
    if (display_)
        XCloseDisplay(display_);
}

bool DisplayWindow::Attach(int64_t id, std::string* error) {
    if (id <= 0 || id > 0xffffffffLL) {
        *error = "not a window id: " + std::to_string(id);
        return false;
    }
    display_ = XOpenDisplay(nullptr);
    if (!display_) {
        *error = "cannot connect to the X display";
        return false;
    }
    window_ = static_cast<unsigned long>(id);
    XSetErrorHandler(nullptr);
    g_xError = 0;
    XWindowAttributes attributes{};
    const Status ok = XGetWindowAttributes(display_, window_, &attributes);
    if (ok && g_xError == 0) {
        XSelectInput(display_, window_, StructureNotifyMask);
        XSync(display_, False);
    }
    if (!ok || g_xError != 0) {
        *error = "no such window: " + std::to_string(id);
        XCloseDisplay(display_);
        display_ = nullptr;
        return false;
    }
    return true;
}

int DisplayWindow::Fd() const { return display_ ? ConnectionNumber(display_) : -1; }

bool DisplayWindow::CheckDestroyed() {
    if (!display_)
        return false;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == window_)
            destroyed_ = true;
    }
    return destroyed_;
}

}  // namespace quenby
