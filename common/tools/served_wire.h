// The pipe protocol of the served tools (Sarvit --serve, Tulmek --serve-grab):
// one process answers many requests in turn. Every message is a 32-bit
// little-endian length followed by that many bytes.
//   request: the arguments of one run, each ended by a zero byte
//   answer:  the run's exit code (32-bit little-endian), then the body
//            (Sarvit: the MediaInfos document on success; otherwise one line saying why)
// End of input at a message boundary ends the process with exit code 0.
// Header-only: the tools include it without the rest of the bridge.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tools::served {

// Requests and answers larger than this are refused: nothing we send comes near it.
constexpr uint32_t kMaxMessageBytes = 64u << 20;

// Test-only fault switch, honoured only when set: "crash:TEXT" or "hang:TEXT" makes
// a served process crash or hang on a request whose subject (the media file)
// contains TEXT; "Sarvit:crash:TEXT" or "Tulmek:hang:TEXT" limits it to one tool.
constexpr const char* kFaultVariable = "VANTREL_SERVED_FAULT";

enum class Fault { None, Crash, Hang };

inline Fault FaultFor(const std::string& tool, const std::string& subject) {
    const char* value = std::getenv(kFaultVariable);
    if (!value || !*value)
        return Fault::None;
    std::string setting = value;
    const size_t first = setting.find(':');
    if (first == std::string::npos)
        return Fault::None;
    const std::string head = setting.substr(0, first);
    if (head != "crash" && head != "hang") {
        if (head != tool)
            return Fault::None;
        setting.erase(0, first + 1);
    }
    const size_t colon = setting.find(':');
    if (colon == std::string::npos || colon + 1 >= setting.size())
        return Fault::None;
    if (subject.find(setting.substr(colon + 1)) == std::string::npos)
        return Fault::None;
    const std::string kind = setting.substr(0, colon);
    return kind == "crash" ? Fault::Crash : kind == "hang" ? Fault::Hang : Fault::None;
}

// Acts on the fault switch for a request of `tool` about `subject`.
inline void ApplyFault(const std::string& tool, const std::string& subject) {
    switch (FaultFor(tool, subject)) {
    case Fault::Crash: std::abort();
    case Fault::Hang:
        for (;;)
            pause();
    case Fault::None: break;
    }
}

inline bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads exactly `size` bytes: 1 done, 0 end of input before the first byte, -1 error or short.
inline int ReadAll(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, p + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 && done == 0 ? 0 : -1;
        done += static_cast<size_t>(n);
    }
    return 1;
}

inline void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline uint32_t GetU32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline bool WriteMessage(int fd, const std::string& payload) {
    std::string frame;
    frame.reserve(payload.size() + 4);
    PutU32(frame, static_cast<uint32_t>(payload.size()));
    frame += payload;
    return WriteAll(fd, frame.data(), frame.size());
}

// 1 a message, 0 end of input at a boundary, -1 broken or oversized.
inline int ReadMessage(int fd, std::string& payload) {
    unsigned char header[4];
    const int r = ReadAll(fd, header, 4);
    if (r <= 0)
        return r;
    const uint32_t size = GetU32(header);
    if (size > kMaxMessageBytes)
        return -1;
    payload.resize(size);
    return size == 0 || ReadAll(fd, payload.data(), size) == 1 ? 1 : -1;
}

inline std::string EncodeArgs(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& a : args) {
        out += a;
        out.push_back('\0');
    }
    return out;
}

// False when the payload is not a list of zero-ended arguments.
inline bool DecodeArgs(const std::string& payload, std::vector<std::string>& args) {
    args.clear();
    if (!payload.empty() && payload.back() != '\0')
        return false;
    size_t start = 0;
    while (start < payload.size()) {
        const size_t end = payload.find('\0', start);
        args.emplace_back(payload, start, end - start);
        start = end + 1;
    }
    return true;
}

inline std::string EncodeAnswer(int32_t exitCode, const std::string& body) {
    std::string out;
    PutU32(out, static_cast<uint32_t>(exitCode));
    out += body;
    return out;
}

inline bool DecodeAnswer(const std::string& payload, int32_t& exitCode, std::string& body) {
    if (payload.size() < 4)
        return false;
    exitCode = static_cast<int32_t>(GetU32(reinterpret_cast<const unsigned char*>(payload.data())));
    body.assign(payload, 4, std::string::npos);
    return true;
}

// The served side keeps the answers' descriptor to itself: whatever a library
// prints on standard output goes to standard error instead. Returns the answer
// descriptor, or -1.
inline int TakeAnswerChannel() {
    const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (fd < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return -1;
    return fd;
}

// The serving side's loop: each request's arguments go to `answer`, whose result is
// written back. Returns 0 at the end of input, 2 on a malformed request, 1 when an
// answer cannot be written.
template <typename Answer>
int AnswerRequests(int answers, Answer answer) {
    std::string request;
    std::vector<std::string> args;
    for (;;) {
        const int got = ReadMessage(STDIN_FILENO, request);
        if (got == 0)
            return 0;
        if (got < 0 || !DecodeArgs(request, args))
            return 2;
        if (!WriteMessage(answers, answer(args)))
            return 1;
    }
}

}  // namespace tools::served
