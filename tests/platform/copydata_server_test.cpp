// The message channel without Qt: a server serviced by Poll on one thread and
// real clients on others.
#include "platform/copydata_client.h"
#include "platform/copydata_server.h"
#include "platform/copydata_wire.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Services the server on a thread of its own until stopped.
class ServerThread {
public:
    // Listen runs in the constructor body before the thread starts, so the handle is valid once
    // the object exists and the thread never polls an unopened server.
    explicit ServerThread(platform::CopyDataServer::Handler handler) : handler_(std::move(handler)) {
        EXPECT_TRUE(server_.Listen());
        thread_ = std::thread([this] {
            // stop_ is read between Poll calls, so the destructor's join waits only for the Poll
            // in progress to return.
            while (!stop_)
                server_.Poll(20, handler_);
        });
    }
    // The body joins before any member is destroyed, so the thread is gone before server_ and
    // handler_, which it uses.
    ~ServerThread() {
        stop_ = true;
        thread_.join();
    }
    int64_t Handle() const { return server_.Handle(); }

private:
    platform::CopyDataServer server_;
    platform::CopyDataServer::Handler handler_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A raw connection that can send packets the client never would.
int RawConnect(int64_t handle) {
    // The name lives in the Linux abstract namespace: sun_path starts with the zero byte left by
    // value-initialising addr, and the name follows without a terminator, so the length counts
    // offsetof plus 1 plus the name.
    const std::string name = platform::MessageWindowSocketName(handle);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr),
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

// The handler answers its own message with the negated byte sum and returns nullopt otherwise;
// bytes 1, 2 and 250 give -253, while dwData 201 is declined and the client sees 0.
TEST(CopyDataServer, RepliesComeBackAndUnhandledMeansZero) {
    std::atomic<int> calls{0};
    ServerThread server([&](uint32_t message, int64_t dwData, const void* data, uint32_t size) -> std::optional<int64_t> {
        ++calls;
        if (message != platform::kWmCopyData || dwData != 200)
            return std::nullopt;
        int64_t sum = 0;
        for (uint32_t i = 0; i < size; ++i)
            sum += static_cast<const unsigned char*>(data)[i];
        return -sum;
    });
    platform::CopyDataClient client;
    ASSERT_TRUE(client.Connect(server.Handle()));
    const unsigned char bytes[3] = {1, 2, 250};
    int64_t reply = 0;
    ASSERT_TRUE(client.SendCopyData(200, bytes, 3, &reply));
    EXPECT_EQ(reply, -253);
    ASSERT_TRUE(client.SendCopyData(201, bytes, 3, &reply));
    EXPECT_EQ(reply, 0);
    // An empty payload still reaches the handler, whose sum is then 0.
    ASSERT_TRUE(client.SendCopyData(200, nullptr, 0, &reply));
    EXPECT_EQ(reply, 0);
    // A payload of exactly kMaxCopyDataBytes ones is accepted whole, so the reply is minus its
    // length.
    std::vector<unsigned char> big(platform::kMaxCopyDataBytes, 1);
    ASSERT_TRUE(client.SendCopyData(200, big.data(), static_cast<uint32_t>(big.size()), &reply));
    EXPECT_EQ(reply, -static_cast<int64_t>(big.size()));
    // All four sends reached the handler, including the one it declined.
    EXPECT_EQ(calls, 4);
}

TEST(CopyDataServer, HandlesAreUniqueAndTaken) {
    platform::CopyDataServer a, b;
    ASSERT_TRUE(a.Listen());
    ASSERT_TRUE(b.Listen());
    EXPECT_NE(a.Handle(), b.Handle());
    EXPECT_GT(a.Handle(), 0);
    // A handle carries the process id in the bits above its lowest 24, so shifting right by 24
    // gives getpid().
    EXPECT_EQ(a.Handle() >> 24, getpid());
    platform::CopyDataServer c;
    // A handle that is already being listened on cannot be taken a second time.
    EXPECT_FALSE(c.ListenOn(a.Handle()));
}

TEST(CopyDataServer, MalformedPacketsAndVanishingPeersDoNotHurtIt) {
    std::atomic<int> calls{0};
    ServerThread server([&](uint32_t, int64_t, const void*, uint32_t) -> std::optional<int64_t> {
        ++calls;
        return 1;
    });
    // Too short for a header; a header whose size disagrees; an oversized packet.
    std::vector<std::vector<unsigned char>> bad;
    bad.push_back({1, 2, 3});
    // A complete header followed by only 10 payload bytes, so the size it declares does not match
    // what arrived.
    platform::CopyDataHeader header{platform::kWmCopyData, 0, 200, 1096, 0};
    std::vector<unsigned char> lying(sizeof header + 10);
    std::memcpy(lying.data(), &header, sizeof header);
    bad.push_back(lying);
    // One byte over the maximum, with the whole payload actually sent, must still be rejected.
    header.cbData = platform::kMaxCopyDataBytes + 1;
    std::vector<unsigned char> huge(sizeof header + header.cbData);
    std::memcpy(huge.data(), &header, sizeof header);
    bad.push_back(huge);
    for (const auto& packet : bad) {
        const int fd = RawConnect(server.Handle());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(send(fd, packet.data(), packet.size(), 0), static_cast<ssize_t>(packet.size()));
        int64_t reply = 0;
        // recv returning 0 means the server closed its end without writing anything.
        EXPECT_EQ(recv(fd, &reply, sizeof reply, 0), 0);  // dropped: the connection is closed, no reply
        close(fd);
    }
    // A peer that sends and leaves without reading its reply.
    for (int i = 0; i < 20; ++i) {
        // These peers close before reading, so whatever the server writes back goes to a
        // connection that is already gone.
        const int fd = RawConnect(server.Handle());
        ASSERT_GE(fd, 0);
        platform::CopyDataHeader h{platform::kWmCopyData, 0, 5, 0, 0};
        send(fd, &h, sizeof h, 0);
        close(fd);
    }
    // Peers that connect and leave at once.
    for (int i = 0; i < 20; ++i)
        close(RawConnect(server.Handle()));
    // The window still answers.
    platform::CopyDataClient client;
    // A normal client must still connect and get the handler's 1 back after all the broken
    // connections above.
    ASSERT_TRUE(client.Connect(server.Handle()));
    int64_t reply = 0;
    ASSERT_TRUE(client.SendCopyData(9, "x", 1, &reply));
    EXPECT_EQ(reply, 1);
}
