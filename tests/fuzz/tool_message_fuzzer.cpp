// A packet on the message channel, received as a message window receives it and
// routed to a running Encoder whose listener does what the conversion worker does
// with the tool's records.
//
// Two header words are stored XOR-ed so that mutations keep reaching the router:
// cbData with the true payload size and the record's context with the encoder's
// context. Zero in the input is then the value a well-behaved tool sends.
#include "common/tools/encoder.h"
#include "common/tools/tool_message_router.h"
#include "converter/worker/progress_text.h"
#include "fuzz_support.h"
#include "platform/copydata_server.h"
#include "platform/copydata_wire.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

class WorkerLikeListener : public tools::ToolListener {
public:
    int32_t OnToolEvent(void*, int32_t kind, int32_t count, const intptr_t* data) override {
        if (kind == tools::kToolText) {
            FUZZ_CHECK(count == 2 && data);
            const std::string text(reinterpret_cast<const char*>(data[0]));
            FUZZ_CHECK(text.size() < sizeof(tools::ToolMessage::text));
            return 0;
        }
        if (kind == tools::kToolStarted || kind == tools::kToolProgress) {
            FUZZ_CHECK(count == 1 && data);
            const auto& block = *reinterpret_cast<const tools::ProgressBlock*>(data[0]);
            const int64_t total = block.value[tools::kProgressTotal];
            const int64_t position = block.value[tools::kProgressPosition];
            const int64_t bytes = block.value[tools::kProgressBytes];
            (void)converter::BarDuration(total);
            (void)converter::PositionHundredths(position);
            const int percent = converter::ProgressPercent(position, total);
            FUZZ_CHECK(percent >= -1 && percent <= 100);
            (void)converter::FormatTimesCell(total, position);
            (void)converter::FormatSizesCell(bytes, bytes);
            return 0;
        }
        return kind == tools::kToolFinished ? 0 : -1;
    }
};

struct Channel {
    int ends[2] = {-1, -1};
    Channel() {
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
            fuzzsupport::Fail("a socket pair can be made", __FILE__, __LINE__);
    }
};

void XorWord(std::string& packet, size_t offset, uint32_t mask) {
    if (packet.size() < offset + sizeof mask)
        return;
    uint32_t word;
    std::memcpy(&word, packet.data() + offset, sizeof word);
    word ^= mask;
    std::memcpy(packet.data() + offset, &word, sizeof word);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Channel channel;
    static WorkerLikeListener listener;
    static tools::Encoder encoder;
    static const int initialised = encoder.InitWithListener("/nonexistent/Tulmek", "", 1, &listener);
    (void)initialised;
    if (size > sizeof(platform::CopyDataHeader) + platform::kMaxCopyDataBytes + 1)
        return 0;

    std::string packet(fuzzsupport::Bytes(data, size));
    XorWord(packet, offsetof(platform::CopyDataHeader, cbData),
            static_cast<uint32_t>(size - std::min(size, sizeof(platform::CopyDataHeader))));
    XorWord(packet, sizeof(platform::CopyDataHeader) + offsetof(tools::ToolMessage, context),
            static_cast<uint32_t>(encoder.Context()));
    if (send(channel.ends[1], packet.data(), packet.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(packet.size()))
        return 0;

    tools::RunningEncoderScope running(encoder);
    platform::CopyDataServer server;
    const bool keep = server.ServicePeer(channel.ends[0], [](uint32_t message, int64_t dwData, const void* payload,
                                                             uint32_t payloadSize) -> std::optional<int64_t> {
        int64_t reply = 0;
        if (message == platform::kWmCopyData && tools::RouteToolMessage(dwData, payload, payloadSize, &reply))
            return reply;
        return std::nullopt;
    });
    // Whatever came back, the channel is left empty for the next input.
    int64_t reply;
    while (recv(channel.ends[1], &reply, sizeof reply, MSG_DONTWAIT) > 0) {
    }
    (void)keep;
    return 0;
}
