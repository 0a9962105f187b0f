/*
 * Keeps one player per desktop session. Claim either takes the well-known name, or hands the
 * start's request to the process that holds it. The owner receives hand-overs through
 * WindowAdaptor::Open. SingleWindow::Open queues them until SetHandler supplies the window's
 * handler, then passes them on in arrival order. HandToOwner sends the hand-over call and reads
 * the outcome from the reply or the error name.
 */
#include "player/bus/single_window.h"

#include "player/bus/bus_peer.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>

#include <utility>

namespace bus {

namespace {

class WindowAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vantrel.Pellary")
public:
    explicit WindowAdaptor(SingleWindow& owner) : QDBusAbstractAdaptor(&owner), owner_(owner) {}

public slots:
    // Calls from another user are refused with false. Arguments and folder arrive as raw bytes and
    // are copied into the request without any text decoding.
    bool Open(const QByteArrayList& arguments, const QByteArray& workingFolder, const QString& activationToken) {
        if (!owner_.CallerIsThisUser())
            return false;
        OpenRequest request;
        for (const QByteArray& argument : arguments)
            request.arguments.push_back(argument.toStdString());
        request.workingFolder = workingFolder.toStdString();
        request.activationToken = activationToken;
        return owner_.Open(std::move(request));
    }

private:
    SingleWindow& owner_;
};

}  // namespace

QString StartActivationToken() {
    // The Wayland variable is checked first; DESKTOP_STARTUP_ID is used only when it is empty or
    // unset.
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const QString token = qEnvironmentVariable(name);
        if (!token.isEmpty())
            return token;
    }
    return {};
}

SingleWindow::SingleWindow(QDBusConnection connection, QObject* parent)
    : QObject(parent), connection_(std::move(connection)) {
    // Registering the type lets QDBusConnection marshal the QByteArrayList argument of Open.
    qDBusRegisterMetaType<QByteArrayList>();
    new WindowAdaptor(*this);
}

// Only the process that won the name registered the object and the name, so only it removes them.
SingleWindow::~SingleWindow() {
    if (!owner_)
        return;
    connection_.unregisterObject(QString::fromLatin1(kWindowObjectPath));
    connection_.unregisterService(QString::fromLatin1(kWindowServiceName));
}

// DontQueueService together with DontAllowReplacement makes a taken name fail at once, instead of
// queueing or replacing the owner. On failure, the object is withdrawn before handing over. A
// refused hand-over ends as Alone.
SingleWindow::Start SingleWindow::Claim(const OpenRequest& request, int timeoutMs) {
    if (!connection_.isConnected() || !connection_.interface())
        return Start::Alone;
    // The object is there before the name, so no call finds the name without it.
    if (!connection_.registerObject(QString::fromLatin1(kWindowObjectPath), this, QDBusConnection::ExportAdaptors))
        return Start::Alone;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = connection_.interface()->registerService(
        QString::fromLatin1(kWindowServiceName), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        owner_ = true;
        return Start::Owner;
    }
    connection_.unregisterObject(QString::fromLatin1(kWindowObjectPath));
    return HandToOwner(connection_, request, timeoutMs) == HandOver::Taken ? Start::HandedOver : Start::Alone;
}

// A reply carrying exactly one true argument means Taken; any other reply means Refused. The two
// "no owner" error names mean NoOwner; a timeout or any other error counts as Refused.
HandOver HandToOwner(QDBusConnection connection, const OpenRequest& request, int timeoutMs) {
    if (!connection.isConnected())
        return HandOver::NoOwner;
    qDBusRegisterMetaType<QByteArrayList>();
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kWindowServiceName), QString::fromLatin1(kWindowObjectPath),
                                       QString::fromLatin1(kWindowInterface), QStringLiteral("Open"));
    // Nobody is started for the name: without a player there is nothing to hand to.
    call.setAutoStartService(false);
    QByteArrayList arguments;
    for (const std::string& argument : request.arguments)
        arguments.push_back(QByteArray::fromStdString(argument));
    call << QVariant::fromValue(arguments) << QByteArray::fromStdString(request.workingFolder)
         << request.activationToken;
    const QDBusMessage answer = connection.call(call, QDBus::Block, timeoutMs);
    if (answer.type() == QDBusMessage::ReplyMessage)
        return answer.arguments().size() == 1 && answer.arguments().first().toBool() ? HandOver::Taken
                                                                                       : HandOver::Refused;
    const QString error = answer.errorName();
    const bool nobody = error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
                        error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown");
    return nobody ? HandOver::NoOwner : HandOver::Refused;
}

bool SingleWindow::CallerIsThisUser() const { return bus::CallerIsThisUser(*this); }

void SingleWindow::SetHandler(Handler handler) {
    handler_ = std::move(handler);
    // `waiting_` is emptied before the replay, and the handler's results for queued requests are
    // discarded, since those callers have already been answered.
    std::vector<OpenRequest> waiting = std::exchange(waiting_, {});
    for (const OpenRequest& request : waiting)
        handler_(request);
}

// Before a handler exists, the request is queued and the caller is told true, so the calling start
// ends instead of opening its own window.
bool SingleWindow::Open(OpenRequest request) {
    if (!handler_) {
        // The window is still on its way: it takes these as soon as it is there.
        waiting_.push_back(std::move(request));
        return true;
    }
    return handler_(request);
}

}  // namespace bus

#include "single_window.moc"
