/*
 * Serves a playback session's control requests over a listening socket and the peers it accepts,
 * driven by an outside poll loop. AddPollFds adds the descriptors and Service handles the ready
 * ones, so Service must get the array that AddPollFds filled and poll returned. Every peer message
 * goes through Handle. Handle takes only control blocks of the expected id and size whose context
 * matches this channel, and calls the matching MpvSession method.
 */
#include "control_channel.h"

#include "platform/copydata_wire.h"
#include "common/playback_protocol/playback_protocol.h"

#include <algorithm>
#include <cstring>

namespace quenby {

ControlChannel::ControlChannel(MpvSession& session, int64_t context)
    : session_(session), context_(static_cast<uint32_t>(static_cast<uint64_t>(context) & 0xffffffffu)) {}

void ControlChannel::Close() {
    server_.Close();
    peers_.clear();
}

void ControlChannel::AddPollFds(std::vector<pollfd>* fds) const {
    // The listening socket is polled only while it is open.
    if (server_.ListenFd() >= 0)
        fds->push_back({server_.ListenFd(), POLLIN, 0});
    for (int fd : peers_)
        fds->push_back({fd, POLLIN, 0});
}

void ControlChannel::Service(const std::vector<pollfd>& fds) {
    auto handler = [this](uint32_t message, int64_t dwData, const void* data, uint32_t size) {
        return Handle(message, dwData, data, size);
    };
    bool accept = false;
    std::vector<int> gone;
    for (const pollfd& p : fds) {
        if (!p.revents)
            continue;
        if (p.fd == server_.ListenFd()) {
            accept = true;
            continue;
        }
        // Descriptors no longer among the peers, already closed, are skipped.
        if (std::find(peers_.begin(), peers_.end(), p.fd) == peers_.end())
            continue;
        // A peer is dropped on hangup or error without readable data, or when servicing it fails.
        if (!(p.revents & POLLIN) || !server_.ServicePeer(p.fd, handler))
            gone.push_back(p.fd);
    }
    for (int fd : gone) {
        server_.ClosePeer(fd);
        peers_.erase(std::remove(peers_.begin(), peers_.end(), fd), peers_.end());
    }
    if (accept) {
        // Every pending connection is taken in one pass, until AcceptPeer returns a negative
        // value.
        for (int fd; (fd = server_.AcceptPeer()) >= 0;)
            peers_.push_back(fd);
    }
}

std::optional<int64_t> ControlChannel::Handle(uint32_t message, int64_t dwData, const void* data, uint32_t size) {
    if (message != platform::kWmCopyData || dwData != playback::kControlId || size != playback::kControlSize || !data)
        return std::nullopt;
    playback::ControlBlock block;
    std::memcpy(&block, data, sizeof block);
    // A block for another context is left unhandled.
    if (block.context != context_)
        return std::nullopt;
    switch (block.code) {
    case playback::kControlTogglePause:
        session_.TogglePause();
        break;
    case playback::kControlStop:
        session_.Quit();
        break;
    case playback::kControlSeek:
        // A 64-bit position comes split over two arguments; the third is a flag.
        session_.Seek(playback::JoinInt64(block.arg[0], block.arg[1]), block.arg[2] != 0);
        break;
    case playback::kControlVideoSize:
        // libmpv keeps its picture fitted to the window by itself.
        break;
    case playback::kControlVolume:
        session_.SetVolume(playback::JoinInt64(block.arg[0], block.arg[1]));
        break;
    case playback::kControlAudioTrack:
        session_.SelectAudioTrack(block.arg[0]);
        break;
    case playback::kControlSubtitleTrack:
        session_.SelectSubtitleTrack(block.arg[0]);
        break;
    case playback::kControlLoadSubtitle: {
        // A path that fills the field without its end is cut: refused.
        const size_t length = strnlen(block.text, sizeof block.text);
        // 0 answers a refused request, 1 a handled one, and nullopt one that is not for this
        // channel.
        if (length == sizeof block.text || !session_.LoadSubtitle(std::string(block.text, length)))
            return 0;
        break;
    }
    case playback::kControlSpeed:
        session_.SetSpeed(block.arg[0]);
        break;
    case playback::kControlShowText: {
        const size_t length = strnlen(block.text, sizeof block.text);
        // A text filling the whole field has no end inside it and is refused, like a subtitle
        // path.
        if (length == sizeof block.text)
            return 0;
        session_.ShowText(std::string(block.text, length), block.arg[0]);
        break;
    }
    default:
        return std::nullopt;
    }
    return 1;
}

}  // namespace quenby
