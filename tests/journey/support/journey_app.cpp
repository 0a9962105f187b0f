/*
 * Starts a program with posix_spawnp, with its standard input read from /dev/null and its standard
 * output and error both written to a temporary file made by mkstemp, optionally in another working
 * folder. Running polls waitpid without blocking and records the status once. WaitExit and
 * Terminate build on Running, polling every 20 ms. The destructor ends a program that still runs
 * and removes the log file.
 */
#include "tests/journey/support/journey_app.h"

#include "tests/support/test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace journey {

std::string App::BuildProgram(const std::string& name) { return testsupport::BuildRoot() + "/" + name; }

App::App(std::vector<std::string> argv, const std::string& cwd) {
    if (argv.empty())
        return;
    // A bare name is taken from the build tree only when a file of that name exists there;
    // otherwise posix_spawnp searches PATH for it. A name beginning "Orvane/" goes to the build
    // tree without that check.
    if (argv[0].find('/') == std::string::npos && fs::exists(BuildProgram(argv[0])))
        argv[0] = BuildProgram(argv[0]);
    else if (argv[0].rfind("Orvane/", 0) == 0)
        argv[0] = BuildProgram(argv[0]);
    // mkstemp replaces the X's in place, so `name` then holds the log's path. If it fails, pid_
    // stays -1 and no program is started.
    char name[] = "/tmp/journey-app-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return;
    log_ = name;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Output and error share one descriptor, so Output returns them interleaved in the order they
    // were written.
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_adddup2(&actions, fd, 2);
    if (!cwd.empty())
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0)
        pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    // Only the parent's descriptor is closed here; the child keeps its own duplicates on 1 and 2.
    close(fd);
}

App::~App() {
    if (pid_ > 0 && !ended_)
        testsupport::EndProcess(pid_);
    if (!log_.empty())
        unlink(log_.c_str());
}

bool App::Running() {
    if (pid_ <= 0 || ended_)
        return false;
    int status = 0;
    // A child can be reaped only once, so ended_ makes later calls return false without calling
    // waitpid again, and status_ keeps the result. For example, a program killed by SIGTERM (15)
    // gives 1015.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        return false;
    }
    return true;
}

int App::WaitExit(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Running()) {
        if (std::chrono::steady_clock::now() >= end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // -1 also comes back for a program that never started, since Running is then false while
    // ended_ stays false.
    return ended_ ? status_ : -1;
}

int App::Terminate(int timeoutMs) {
    // The signal goes only to a running program; one that already ended returns its recorded
    // status at once.
    if (Running())
        kill(pid_, SIGTERM);
    return WaitExit(timeoutMs);
}

std::string App::Output() const { return log_.empty() ? std::string() : testsupport::ReadFile(log_); }

}  // namespace journey
