// A desktop notification (org.freedesktop.Notifications on the session bus)
// with a "default" action: clicking it reports `activated`. Without a session
// bus or a notification server nothing shows and nothing complains.
#pragma once

#include <QObject>
#include <QString>

namespace desktop {

class DesktopNotification : public QObject {
    Q_OBJECT
public:
    DesktopNotification(QString appName, QString iconName, QString desktopEntry, QObject* parent = nullptr);

    // Shows (or replaces the one shown before) a notification; false when no
    // session bus is there to take it. Returns at once: the server answers later.
    bool Show(const QString& summary, const QString& body);

signals:
    void activated();

private slots:
    void OnActionInvoked(uint id, const QString& action);
    void OnClosed(uint id, uint reason);

private:
    QString appName_;
    QString iconName_;
    QString desktopEntry_;
    uint id_ = 0;
    bool connected_ = false;
};

}  // namespace desktop
