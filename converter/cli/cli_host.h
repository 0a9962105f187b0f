// The converter's list without a window: the worker's reports become progress
// lines, finished-file lines or JSON events, and the overwrite question is asked
// on the terminal (or answered "Cancel" where nobody can be asked).
#pragma once

#include "cli_report.h"
#include "headless_host.h"

#include <chrono>
#include <functional>
#include <map>
#include <set>

namespace cli {

class TerminalPrompt;

class CliHost : public converter::HeadlessConvertHost {
public:
    // `prompt` may be null: then conflicts left to the user are cancelled.
    CliHost(Reporter& reporter, TerminalPrompt* prompt);

    // Called once the worker's batch is over.
    std::function<void()> onBatchDone;

    int succeeded = 0;
    int failed = 0;
    int canceled = 0;
    int skipped = 0;

    // --skip-existing: an output that exists (or appears while the file
    // converts, from another worker) makes the file "skipped", not cancelled.
    bool skipExisting = false;

    // The output's size is read from the file and its duration is the one it was
    // made with: one tool run per file less than the window needs for its cells.
    bool ProbesConvertedFiles() override { return false; }
    void ProgressChanged(int row, int64_t totalUs, int64_t positionUs, int64_t bytes) override;
    converter::ConflictAnswer AskAboutExistingOutput(const std::string& existingPath, std::string& name,
                                                     bool overwriteAllowed) override;

    // Counts a file that never reached the worker (it could not be read).
    void CountFailure() { ++failed; }

protected:
    void OnStatus(int row, int32_t status) override;
    void OnItemDone(int row, converter::ConvertItem& item) override;
    void OnBatchDone() override;

private:
    using Clock = std::chrono::steady_clock;
    Reporter& reporter_;
    TerminalPrompt* prompt_;
    std::map<int, Clock::time_point> started_;     // status 1
    std::map<int, Clock::time_point> converting_;  // status 2
    int currentRow_ = -1;
    std::set<int> skippedRows_;
};

}  // namespace cli
