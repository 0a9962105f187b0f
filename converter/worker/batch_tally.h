// A batch as the user follows it from elsewhere: how far the whole list has got
// (the taskbar entry), which row the window's title names, and how many files
// succeeded and failed (the notification at the end).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace converter {

class BatchTally {
public:
    void Begin();
    // A worker's file at `percent` (-1 for a row between steps; row -1: the
    // worker is between files).
    void WorkerProgress(int worker, int row, int percent);
    // A file's end with its final status.
    void FileDone(int32_t status);

    // The whole list's progress, 0 to 1, with `rowCount` rows in it (every row
    // converts, from the first). It never goes back within a batch: a file's
    // share leaves its worker a moment before it counts as done.
    double Overall(int rowCount);
    // The first row converting and its percent (-1, -1 when none), for the title.
    int CaptionRow() const;
    int CaptionPercent() const;

    int Succeeded() const { return succeeded_; }
    int Failed() const { return failed_; }

private:
    struct Running {
        int row = -1;
        int percent = -1;
    };
    std::map<int, Running> workers_;
    int finished_ = 0;
    int succeeded_ = 0;
    int failed_ = 0;
    double peak_ = 0;
};

// The notification's summary and body for a batch that ended with these counts.
struct BatchNotice {
    std::string summary;
    std::string body;
};
BatchNotice NoticeForBatch(int succeeded, int failed);

}  // namespace converter
