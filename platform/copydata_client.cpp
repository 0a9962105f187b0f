/*
 * Connects to a message window's Unix socket in the abstract namespace, sends one
 * header-and-payload record per call and blocks for an int64_t reply. Connect must come before
 * Send; any failed exchange closes the socket, so IsConnected then reports false and the caller
 * must Connect again.
 */
#include "copydata_client.h"

#include "copydata_wire.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace platform {

CopyDataClient::~CopyDataClient() { Close(); }

bool CopyDataClient::Connect(int64_t handle) {
    Close();
    const std::string name = MessageWindowSocketName(handle);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The name plus its leading NUL must fit sun_path; no terminating NUL is written, because the
    // length given to connect bounds the name.
    if (name.size() + 1 > sizeof(addr.sun_path))
        return false;
    std::memcpy(addr.sun_path + 1, name.data(), name.size());  // abstract namespace: leading NUL
    const socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    // SOCK_SEQPACKET keeps each record whole, so header and payload arrive at the server as one
    // message.
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
        close(fd);
        return false;
    }
    if (replyTimeoutMs_ > 0) {
        // The timeout applies to sending and receiving alike; 1500 ms becomes {1, 500000}.
        const timeval timeout{replyTimeoutMs_ / 1000, (replyTimeoutMs_ % 1000) * 1000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    }
    fd_ = fd;
    return true;
}

bool CopyDataClient::Send(uint32_t message, int64_t dwData, const void* data, uint32_t size, int64_t* reply) {
    // A payload over kMaxCopyDataBytes, or a size without data, is refused before anything is
    // sent, and the connection stays open.
    if (fd_ < 0 || size > kMaxCopyDataBytes || (size > 0 && !data))
        return false;
    CopyDataHeader header{message, 0, dwData, size, 0};
    iovec iov[2] = {{&header, sizeof header}, {const_cast<void*>(data), size}};
    msghdr msg{};
    msg.msg_iov = iov;
    // Without a payload only the header buffer is sent.
    msg.msg_iovlen = size > 0 ? 2 : 1;
    ssize_t sent;
    do {
        sent = sendmsg(fd_, &msg, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    // A short send or any other error closes the connection.
    if (sent != static_cast<ssize_t>(sizeof header + size)) {
        Close();
        return false;
    }
    int64_t answer = 0;
    ssize_t got;
    do {
        got = recv(fd_, &answer, sizeof answer, 0);
    } while (got < 0 && errno == EINTR);
    // The reply must be exactly the size of int64_t; a timeout, hang-up or short read closes the
    // connection.
    if (got != static_cast<ssize_t>(sizeof answer)) {
        Close();
        return false;
    }
    if (reply)
        *reply = answer;
    return true;
}

bool CopyDataClient::SendCopyData(int64_t dwData, const void* data, uint32_t size, int64_t* reply) {
    return Send(kWmCopyData, dwData, data, size, reply);
}

void CopyDataClient::Close() {
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

}  // namespace platform
