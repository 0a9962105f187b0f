/*
 * Opens a fresh X connection on each call, reads the modifier mask from XQueryPointer on the
 * default root window and closes the connection. Shift counts only when the query succeeded.
 */
#include "shellext/host/pointer_shift.h"

#include <X11/Xlib.h>

namespace shellext {

bool ShiftKeyDown() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    const bool known = XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
    XCloseDisplay(display);
    return known && (mask & ShiftMask) != 0;
}

}  // namespace shellext
