// The tool's own message window: the player's control blocks arrive here and
// are handed to the session. Served from the tool's poll loop.
#pragma once

#include "mpv_session.h"
#include "platform/copydata_server.h"

#include <poll.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace quenby {

class ControlChannel {
public:
    ControlChannel(MpvSession& session, int64_t context);

    bool Listen() { return server_.Listen(); }
    int64_t Handle() const { return server_.Handle(); }
    // Stops taking controls; a player waiting on us gets its answer from the closed socket.
    void Close();

    // Adds the descriptors to poll; Service handles those that are ready.
    void AddPollFds(std::vector<pollfd>* fds) const;
    void Service(const std::vector<pollfd>& fds);

    // Handles one message; 1 when it was a control block of ours.
    std::optional<int64_t> Handle(uint32_t message, int64_t dwData, const void* data, uint32_t size);

private:
    MpvSession& session_;
    uint32_t context_;
    platform::CopyDataServer server_;
    std::vector<int> peers_;
};

}  // namespace quenby
