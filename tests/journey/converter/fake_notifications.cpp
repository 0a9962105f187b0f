// Stands in for the desktop's notification server on a session bus: owns
// org.freedesktop.Notifications, appends each Notify call to RECORD-FILE as one
// line ("app|replaces|icon|summary|body|actions" with the actions joined by
// commas) and answers id 42. When "<RECORD-FILE>.click" appears it is removed
// and ActionInvoked(42, "default") goes out, as when the user clicks the bubble.
//   fake_notifications BUS-ADDRESS RECORD-FILE
// Prints "ready" once the name is owned.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>

class Server : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    explicit Server(QString record) : record_(std::move(record)) {}

public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& /*hints*/, int /*timeout*/) {
        QFile file(record_);
        if (file.open(QIODevice::Append))
            file.write(QStringList{app, QString::number(replaces), icon, summary, body, actions.join(',')}
                           .join('|')
                           .append('\n')
                           .toUtf8());
        return 42;
    }
    QStringList GetCapabilities() { return {"actions", "body"}; }
    void CloseNotification(uint) {}

private:
    QString record_;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(argv[1]), QStringLiteral("fake"));
    const QString record = QString::fromUtf8(argv[2]);
    Server server(record);
    if (!bus.isConnected() ||
        !bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
        return 1;
    QTimer clicks;
    QObject::connect(&clicks, &QTimer::timeout, [&] {
        if (!QFile::remove(record + ".click")) return;
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << uint(42) << QStringLiteral("default");
        bus.send(signal);
    });
    clicks.start(50);
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "fake_notifications.moc"
