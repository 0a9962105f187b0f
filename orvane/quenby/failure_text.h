// What the tool tells the player when a file cannot be played: the cause in a
// few words ("No such file or directory", "Connection refused"), not the
// playback core's generic "loading failed".
#pragma once

#include <string>
#include <vector>

namespace quenby {

// For a local path: why it cannot be read, "" when it can (or for an address).
std::string LocalFileProblem(const std::string& media);

// One line of the playback core's log: the module that wrote it and its text.
struct LogLine {
    std::string module;
    std::string text;
};

// The most telling line of the log (a module's own complaint over the core's
// summary), cut to its cause; `fallback` when the log says nothing useful.
std::string FailureText(const std::vector<LogLine>& log, const std::string& fallback);

}  // namespace quenby
