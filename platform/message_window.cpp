#include "message_window.h"

#include <QSocketNotifier>

namespace platform {

MessageWindow::MessageWindow(QObject* parent) : QObject(parent) {
    if (!server_.Listen())
        return;
    listenNotifier_ = std::make_unique<QSocketNotifier>(server_.ListenFd(), QSocketNotifier::Read);
    connect(listenNotifier_.get(), &QSocketNotifier::activated, this, [this] { OnConnection(); });
}

MessageWindow::~MessageWindow() {
    *alive_ = false;
    // Notifiers go before their descriptors are closed.
    peers_.clear();
    listenNotifier_.reset();
    server_.Close();
}

void MessageWindow::OnConnection() {
    while (true) {
        const int fd = server_.AcceptPeer();
        if (fd < 0)
            return;
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(notifier.get(), &QSocketNotifier::activated, this, [this, fd] { OnPeerReadable(fd); });
        peers_[fd] = std::move(notifier);
    }
}

void MessageWindow::OnPeerReadable(int fd) {
    auto it = peers_.find(fd);
    if (it == peers_.end())
        return;
    // The handler may run a nested event loop: keep this peer quiet meanwhile,
    // and notice when the window itself is destroyed under it.
    it->second->setEnabled(false);
    std::shared_ptr<bool> alive = alive_;
    const bool keep = server_.ServicePeer(fd, handler_);
    if (!*alive)
        return;
    if (!keep) {
        DropPeer(fd);
        return;
    }
    it = peers_.find(fd);
    if (it != peers_.end())
        it->second->setEnabled(true);
}

void MessageWindow::DropPeer(int fd) {
    auto it = peers_.find(fd);
    if (it == peers_.end())
        return;
    // Deleting a notifier from inside its own signal is not allowed.
    it->second->setEnabled(false);
    it->second.release()->deleteLater();
    peers_.erase(it);
    server_.ClosePeer(fd);
}

}  // namespace platform
