// The wire form of cross-process WM_COPYDATA messages between the tools and the
// programs' message windows.
//
// A message window with handle H listens on a Unix-domain SOCK_SEQPACKET socket
// in the abstract namespace named MessageWindowSocketName(H). A sender connects
// once; every message is one packet (CopyDataHeader followed by cbData bytes),
// answered by one packet holding the 64-bit little-endian reply, as SendMessage
// blocks for the window procedure's result.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

constexpr uint32_t kWmCopyData = 0x004A;

// Largest payload a message window accepts; larger packets are dropped.
constexpr uint32_t kMaxCopyDataBytes = 64 * 1024;

#pragma pack(push, 1)
struct CopyDataHeader {
    uint32_t message;   // window message, kWmCopyData for data records
    uint32_t reserved;  // 0
    int64_t dwData;     // identifier of the record
    uint32_t cbData;    // number of payload bytes after the header
    uint32_t reserved2; // 0
};
#pragma pack(pop)
static_assert(sizeof(CopyDataHeader) == 24, "CopyDataHeader is 24 bytes on the wire");

// Name (without the leading NUL of the abstract namespace) of the socket for a handle.
inline std::string MessageWindowSocketName(int64_t handle) {
    return "vantrel-msgwnd-" + std::to_string(handle);
}

}  // namespace platform
