// The sending side of the message channel, for the tools: no Qt, no threads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class CopyDataClient {
public:
    CopyDataClient() = default;
    ~CopyDataClient();
    CopyDataClient(const CopyDataClient&) = delete;
    CopyDataClient& operator=(const CopyDataClient&) = delete;

    // How long Send waits for the reply before it gives up and closes the
    // connection; 0 (the default) waits for as long as it takes. Taken by the
    // next Connect.
    void SetReplyTimeout(int milliseconds) { replyTimeoutMs_ = milliseconds; }

    // Connects to the message window with this handle; false when there is none.
    bool Connect(int64_t handle);
    bool IsConnected() const { return fd_ >= 0; }

    // Sends one message and blocks for the window's reply. Returns false when the
    // window is gone or the exchange failed; the connection is then closed.
    bool Send(uint32_t message, int64_t dwData, const void* data, uint32_t size, int64_t* reply);

    // WM_COPYDATA with the given identifier.
    bool SendCopyData(int64_t dwData, const void* data, uint32_t size, int64_t* reply);

    void Close();

private:
    int fd_ = -1;
    int replyTimeoutMs_ = 0;
};

}  // namespace platform
