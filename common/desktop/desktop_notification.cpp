/*
 * Shows a desktop notification over the session D-Bus and reports when the user activates it. Show
 * subscribes once to the server's signals, then calls Notify asynchronously. The returned id, kept
 * in id_, lets the slots pick out this object's notification and makes the next Show replace it.
 */
#include "common/desktop/desktop_notification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

namespace desktop {

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";

}  // namespace

DesktopNotification::DesktopNotification(QString appName, QString iconName, QString desktopEntry, QObject* parent)
    : QObject(parent), appName_(std::move(appName)), iconName_(std::move(iconName)),
      desktopEntry_(std::move(desktopEntry)) {}

bool DesktopNotification::Show(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    if (!connected_) {
        // The server's signals go to every client: the id tells ours apart.
        bus.connect(kService, kPath, kInterface, "ActionInvoked", this, SLOT(OnActionInvoked(uint, QString)));
        bus.connect(kService, kPath, kInterface, "NotificationClosed", this, SLOT(OnClosed(uint, uint)));
        connected_ = true;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
    QVariantMap hints;
    if (!desktopEntry_.isEmpty()) hints.insert("desktop-entry", desktopEntry_);
    // Notify takes, in order: app name, the id to replace (0 for a new notification), icon,
    // summary, body, actions as key-label pairs, hints, and a timeout where -1 leaves the duration
    // to the server.
    call << appName_ << id_ << iconName_ << summary << body << QStringList{"default", "Show"} << hints
         << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        // An error reply leaves id_ as it was. The watcher is deleted once its reply has been
        // handled.
        if (!reply.isError()) id_ = reply.value();
        w->deleteLater();
    });
    return true;
}

void DesktopNotification::OnActionInvoked(uint id, const QString& action) {
    if (id == 0 || id != id_ || action != QLatin1String("default")) return;
    emit activated();
}

void DesktopNotification::OnClosed(uint id, uint /*reason*/) {
    // Clearing the id makes the next Show open a new notification instead of replacing the closed
    // one.
    if (id != 0 && id == id_) id_ = 0;
}

}  // namespace desktop
