/*
 * Compares the uid the bus daemon reports for the caller's service with this process's effective
 * uid.
 */
#include "player/bus/bus_peer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusReply>

#include <unistd.h>

namespace bus {

bool CallerIsThisUser(const QDBusContext& context) {
    // Calls not made over the bus pass; without a daemon interface the caller is refused.
    if (!context.calledFromDBus())
        return true;
    QDBusConnectionInterface* daemon = context.connection().interface();
    if (!daemon)
        return false;
    const QDBusReply<uint> uid = daemon->serviceUid(context.message().service());
    return uid.isValid() && uid.value() == static_cast<uint>(geteuid());
}

}  // namespace bus
