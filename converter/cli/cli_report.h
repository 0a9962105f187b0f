// What corvina-cli tells its user: a live progress line per file on a terminal,
// plain lines otherwise, or one JSON object per event for programs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace cli {

struct FileReport {
    int index = 0;              // position in the batch, from 0
    std::string source;
    std::string output;         // empty when none was chosen
    int32_t status = 0;
    std::string statusText;
    int64_t durationUs = -1;    // of the output, when probed
    int64_t sizeBytes = -1;     // of the output
    int64_t elapsedMs = 0;
};

struct ProgressReport {
    int index = 0;
    std::string source;
    int64_t totalUs = 0;
    int64_t positionUs = 0;
    int64_t bytes = 0;
    int64_t elapsedMs = 0;      // since the file started converting
};

struct BatchSummary {
    int succeeded = 0;
    int failed = 0;
    int canceled = 0;
    int64_t elapsedMs = 0;
    bool interrupted = false;
    int exitCode = 0;
};

class Reporter {
public:
    virtual ~Reporter() = default;
    virtual void BatchStarted(int /*files*/, const std::string& /*format*/, const std::string& /*preset*/) {}
    virtual void FileSkipped(const std::string& /*path*/, const std::string& /*reason*/) {}
    virtual void FileStarted(int /*index*/, const std::string& /*source*/) {}
    virtual void FileProgress(const ProgressReport&) {}
    virtual void FileFinished(const FileReport&) {}
    virtual void BatchFinished(const BatchSummary&) {}
    // Clears a live line before something else is written to the terminal.
    virtual void Interrupt() {}
};

// Text for people. On a terminal the current file has a live line; `width` is the
// terminal's width in columns. Quiet prints only failures (to `err`).
std::unique_ptr<Reporter> MakeTextReporter(FILE* out, FILE* err, bool terminal, bool quiet, int width);
std::unique_ptr<Reporter> MakeJsonReporter(FILE* out);

// "clip.mkv  42%  0:01/0:03  2.5x  0:02 left", fitted into `width` columns.
std::string FormatProgressLine(const ProgressReport& report, int width);
// "2.5x"; empty until something can be said.
std::string FormatSpeed(int64_t positionUs, int64_t elapsedMs);
// Remaining time in milliseconds at the speed so far; -1 when unknown.
int64_t EstimateRemainingMs(int64_t totalUs, int64_t positionUs, int64_t elapsedMs);
std::string FormatElapsed(int64_t ms);  // "0:00:12"

}  // namespace cli
