// A stand-in for the encoding tool, driven by its arguments:
//   --out FILE        write every argument ("arg=<text>") and every reply
//                     ("reply=<kind>:<value>" or "reply=<kind>:none") to FILE
//   --touch FILE      create FILE at start
//   --send KIND       send a ToolMessage of that kind to the callback window
//   --send-size N     the next record is sent with N bytes
//   --send-context N  the next record carries this context instead of ours
//   --send-id N       the next record is sent with this dwData
//   --stop-on-reply   exit with 7 once a progress record is answered non-zero
//   --sleep MS        sleep (after sending)
//   --exit N          exit code (default 0)
//   --fds             also write where descriptors 0-2 lead ("fd<n>=<target>") and
//                     how many other descriptors it inherited ("inherited=<n>")
// plus the trailing "-callbackwindow H" and "-context C" of the runner.
#include "common/tools/tool_message.h"
#include "platform/copydata_client.h"

#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Send {
    int32_t kind = 0;
    int64_t size = tools::kToolMessageSize;
    int64_t context = -1;  // -1: ours
    int64_t id = tools::kToolMessageId;
};

void SleepMs(long ms) {
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, touch;
    long sleepMs = 0;
    int exitCode = 0;
    bool stopOnReply = false;
    bool fds = false;
    int64_t window = 0, context = 0;
    std::vector<Send> sends;
    Send next;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--out") out = value();
        else if (a == "--touch") touch = value();
        else if (a == "--sleep") sleepMs = std::atol(value().c_str());
        else if (a == "--exit") exitCode = std::atoi(value().c_str());
        else if (a == "--stop-on-reply") stopOnReply = true;
        else if (a == "--fds") fds = true;
        else if (a == "--send-size") next.size = std::atoll(value().c_str());
        else if (a == "--send-context") next.context = std::atoll(value().c_str());
        else if (a == "--send-id") next.id = std::atoll(value().c_str());
        else if (a == "--send") {
            next.kind = std::atoi(value().c_str());
            sends.push_back(next);
            next = Send();
        } else if (a == "-callbackwindow") window = std::atoll(value().c_str());
        else if (a == "-context") context = std::atoll(value().c_str());
    }
    if (!touch.empty())
        if (FILE* f = std::fopen(touch.c_str(), "w"))
            std::fclose(f);
    FILE* log = out.empty() ? nullptr : std::fopen(out.c_str(), "w");
    if (log) {
        for (int i = 0; i < argc; ++i)
            std::fprintf(log, "arg=%s\n", argv[i]);
        if (fds) {
            for (int fd = 0; fd < 3; ++fd) {
                char target[512] = {};
                const std::string link = "/proc/self/fd/" + std::to_string(fd);
                const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
                std::fprintf(log, "fd%d=%s\n", fd, n > 0 ? target : "closed");
            }
            int inherited = 0;
            if (DIR* dir = opendir("/proc/self/fd")) {
                const int own[] = {dirfd(dir), fileno(log)};
                while (dirent* e = readdir(dir)) {
                    if (e->d_name[0] == '.')
                        continue;
                    const int fd = std::atoi(e->d_name);
                    if (fd > 2 && fd != own[0] && fd != own[1])
                        ++inherited;
                }
                closedir(dir);
            }
            std::fprintf(log, "inherited=%d\n", inherited);
        }
        std::fflush(log);
    }
    if (!sends.empty()) {
        platform::CopyDataClient client;
        const bool connected = window != 0 && client.Connect(window);
        for (const Send& s : sends) {
            std::vector<unsigned char> buf(static_cast<size_t>(s.size > 0 ? s.size : 0) + sizeof(tools::ToolMessage));
            tools::ToolMessage msg{};
            msg.context = static_cast<uint32_t>(s.context >= 0 ? s.context : context);
            msg.kind = s.kind;
            msg.integer1 = 77;
            std::snprintf(msg.text, sizeof msg.text, "text of kind %d", s.kind);
            msg.progress.value[tools::kProgressTotal] = 2000000;
            msg.progress.value[tools::kProgressPosition] = 1000000;
            msg.progress.value[tools::kProgressBytes] = 4096;
            std::memcpy(buf.data(), &msg, sizeof msg);
            int64_t reply = 0;
            const bool ok = connected && client.SendCopyData(s.id, buf.data(), static_cast<uint32_t>(s.size), &reply);
            if (log) {
                if (ok)
                    std::fprintf(log, "reply=%d:%lld\n", s.kind, static_cast<long long>(reply));
                else
                    std::fprintf(log, "reply=%d:none\n", s.kind);
                std::fflush(log);
            }
            if (ok && stopOnReply && s.kind == tools::kToolProgress && reply != 0) {
                if (log)
                    std::fclose(log);
                return 7;
            }
        }
    }
    if (sleepMs > 0)
        SleepMs(sleepMs);
    if (log)
        std::fclose(log);
    return exitCode;
}
