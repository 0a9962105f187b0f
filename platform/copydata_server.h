// The receiving side of the message channel, without Qt: a message window's
// listening socket and its connected peers. The Qt MessageWindow drives it from
// socket notifiers; a tool without an event loop calls Poll.
//
// Only peers of the same user are accepted. A packet that is shorter than its
// header, whose size disagrees with its header, or that is larger than
// kMaxCopyDataBytes is dropped and its peer disconnected. Replies never block:
// a peer that has gone away is simply closed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

// A new message window handle, unique among the processes of this machine
// while the process lives (the process id in the upper bits, a counter below).
int64_t NewMessageWindowHandle();

class CopyDataServer {
public:
    // Handles one message; nothing means "not handled" (the reply is then 0).
    using Handler = std::function<std::optional<int64_t>(uint32_t message, int64_t dwData, const void* data,
                                                         uint32_t size)>;

    CopyDataServer() = default;
    ~CopyDataServer();
    CopyDataServer(const CopyDataServer&) = delete;
    CopyDataServer& operator=(const CopyDataServer&) = delete;

    // Starts listening under a fresh handle; false when no socket could be made.
    bool Listen();
    // Starts listening under the given handle; false when it is taken.
    bool ListenOn(int64_t handle);
    void Close();

    bool IsListening() const { return listenFd_ >= 0; }
    int64_t Handle() const { return handle_; }
    int ListenFd() const { return listenFd_; }

    // Accepts one waiting peer; returns its descriptor, or -1 when there is none
    // or it belongs to another user. The descriptor is non-blocking.
    int AcceptPeer();

    // Reads and answers one message from the peer. Returns false when the peer
    // has gone or broke the protocol; the caller then calls ClosePeer.
    // Returns true without calling the handler when nothing is waiting.
    bool ServicePeer(int peerFd, const Handler& handler);
    void ClosePeer(int peerFd);

    // For loops without Qt: waits up to timeoutMs for connections and messages
    // and services them; returns the number of messages handled.
    int Poll(int timeoutMs, const Handler& handler);

private:
    int listenFd_ = -1;
    int64_t handle_ = 0;
    std::vector<int> peers_;
    std::vector<unsigned char> buffer_;
};

}  // namespace platform
