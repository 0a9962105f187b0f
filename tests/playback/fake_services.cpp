/*
 * Fake D-Bus screen saver and login services for the playback tests, served on a private
 * dbus-daemon that PrivateBus starts and ends with its own lifetime. The constructor reads the
 * daemon's address from its output, points the session and power bus variables at it, and exports
 * both fakes, running on a worker thread, under their well-known names; ok_ is true only if every
 * connect and register step succeeded. The fakes count the calls they get, so tests can check how
 * often inhibit, uninhibit and power-off were asked for.
 */
#include "fake_services.h"

#include "test_support.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace playbacktest {

// Returns the running inhibit count as the cookie, so the first call gets 1.
uint FakeScreenSaverService::Inhibit(const QString&, const QString&) {
    ++active;
    return static_cast<uint>(++inhibits);
}

// The cookie is ignored: every call lowers active by one, whichever inhibit it names.
void FakeScreenSaverService::UnInhibit(uint) {
    ++uninhibits;
    --active;
}

void FakeLogindService::PowerOff(bool interactive) {
    lastInteractive = interactive;
    ++powerOffs;
}

PrivateBus::PrivateBus() {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--print-address", nullptr};
    const int rc = posix_spawnp(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Closing the write end here leaves the daemon holding the only one, so read returns 0 if it
    // exits without printing an address.
    close(fds[1]);
    std::string address;
    char c;
    // Reads one byte at a time up to the first newline, which ends the printed address.
    while (rc == 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        address += c;
    close(fds[0]);
    // On failure the constructor returns before setting the bus variables or creating any service.
    if (rc != 0 || address.empty())
        return;
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    setenv("VANTREL_POWER_BUS_ADDRESS", address.c_str(), 1);

    screenSaver_ = new FakeScreenSaverService;
    logind_ = new FakeLogindService;
    // Both services are moved to thread_, so their slots run there and answer calls even while the
    // test thread waits on a D-Bus request of its own.
    screenSaver_->moveToThread(&thread_);
    logind_->moveToThread(&thread_);
    thread_.start();
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(address), "fake-services");
    ok_ = bus.isConnected() &&
          bus.registerObject("/org/freedesktop/ScreenSaver", screenSaver_, QDBusConnection::ExportAllSlots) &&
          bus.registerObject("/org/freedesktop/login1", logind_, QDBusConnection::ExportAllSlots) &&
          bus.registerService("org.freedesktop.ScreenSaver") && bus.registerService("org.freedesktop.login1");
}

PrivateBus::~PrivateBus() {
    // Disconnects first, then stops the thread before deleting the objects it ran, and ends the
    // daemon last.
    QDBusConnection::disconnectFromBus("fake-services");
    thread_.quit();
    thread_.wait();
    delete screenSaver_;
    delete logind_;
    testsupport::EndProcess(pid_);
}

}  // namespace playbacktest
