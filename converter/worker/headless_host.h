// A ConvertHost without a window: the rows live in memory, every report is kept
// per row, and the conflict question is answered by a function. The command-line
// converter and the tests drive the worker through it.
#pragma once

#include "convert_host.h"
#include "convert_item.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace converter {

class HeadlessConvertHost : public ConvertHost {
public:
    struct Row {
        std::unique_ptr<ConvertItem> item;
        std::vector<int32_t> statuses;          // every status set, in order
        std::array<std::string, 7> cells;
        std::string statusText;
        int stateImage = -1;
        int progressMode = 0;
    };

    using Answerer = std::function<ConflictAnswer(const std::string& existingPath, std::string& name,
                                                  bool overwriteAllowed)>;

    HeadlessConvertHost();
    ~HeadlessConvertHost() override;

    // Appends a row for an item (safe during a batch, on the user-interface thread).
    ConvertItem& AddItem(std::unique_ptr<ConvertItem> item);
    ConvertItem& AddSource(const std::string& sourcePath);
    const Row& row(int index) const { return rows_[static_cast<size_t>(index)]; }
    Row& row(int index) { return rows_[static_cast<size_t>(index)]; }

    // The window's choices.
    bool saveToInputFolders = false;
    std::string outputFolder;
    std::shared_ptr<catalog::FormatPreset> preset;
    uint32_t leaveOut = 0;              // kJobNoMetadata, kJobFirstTracksOnly, kJobNoPrivateTags
    int32_t storedPolicy = 0;
    bool storePolicyChanges = true;     // false: the stored setting is read only
    Answerer answerer;                  // none: every conflict is cancelled
    int64_t callbackWindow = 0;
    std::string appName = "Corvina";

    // What was reported.
    std::string caption;
    bool busy = false;
    int64_t progressTotal = 0;
    int64_t progressDone = 0;
    int itemsDone = 0;
    bool batchDone = false;
    std::vector<std::string> questions;  // existing paths asked about

    // ConvertHost.
    int RowCount() override;
    ConvertItem* ItemAt(int row) override;
    bool SaveToInputFolders() override { return saveToInputFolders; }
    std::string OutputFolder() override { return outputFolder; }
    std::shared_ptr<catalog::FormatPreset> SelectedPreset() override { return preset; }
    uint32_t LeaveOutFlags() override { return leaveOut; }
    void SetRowStatus(int row, int32_t status) override;
    void SetProgressTotal(int64_t total) override { progressTotal = total; }
    void SetProgressDone(int64_t done) override { progressDone = done; }
    void SetStatusText(int row, const std::string& text, int64_t done) override;
    void ShowBatchProgress(int row, int percent) override;
    void SetBusy(bool value) override { busy = value; }
    void SetCellText(int row, int column, const std::string& text) override;
    int32_t StoredOverwritePolicy() override { return storedPolicy; }
    void SetStoredOverwritePolicy(int32_t policy) override;
    ConflictAnswer AskOverwrite(const std::string& existingPath, std::string& name) override;
    ConflictAnswer AskAboutExistingOutput(const std::string& existingPath, std::string& name,
                                          bool overwriteAllowed) override;
    int64_t CallbackWindow() override { return callbackWindow; }
    void ConvertItemDone(int row, ConvertItem* item) override;
    void ConvertDone() override;

protected:
    // Hooks for front ends built on this host.
    virtual void OnStatus(int /*row*/, int32_t /*status*/) {}
    virtual void OnItemDone(int /*row*/, ConvertItem& /*item*/) {}
    virtual void OnBatchDone() {}

private:
    bool Valid(int row) const { return row >= 0 && row < static_cast<int>(rows_.size()); }
    std::vector<Row> rows_;
};

}  // namespace converter
