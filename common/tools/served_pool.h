// A pool of served tool processes (Sarvit --serve, Tulmek --serve-grab): up to N
// processes, each answering one request at a time over its standard input and
// output (served_wire.h). Callers block their own thread until their request is
// answered or has failed; a caller beyond N waits for a free process.
//
// Faults stay with the request that caused them: a process that crashes, exits,
// breaks the protocol, or overruns the request's time limit is killed and the
// request fails; the next request starts a fresh process. A process that has
// answered `maxRequests` requests is ended and replaced, so that what a long
// series of files leaves behind in it stays bounded. A process idle for `idleMs`
// exits.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tools {

struct ServedPoolSettings {
    std::vector<std::string> argv;  // the tool's path and its serve option; never through a shell
    int size = 0;                   // processes at most; 0: one per core
    int64_t idleMs = 30000;         // an idle process exits after this long
    int maxRequests = 250;          // a process is replaced after this many answers
};

struct ServedAnswer {
    enum class Outcome { Answered, Failed, Cancelled };
    Outcome outcome = Outcome::Failed;
    int32_t exitCode = 1;  // the tool's exit code for the request, when answered
    std::string body;
    bool answered() const { return outcome == Outcome::Answered; }
};

// The time a request about `path` may take: 20 s, plus 1 s for every 50 MB of the
// file (a probe or a grab reads little of a file, but a slow disk or share may
// make that little take long on big files). `floorMs` replaces the 20 s.
int64_t ServedTimeLimitMs(const std::string& path, int64_t floorMs = 20000);

class ServedPool {
public:
    explicit ServedPool(ServedPoolSettings settings);
    // Ends every process; callers must have returned.
    ~ServedPool();
    ServedPool(const ServedPool&) = delete;
    ServedPool& operator=(const ServedPool&) = delete;

    // Sends one request (the arguments of one run) and waits for its answer, at
    // most `timeLimitMs` once a process has it. `cancel` (may be null) is read
    // every 100 ms; a value above 1 abandons the request and kills its process.
    ServedAnswer Call(const std::vector<std::string>& args, int64_t timeLimitMs, int32_t* cancel);

    // Live processes (idle and busy), and processes started so far.
    int ProcessCount() const;
    int StartedCount() const;
    int Size() const { return size_; }

private:
    struct Process;

    std::unique_ptr<Process> Start();
    // Ends the process (killed at once, or given a second after its input ends); its wait status.
    static int End(std::unique_ptr<Process> process, bool kill);
    // Hands the process back, or ends it when it has served its share.
    void Release(std::unique_ptr<Process> process);
    void Lost();
    void ReapIdle();

    const ServedPoolSettings settings_;
    const int size_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::condition_variable reaperWake_;
    std::vector<std::unique_ptr<Process>> idle_;  // most recently used last
    int live_ = 0;
    int started_ = 0;
    bool quit_ = false;
    std::thread reaper_;
};

}  // namespace tools
