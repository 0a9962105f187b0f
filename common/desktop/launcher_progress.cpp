/*
 * Shows progress on the program's dock or taskbar entry by sending a D-Bus signal on the session
 * bus, and skips repeats of the last whole percent shown. shownPercent_ holds the percent last
 * sent, or -1 when nothing is shown; Show and Clear both go through Send, which emits one Update
 * signal carrying progress and progress-visible.
 */
#include "common/desktop/launcher_progress.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace desktop {

LauncherProgress::LauncherProgress(const QString& desktopId) : appUri_("application://" + desktopId) {
    // Any path of our own will do: listeners go by the URI in the signal.
    const QByteArray hash = QCryptographicHash::hash(appUri_.toUtf8(), QCryptographicHash::Md5).toHex();
    // Sixteen hex digits of the URI's MD5 give each program its own path, and hex digits are valid
    // characters in an object path.
    objectPath_ = "/com/canonical/unity/launcherentry/" + QString::fromLatin1(hash.left(16));
}

void LauncherProgress::Show(double fraction) {
    // NaN and infinity count as 0 and other values are clamped to the range 0 to 1, so 1.7 shows
    // as 100%.
    fraction = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
    const int percent = static_cast<int>(std::lround(fraction * 100));
    if (percent == shownPercent_) return;
    // shownPercent_ changes only when the signal actually went out, so a failed send is tried
    // again on the next Show.
    if (Send(fraction, true)) shownPercent_ = percent;
}

void LauncherProgress::Clear() {
    if (shownPercent_ < 0) return;
    shownPercent_ = -1;
    Send(0.0, false);
}

bool LauncherProgress::Send(double fraction, bool visible) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage signal = QDBusMessage::createSignal(objectPath_, "com.canonical.Unity.LauncherEntry", "Update");
    QVariantMap properties;
    properties.insert("progress", fraction);
    properties.insert("progress-visible", visible);
    signal << appUri_ << properties;
    return bus.send(signal);
}

}  // namespace desktop
