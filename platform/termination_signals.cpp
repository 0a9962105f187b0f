/*
 * Turns SIGTERM and SIGINT into bytes on a non-blocking pipe, the only work done inside the
 * handler, and TerminationWatcher turns those bytes into calls on the event loop's thread. The
 * handler and every watcher share the pipe in g_pipe.
 */
#include "termination_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

int g_pipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int sig) {
    // write may change errno, and the interrupted code may be in the middle of reading it.
    const int saved = errno;
    const char byte = static_cast<char>(sig);
    if (g_pipe[1] >= 0)
        (void)!write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void CatchTerminationSignals() {
    // A second call keeps the pipe and handlers already installed.
    if (g_pipe[0] >= 0)
        return;
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction sa{};
    sa.sa_handler = OnTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

TerminationWatcher::TerminationWatcher(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    CatchTerminationSignals();
    if (g_pipe[0] < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
}

TerminationWatcher::~TerminationWatcher() = default;

void TerminationWatcher::OnReadable() {
    char buf[16];
    ssize_t n;
    // The pipe is non-blocking, so the loop ends when read fails on an empty pipe; each byte is
    // one signal number.
    while ((n = read(g_pipe[0], buf, sizeof buf)) > 0) {
        for (ssize_t i = 0; i < n; ++i)
            if (onSignal_)
                onSignal_(buf[i]);
    }
}

}  // namespace platform
