// Running corvina-cli (or any program) with its output streams apart, for the
// end-to-end tests.
#pragma once

#include "test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

// Passed to posix_spawnp so that the child gets this process's environment.
extern char** environ;

namespace clirun {

struct Result {
    // This stays -1 when the pipes or the spawn fail, or when the program ends by a signal.
    int exitCode = -1;
    std::string out, err;
};

inline std::string Cli() { return testsupport::BuildRoot() + "/corvina-cli"; }

// Runs a program with separate output streams. `onOutLine` sees each line of
// standard output as it comes and may send the program a signal.
inline Result RunProgram(std::vector<std::string> argv,
                  const std::function<void(const std::string&, pid_t)>& onOutLine = {}) {
    Result result;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from /dev/null, so the program never waits for typed input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // Inside the child, all four original pipe ends close after the dup2 steps, so the child keeps
    // only descriptors 1 and 2.
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char*> cargs;
    for (auto& a : argv)
        cargs.push_back(a.data());
    cargs.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, cargs[0], &actions, nullptr, cargs.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write ends, so that read returns end of file once the child has exited.
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return result;
    }
    // Both pipes are polled together, so a full stderr pipe cannot block the child while only
    // stdout is being read.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    // This is the offset in result.out of the first line not yet passed to onOutLine. A partial
    // line waits for the next read.
    size_t lineStart = 0;
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            // End of file or a read error retires that pipe. The loop ends when both are closed.
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }
            sinks[i]->append(buf, static_cast<size_t>(n));
            if (i == 0 && onOutLine) {
                size_t nl;
                while ((nl = result.out.find('\n', lineStart)) != std::string::npos) {
                    onOutLine(result.out.substr(lineStart, nl - lineStart), pid);
                    lineStart = nl + 1;
                }
            }
        }
    }
    int status = 0;
    // Retries on EINTR, so a signal during the wait does not lose the exit status.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline Result RunCli(const std::vector<std::string>& args,
              const std::function<void(const std::string&, pid_t)>& onOutLine = {}) {
    // The CLI path is both argv[0] and the file that posix_spawnp runs.
    std::vector<std::string> argv = {Cli()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(std::move(argv), onOutLine);
}

}  // namespace clirun
