// A program started by a journey test, as a person starts it: its own arguments, a
// working folder, no shell; its standard output and error are kept in a file.
#pragma once

#include <string>
#include <vector>

namespace journey {

class App {
public:
    // argv[0] may be a program of the build tree ("Pellary", "Corvina", "corvina-cli",
    // "regsvr", "Orvane/Sarvit") or any program on PATH. `cwd` "" keeps the test's.
    explicit App(std::vector<std::string> argv, const std::string& cwd = "");
    ~App();  // ends the program if it still runs (SIGTERM, then SIGKILL)
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    int pid() const { return pid_; }
    bool Running();
    // Exit code; 1000 + signal when killed; -1 on timeout (the program keeps running).
    int WaitExit(int timeoutMs = 10000);
    // Sends SIGTERM and waits for the end as WaitExit does.
    int Terminate(int timeoutMs = 10000);
    std::string Output() const;  // standard output and error so far

    // The full path of a program of the build tree.
    static std::string BuildProgram(const std::string& name);

private:
    int pid_ = -1;
    int status_ = -1;
    bool ended_ = false;
    std::string log_;
};

}  // namespace journey
