// What the conversion worker needs from the window (or headless front end) that
// owns the file list. Every call arrives on the thread that created the
// CConvertThread (the user-interface thread): the worker carries its own calls
// over and blocks until they return, so neither side takes a lock. A host must
// not wait for the batch (CConvertThread::Stop) from inside one of these calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace catalog {
class FormatPreset;
}

namespace converter {

struct ConvertItem;

// Answers of the "Rename or Overwrite?" question, with the OverwritePolicy they lead to.
enum class ConflictAnswer {
    Rename,          // policy 3, take the edited name
    AlwaysRename,    // policy 4, take the edited name
    Overwrite,       // policy 1
    AlwaysOverwrite, // policy 2
    Cancel,
};

class ConvertHost {
public:
    virtual ~ConvertHost() = default;

    // The list.
    virtual int RowCount() = 0;
    virtual ConvertItem* ItemAt(int row) = 0;

    // The choices of the window at the start of each file.
    virtual bool SaveToInputFolders() = 0;
    virtual std::string OutputFolder() = 0;
    virtual std::shared_ptr<catalog::FormatPreset> SelectedPreset() = 0;
    // What of the source the outputs leave out: kJobNoMetadata, kJobFirstTracksOnly,
    // kJobNoPrivateTags (ConvertItem job flags); none keeps all the target holds.
    virtual uint32_t LeaveOutFlags() { return 0; }

    // List operations.
    virtual void SetRowStatus(int row, int32_t status) = 0;
    virtual void SetProgressTotal(int64_t total) = 0;
    virtual void SetProgressDone(int64_t done) = 0;
    // The same for a given row, for hosts that show several rows converting at once.
    virtual void SetRowProgressTotal(int /*row*/, int64_t total) { SetProgressTotal(total); }
    virtual void SetRowProgressDone(int /*row*/, int64_t done) { SetProgressDone(done); }
    virtual void SetStatusText(int row, const std::string& text, int64_t done) = 0;
    virtual void ShowBatchProgress(int row, int percent) = 0;
    // The same from one of several workers converting side by side.
    virtual void ShowWorkerProgress(int /*worker*/, int row, int percent) { ShowBatchProgress(row, percent); }
    // The row indexes of several workers converting side by side and the last
    // row handed out, for the list to keep in step when rows move; none at the end.
    virtual void TrackWorkerRows(const std::vector<std::atomic<int>*>& /*rows*/, std::atomic<int>* /*lastStarted*/) {}
    virtual void SetBusy(bool busy) = 0;
    virtual void SetCellText(int row, int column, const std::string& text) = 0;  // cells 3, 4, 5

    // The stored "Overwrite" setting.
    virtual int32_t StoredOverwritePolicy() = 0;
    virtual void SetStoredOverwritePolicy(int32_t policy) = 0;

    // The "Rename or Overwrite?" question for an existing output. `name` comes in
    // as the suggested title and goes out as the edited one.
    virtual ConflictAnswer AskOverwrite(const std::string& existingPath, std::string& name) = 0;
    // The worker asks through this one. When `overwriteAllowed` is false the
    // existing file is the source itself, and a host that can should not offer
    // the overwrite answers (if given anyway, the file gets the suggested name).
    virtual ConflictAnswer AskAboutExistingOutput(const std::string& existingPath, std::string& name,
                                                  bool overwriteAllowed) {
        (void)overwriteAllowed;
        return AskOverwrite(existingPath, name);
    }

    // Handle of the message window that receives the encoder's progress records.
    virtual int64_t CallbackWindow() = 0;

    // The raw figures behind each progress update that got through the 200 ms
    // throttle, for front ends that show more than the cells (speed, time left).
    virtual void ProgressChanged(int /*row*/, int64_t /*totalUs*/, int64_t /*positionUs*/, int64_t /*bytes*/) {}

    // Whether a converted file is probed for the list's time and size cells. A
    // front end that needs no more than the file's size may save the tool run.
    virtual bool ProbesConvertedFiles() { return true; }

    // WM_CONVERT_ITEM (sent, after each file) and WM_CONVERT_DONE (posted, at the end).
    virtual void ConvertItemDone(int row, ConvertItem* item) = 0;
    virtual void ConvertDone() = 0;
};

}  // namespace converter
