// Stands in for systemd-logind on a private bus: owns org.freedesktop.login1,
// answers Manager.PowerOff(interactive) by appending "PowerOff <interactive>"
// to a file, or refuses it with an access error.
//   fake_login1 BUS-ADDRESS RECORD-FILE [refuse]
// Prints "ready" once the name is owned.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QFile>

#include <cstdio>

class Manager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    Manager(QString record, bool refuse) : record_(std::move(record)), refuse_(refuse) {}

public slots:
    void PowerOff(bool interactive) {
        QFile file(record_);
        if (file.open(QIODevice::Append)) file.write(interactive ? "PowerOff true\n" : "PowerOff false\n");
        if (refuse_) sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Not allowed"));
    }

private:
    QString record_;
    bool refuse_;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(argv[1]), QStringLiteral("fake"));
    Manager manager(QString::fromUtf8(argv[2]), argc > 3 && QByteArray(argv[3]) == "refuse");
    if (!bus.isConnected() ||
        !bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.login1")))
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "fake_login1.moc"
