// A private session bus for the test process, with fake screen-saver and logind
// services served from a thread of their own, so a blocking call from the
// user-interface thread gets its answer.
#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <string>
#include <sys/types.h>

namespace playbacktest {

class FakeScreenSaverService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    std::atomic<int> inhibits{0};
    std::atomic<int> uninhibits{0};
    std::atomic<int> active{0};  // blocks taken and not lifted
public slots:
    uint Inhibit(const QString& application, const QString& reason);
    void UnInhibit(uint cookie);
};

class FakeLogindService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    std::atomic<int> powerOffs{0};
    std::atomic<bool> lastInteractive{false};
public slots:
    void PowerOff(bool interactive);
};

class PrivateBus {
public:
    // Starts dbus-daemon, points DBUS_SESSION_BUS_ADDRESS and
    // VANTREL_POWER_BUS_ADDRESS at it and serves the fakes. Call before any D-Bus use.
    PrivateBus();
    ~PrivateBus();
    bool ok() const { return ok_; }
    FakeScreenSaverService& screenSaver() { return *screenSaver_; }
    FakeLogindService& logind() { return *logind_; }

private:
    pid_t pid_ = -1;
    bool ok_ = false;
    QThread thread_;
    FakeScreenSaverService* screenSaver_ = nullptr;
    FakeLogindService* logind_ = nullptr;
};

}  // namespace playbacktest
