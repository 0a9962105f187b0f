/*
 * Listens on an abstract-namespace Unix socket named from a per-process handle and answers each
 * record that CopyDataClient sends. Listen picks a fresh handle and retries while the name is in
 * use; Poll then waits on the listening socket and every accepted peer at once. ServicePeer hands
 * each complete record to the handler and sends back the handler's value, or 0, as the reply; Poll
 * closes peers whose record or reply fails. Every socket is non-blocking, so a Poll call serves
 * only what is ready and never waits on one peer.
 */
#include "copydata_server.h"

#include "copydata_wire.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

namespace platform {

namespace {

std::atomic<uint32_t> g_handleCounter{0};

constexpr size_t kPacketLimit = sizeof(CopyDataHeader) + kMaxCopyDataBytes;

}  // namespace

int64_t NewMessageWindowHandle() {
    // The process id fills the high bits and a counter from 1 to 0xFFFFFF the low 24, so a handle
    // is never 0 in its low part: for pid 1234 the first call gives (1234 << 24) | 1.
    const uint32_t n = (g_handleCounter.fetch_add(1) % 0xFFFFFF) + 1;
    return (static_cast<int64_t>(getpid()) << 24) | n;
}

CopyDataServer::~CopyDataServer() { Close(); }

bool CopyDataServer::Listen() {
    // Up to 64 handles are tried; only an address-in-use failure moves on to the next one.
    for (int attempt = 0; attempt < 64; ++attempt) {
        if (ListenOn(NewMessageWindowHandle()))
            return true;
        if (errno != EADDRINUSE)
            return false;
    }
    return false;
}

bool CopyDataServer::ListenOn(int64_t handle) {
    Close();
    const std::string name = MessageWindowSocketName(handle);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (name.size() + 1 > sizeof(addr.sun_path))
        return false;
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, 16) != 0) {
        // errno is kept across close so that Listen can still test it for EADDRINUSE.
        const int saved = errno;
        close(fd);
        errno = saved;
        return false;
    }
    listenFd_ = fd;
    handle_ = handle;
    return true;
}

void CopyDataServer::Close() {
    for (int fd : peers_)
        close(fd);
    peers_.clear();
    if (listenFd_ >= 0)
        close(listenFd_);
    listenFd_ = -1;
    handle_ = 0;
}

int CopyDataServer::AcceptPeer() {
    if (listenFd_ < 0)
        return -1;
    int fd;
    do {
        fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    ucred cred{};
    socklen_t credLen = sizeof cred;
    // Only peers running under the same user id are kept; others are closed at once.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &credLen) != 0 || cred.uid != getuid()) {
        close(fd);
        return -1;
    }
    peers_.push_back(fd);
    return fd;
}

void CopyDataServer::ClosePeer(int peerFd) {
    auto it = std::find(peers_.begin(), peers_.end(), peerFd);
    if (it == peers_.end())
        return;
    peers_.erase(it);
    close(peerFd);
}

bool CopyDataServer::ServicePeer(int peerFd, const Handler& handler) {
    // The buffer is one byte over the largest valid record, and MSG_TRUNC makes recv return a
    // record's full length, so an oversized record is detected instead of silently cut.
    if (buffer_.size() < kPacketLimit + 1)
        buffer_.resize(kPacketLimit + 1);
    ssize_t n;
    do {
        n = recv(peerFd, buffer_.data(), buffer_.size(), MSG_DONTWAIT | MSG_TRUNC);
    } while (n < 0 && errno == EINTR);
    // Nothing to read yet is not an error, and the peer is kept.
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK;
    if (n == 0)
        return false;  // the peer hung up
    const auto size = static_cast<size_t>(n);
    if (size < sizeof(CopyDataHeader) || size > kPacketLimit)
        return false;
    CopyDataHeader header;
    std::memcpy(&header, buffer_.data(), sizeof header);
    // cbData must equal the bytes actually received after the header, or the record is refused.
    if (header.cbData != size - sizeof header)
        return false;

    // The payload is copied to storage aligned for any record type.
    std::vector<int64_t> payload((header.cbData + sizeof(int64_t) - 1) / sizeof(int64_t));
    if (header.cbData > 0)
        std::memcpy(payload.data(), buffer_.data() + sizeof header, header.cbData);
    int64_t reply = 0;
    if (handler) {
        // A handler returning no value, or no handler at all, gives the reply 0; data is null when
        // there is no payload.
        if (auto r = handler(header.message, header.dwData, header.cbData ? payload.data() : nullptr, header.cbData))
            reply = *r;
    }
    ssize_t sent;
    do {
        // The reply is sent without waiting; if it cannot go out whole, ServicePeer returns false
        // and Poll closes the peer.
        sent = send(peerFd, &reply, sizeof reply, MSG_DONTWAIT | MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(sizeof reply);
}

int CopyDataServer::Poll(int timeoutMs, const Handler& handler) {
    if (listenFd_ < 0)
        return 0;
    std::vector<pollfd> fds;
    fds.push_back({listenFd_, POLLIN, 0});
    for (int fd : peers_)
        fds.push_back({fd, POLLIN, 0});
    int ready;
    do {
        ready = poll(fds.data(), fds.size(), timeoutMs);
    } while (ready < 0 && errno == EINTR);
    // A timeout or a poll error reports no records handled.
    if (ready <= 0)
        return 0;
    int handled = 0;
    // Peers start at index 1; one that is ready but fails, or signals an error or hang-up without
    // input, is closed.
    for (size_t i = 1; i < fds.size(); ++i) {
        if (!fds[i].revents)
            continue;
        if ((fds[i].revents & POLLIN) && ServicePeer(fds[i].fd, handler)) {
            ++handled;
            continue;
        }
        ClosePeer(fds[i].fd);
    }
    if (fds[0].revents & POLLIN) {
        // Every pending connection is accepted; new peers are first polled on the next call.
        while (AcceptPeer() >= 0) {
        }
    }
    // Only records answered in full are counted.
    return handled;
}

}  // namespace platform
