/*
 * Keeps the batch rows in a vector and records each report the worker makes into the row it names.
 * Calls that name a row outside the list are ignored. Status changes, item completions and the end
 * of the batch go on to virtual hooks, so a front end can react after the host has stored what was
 * reported. Overwrite questions are logged and passed to the answerer function.
 */
#include "headless_host.h"

#include "convert_status.h"
#include "progress_text.h"

namespace converter {

HeadlessConvertHost::HeadlessConvertHost() = default;
HeadlessConvertHost::~HeadlessConvertHost() = default;

// New rows start with the "new" state image. The returned reference stays valid as more rows are
// added, because each item is held by its own unique_ptr while the Row objects move.
ConvertItem& HeadlessConvertHost::AddItem(std::unique_ptr<ConvertItem> item) {
    Row row;
    row.item = std::move(item);
    row.stateImage = kStateImageNew;
    rows_.push_back(std::move(row));
    return *rows_.back().item;
}

ConvertItem& HeadlessConvertHost::AddSource(const std::string& sourcePath) {
    auto item = std::make_unique<ConvertItem>();
    item->sourcePath = sourcePath;
    return AddItem(std::move(item));
}

int HeadlessConvertHost::RowCount() { return static_cast<int>(rows_.size()); }

ConvertItem* HeadlessConvertHost::ItemAt(int row) { return Valid(row) ? rows_[static_cast<size_t>(row)].item.get() : nullptr; }

void HeadlessConvertHost::SetRowStatus(int row, int32_t status) {
    if (!Valid(row))
        return;
    Row& r = rows_[static_cast<size_t>(row)];
    r.item->status = status;
    // The full history is kept, so a test can check the order of statuses as well as the last one.
    r.statuses.push_back(status);
    r.statusText = StatusText(status);
    r.stateImage = StatusStateImage(status);
    r.progressMode = StatusProgressMode(status);
    // Preparing or converting starts a new file, so the done count is reset to zero before the
    // hook runs.
    if (status == kStatusPreparing || status == kStatusConverting)
        progressDone = 0;
    OnStatus(row, status);
}

void HeadlessConvertHost::SetStatusText(int row, const std::string& text, int64_t done) {
    if (!Valid(row))
        return;
    rows_[static_cast<size_t>(row)].statusText = text;
    // Passing a done value of -1 changes the text only.
    if (done != -1)
        progressDone = done;
}

void HeadlessConvertHost::ShowBatchProgress(int row, int percent) {
    caption = FormatBatchCaption(appName, row, percent, RowCount());
}

void HeadlessConvertHost::SetCellText(int row, int column, const std::string& text) {
    // Columns 0 to 6 match the seven cells of a row; any other column is dropped.
    if (Valid(row) && column >= 0 && column < 7)
        rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(column)] = text;
}

void HeadlessConvertHost::SetStoredOverwritePolicy(int32_t policy) {
    // When storePolicyChanges is false, the stored policy keeps its value.
    if (storePolicyChanges)
        storedPolicy = policy;
}

ConflictAnswer HeadlessConvertHost::AskOverwrite(const std::string& existingPath, std::string& name) {
    return AskAboutExistingOutput(existingPath, name, true);
}

ConflictAnswer HeadlessConvertHost::AskAboutExistingOutput(const std::string& existingPath, std::string& name,
                                                           bool overwriteAllowed) {
    // The path is recorded before it is answered, so questions lists every path asked about,
    // including cancelled ones.
    questions.push_back(existingPath);
    return answerer ? answerer(existingPath, name, overwriteAllowed) : ConflictAnswer::Cancel;
}

void HeadlessConvertHost::ConvertItemDone(int row, ConvertItem* item) {
    // Counted even when no item is passed, although the hook runs only with an item.
    ++itemsDone;
    if (item)
        OnItemDone(row, *item);
}

void HeadlessConvertHost::ConvertDone() {
    batchDone = true;
    OnBatchDone();
}

}  // namespace converter
