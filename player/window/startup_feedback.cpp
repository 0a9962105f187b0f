/*
 * Ends the busy feedback of an X11 start by sending a "remove" message for its startup id.
 * StartupRemoveMessage builds the text and EndStartupFeedback sends it to the root window as a
 * chain of 8-bit client messages. The sending needs a Qt GUI application on X11; without one, or
 * for an empty id, nothing is sent.
 */
#include "player/window/startup_feedback.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>

namespace player {

std::string StartupRemoveMessage(const std::string& startupId) {
    std::string quoted = "\"";
    // A backslash goes before each quote and backslash, and the id is always wrapped in quotes:
    // the id a"b gives remove: ID="a\"b".
    for (char c : startupId) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return "remove: ID=" + quoted + "\"";
}

void EndStartupFeedback(const std::string& startupId) {
    if (startupId.empty())
        return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return;
    // The message goes to the root window in pieces of 20 bytes, its ending zero included,
    // from a window of our own as the protocol wants.
    const Window root = DefaultRootWindow(display);
    const Window sender = XCreateSimpleWindow(display, root, -100, -100, 1, 1, 0, 0, 0);
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    const std::string message = StartupRemoveMessage(startupId);
    // The ending zero is sent too, so a 41-byte message gives 42 bytes: three events of 20, 20 and
    // 2 bytes, the rest of the last one zero from the memset.
    const size_t size = message.size() + 1;
    for (size_t at = 0; at < size; at += 20) {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = sender;
        // Only the first piece carries the BEGIN type; the receiver joins the following pieces
        // onto it until the zero.
        event.xclient.message_type = at == 0 ? begin : more;
        event.xclient.format = 8;
        std::memcpy(event.xclient.data.b, message.c_str() + at, std::min<size_t>(20, size - at));
        // XSendEvent delivers to the clients that selected PropertyChangeMask on the root window,
        // which is where listeners for these messages wait.
        XSendEvent(display, root, False, PropertyChangeMask, &event);
    }
    XDestroyWindow(display, sender);
    // Without the flush the requests could sit in the client's queue, since nothing here waits for
    // an answer from the server.
    XFlush(display);
}

}  // namespace player
