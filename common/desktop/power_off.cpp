#include "common/desktop/power_off.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <cstdlib>

namespace desktop {
namespace {

class LogindPowerOff final : public PowerOff {
public:
    bool Request() override {
        const char* address = std::getenv("VANTREL_POWER_BUS_ADDRESS");
        if (!address || !*address) return Call(QDBusConnection::systemBus());
        // A named connection is reused by name whatever its address: let it go
        // again, so that the next request reads the address afresh.
        const QString name = QStringLiteral("vantrel-power");
        const bool done = Call(QDBusConnection::connectToBus(QString::fromUtf8(address), name));
        QDBusConnection::disconnectFromBus(name);
        return done;
    }

private:
    static bool Call(QDBusConnection bus) {
        if (!bus.isConnected())
            return false;
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
        call << true;  // interactive: polkit may ask the user
        call.setInteractiveAuthorizationAllowed(true);
        const QDBusMessage reply = bus.call(call, QDBus::Block, 25000);
        return reply.type() == QDBusMessage::ReplyMessage;
    }
};

}  // namespace

std::unique_ptr<PowerOff> CreateSystemPowerOff() { return std::make_unique<LogindPowerOff>(); }

}  // namespace desktop
