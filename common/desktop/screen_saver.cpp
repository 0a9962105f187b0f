/*
 * Wraps Inhibit and UnInhibit of org.freedesktop.ScreenSaver on the session bus behind the
 * ScreenSaver interface. Inhibit makes one blocking call and keeps the cookie it returns.
 * UnInhibit, which the destructor also runs, sends that cookie back without waiting for an answer.
 * The inhibited_ flag makes repeated calls of either method do nothing.
 */
#include "common/desktop/screen_saver.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace desktop {
namespace {

QDBusMessage ScreenSaverCall(const char* method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), QString::fromLatin1(method));
}

class SessionScreenSaver final : public ScreenSaver {
public:
    ~SessionScreenSaver() override { UnInhibit(); }

    bool Inhibit(const std::string& application, const std::string& reason) override {
        // At most one cookie is held at a time, so a second Inhibit sends nothing and reports
        // success.
        if (inhibited_)
            return true;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return false;
        QDBusMessage call = ScreenSaverCall("Inhibit");
        call << QString::fromStdString(application) << QString::fromStdString(reason);
        // Waits at most 5000 ms. An error reply, a timeout or a reply with no arguments all return
        // false and leave the object uninhibited.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return false;
        cookie_ = reply.arguments().constFirst().toUInt();
        inhibited_ = true;
        return true;
    }

    void UnInhibit() override {
        if (!inhibited_)
            return;
        // The flag is cleared before sending, so a later call sends nothing more.
        inhibited_ = false;
        QDBusMessage call = ScreenSaverCall("UnInhibit");
        call << cookie_;
        // Nothing to wait for: the answer changes nothing here.
        QDBusConnection::sessionBus().send(call);
    }

    bool IsInhibited() const override { return inhibited_; }

private:
    bool inhibited_ = false;
    uint cookie_ = 0;
};

}  // namespace

std::unique_ptr<ScreenSaver> CreateSessionScreenSaver() { return std::make_unique<SessionScreenSaver>(); }

}  // namespace desktop
