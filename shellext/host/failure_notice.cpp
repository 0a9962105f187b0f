/*
 * Tells a person about a failure when the program runs without a terminal. ShowFailure first tries
 * a desktop notification over the session D-Bus. It falls back to a modal message box only when
 * that fails and it could make a QApplication, which needs HasDisplay to find a usable display. It
 * creates the Qt application object itself and destroys it on return, unless one already exists;
 * in that case only the notification is tried.
 */
#include "shellext/host/failure_notice.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QMessageBox>
#include <QVariantMap>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>
#include <memory>

namespace shellext {

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Whether a window could be shown; Qt ends the process when it cannot reach
// the display it was told to use, so the X server is tried first.
bool HasDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // These platforms show no windows, so a QCoreApplication is used instead.
    if (platform && (std::string(platform) == "offscreen" || std::string(platform) == "minimal")) return false;
    // Wayland is taken on the variable alone, while X is checked by actually opening the display.
    if (Set("WAYLAND_DISPLAY")) return true;
    if (!Set("DISPLAY")) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XCloseDisplay(display);
    return true;
}

bool Notify(const QString& title, const QString& text) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(1)));
    // The arguments follow the Notify method: app name, replaces-id 0 for a new notification,
    // icon, summary, body, no actions, hints, and -1 for the server's default expiry.
    call << QStringLiteral("shellhost") << 0u << QStringLiteral("dialog-error") << title << text << QStringList()
         << hints << -1;
    // The call blocks for at most 5000 ms, and an error reply or a timeout counts as not shown.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

bool ShowFailure(const std::string& title, const std::string& text) {
    // These are static because Qt keeps references to argc and argv for the application's whole
    // lifetime.
    static int argc = 1;
    static char name[] = "shellhost";
    static char* argv[] = {name, nullptr};
    const QString qtitle = QString::fromStdString(title);
    const QString qtext = QString::fromStdString(text);
    // A window needs QApplication, which needs a display.
    std::unique_ptr<QCoreApplication> app;
    if (QCoreApplication::instance()) return Notify(qtitle, qtext);
    if (HasDisplay())
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    if (Notify(qtitle, qtext)) return true;
    // A QCoreApplication cannot show widgets, so there is no box without a display.
    if (!qobject_cast<QApplication*>(app.get())) return false;
    QMessageBox box(QMessageBox::Warning, qtitle, qtext, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("shellhostFailure"));
    box.exec();
    return true;
}

}  // namespace shellext
