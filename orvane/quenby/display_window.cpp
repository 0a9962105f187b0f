#include "display_window.h"

#include <X11/Xlib.h>

namespace quenby {

namespace {

// Xlib's default handler ends the process on any error; a bad window id must
// only make the check fail. Installed just around our own requests.
int g_xError = 0;
int RecordXError(Display*, XErrorEvent* event) {
    g_xError = event->error_code;
    return 0;
}

}  // namespace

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
    g_xError = 0;
    auto previous = XSetErrorHandler(RecordXError);
    XWindowAttributes attributes{};
    const Status ok = XGetWindowAttributes(display_, window_, &attributes);
    if (ok && g_xError == 0) {
        XSelectInput(display_, window_, StructureNotifyMask);
        XSync(display_, False);
    }
    XSetErrorHandler(previous);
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
