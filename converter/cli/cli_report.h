// What corvina-cli tells its user: a live progress line per file on a terminal,
// plain lines otherwise, or one JSON object per event for programs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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
    std::string reason;         // why it failed, when known ("permission denied")
    std::string warning;        // beside success ("converted 0:05 of 1:00")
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
    int skipped = 0;            // left out because their output exists
    bool interrupted = false;
    int exitCode = 0;
};

class Reporter {
public:
    virtual ~Reporter() = default;
    virtual void BatchStarted(int /*files*/, const std::string& /*format*/, const std::string& /*preset*/) {}
    // `output` is the existing output a file was skipped for, else empty.
    virtual void FileSkipped(const std::string& /*path*/, const std::string& /*reason*/,
                             const std::string& /*output*/) {}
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
// The same events appended to a log: each line goes out in one write().
std::unique_ptr<Reporter> MakeJsonLogReporter(int fd);
// Passes every event to both.
std::unique_ptr<Reporter> MakeTeeReporter(std::unique_ptr<Reporter> first, std::unique_ptr<Reporter> second);

// One {"event":"warning","message":...} line, for what the user must hear before the batch.
void WriteJsonWarning(FILE* out, const std::string& message);

// The live line of a batch: "[2/8 40%] " before the running files, each with its
// own progress (one file: FormatProgressLine; several: "a.mkv 42% | b.mkv 7%").
// `total` below 2 leaves the batch part out.
std::string FormatLiveLine(int finished, int total, const std::vector<ProgressReport>& running, int width);

// "clip.mkv  42%  0:01/0:03  2.5x  0:02 left", fitted into `width` columns.
std::string FormatProgressLine(const ProgressReport& report, int width);
// "2.5x"; empty until something can be said.
std::string FormatSpeed(int64_t positionUs, int64_t elapsedMs);
// Remaining time in milliseconds at the speed so far; -1 when unknown.
int64_t EstimateRemainingMs(int64_t totalUs, int64_t positionUs, int64_t elapsedMs);
std::string FormatElapsed(int64_t ms);  // "0:00:12"

}  // namespace cli
