/*
 * Stands in for a message window by listening on an abstract Unix socket named after a per-object
 * handle and serving one tool connection at a time on its own thread. Each packet is a
 * CopyDataHeader followed by the payload; records that match the expected id and size are stored
 * with a receive time under the mutex and wake WaitForKind. Every packet long enough to hold a
 * header gets an 8-byte reply, scripted for progress records by ReplyToProgress and
 * DisconnectAtProgress, which may be called while the thread runs.
 */
#include "tool_message_receiver.h"

#include "platform/copydata_wire.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

namespace testsupport {
namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t NextHandle() {
    static std::atomic<int> counter{0};
    // The pid in the high bits keeps handles of different test processes apart and the counter
    // keeps objects of one process apart: pid 1234 and the first object give 1234 << 20 + 0x5000 =
    // 1293963264.
    return (static_cast<int64_t>(getpid()) << 20) + 0x5000 + counter.fetch_add(1);
}

}  // namespace

ToolMessageReceiver::ToolMessageReceiver() : handle_(NextHandle()) {
    const std::string name = platform::MessageWindowSocketName(handle_);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // addr is zero-filled, so sun_path starts with a NUL byte and the name lands in Linux's
    // abstract namespace; the length counts only the name's bytes, with no terminator.
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    const socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    listenFd_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(listenFd_, 4) != 0 ||
        pipe(wakeFd_) != 0)
        throw std::runtime_error("cannot listen on " + name);
    thread_ = std::thread([this] { Serve(); });
}

ToolMessageReceiver::~ToolMessageReceiver() {
    // quit_ alone cannot stop a thread blocked in poll; the byte written to the pipe wakes it, and
    // join comes before the descriptors are closed so Serve never polls a closed one.
    quit_ = true;
    if (write(wakeFd_[1], "x", 1) < 0) {
    }
    thread_.join();
    close(listenFd_);
    close(wakeFd_[0]);
    close(wakeFd_[1]);
}

void ToolMessageReceiver::ReplyToProgress(int64_t reply, int after) {
    std::lock_guard<std::mutex> lock(mutex_);
    reply_ = reply;
    replyAfter_ = after;
}

void ToolMessageReceiver::DisconnectAtProgress(int n) {
    std::lock_guard<std::mutex> lock(mutex_);
    disconnectAt_ = n;
}

std::vector<ReceivedMessage> ToolMessageReceiver::Messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

std::vector<ReceivedMessage> ToolMessageReceiver::MessagesOfKind(int32_t kind) const {
    std::vector<ReceivedMessage> result;
    for (const ReceivedMessage& m : Messages())
        if (m.message.kind == kind)
            result.push_back(m);
    return result;
}

bool ToolMessageReceiver::WaitForKind(int32_t kind, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate scans every stored message, so a record that arrived before this call
    // satisfies it at once.
    return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (const ReceivedMessage& m : messages_)
            if (m.message.kind == kind)
                return true;
        return false;
    });
}

void ToolMessageReceiver::Serve() {
    int conn = -1;
    std::vector<char> buf(sizeof(platform::CopyDataHeader) + platform::kMaxCopyDataBytes);
    while (!quit_) {
        // While a tool is connected the listening socket is not polled, so a second tool waits in
        // the backlog until the first disconnects.
        pollfd fds[2] = {{wakeFd_[0], POLLIN, 0}, {conn >= 0 ? conn : listenFd_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[0].revents)
            break;
        if (conn < 0) {
            conn = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            continue;
        }
        ssize_t n = recv(conn, buf.data(), buf.size(), 0);
        if (n <= 0) {
            close(conn);  // the tool went away; wait for the next one
            conn = -1;
            continue;
        }
        platform::CopyDataHeader header;
        if (static_cast<size_t>(n) < sizeof header)
            continue;
        std::memcpy(&header, buf.data(), sizeof header);
        int64_t reply = 0;
        bool disconnect = false;
        if (header.dwData == tools::kToolMessageId && header.cbData == tools::kToolMessageSize &&
            static_cast<size_t>(n) == sizeof header + tools::kToolMessageSize) {
            ReceivedMessage m;
            std::memcpy(&m.message, buf.data() + sizeof header, sizeof m.message);
            m.receivedMs = NowMs();
            std::lock_guard<std::mutex> lock(mutex_);
            if (m.message.kind == tools::kToolProgress) {
                ++progressCount_;
                // progressCount_ is never reset, so once the limit is reached every later progress
                // record, on this or a new connection, closes the connection. With
                // ReplyToProgress(7, 2) the first two progress records get 0 and the third gets 7.
                disconnect = disconnectAt_ > 0 && progressCount_ >= disconnectAt_;
                if (progressCount_ > replyAfter_)
                    reply = reply_;
            }
            messages_.push_back(m);
            arrived_.notify_all();
        }
        if (disconnect) {
            close(conn);
            conn = -1;
            continue;
        }
        // The reply is sent after the lock is released; MSG_NOSIGNAL turns a closed peer into an
        // error return rather than SIGPIPE.
        send(conn, &reply, sizeof reply, MSG_NOSIGNAL);
    }
    if (conn >= 0)
        close(conn);
}

}  // namespace testsupport
