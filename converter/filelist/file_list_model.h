// The rows of the converter's file list (control 1086): one ConvertItem per
// row, owned by the row, with the seven cell texts, the state icon and the
// progress figures of the row being converted.
#pragma once

#include "converter/filelist/list_status.h"
#include "converter/worker/convert_item.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace filelist {

constexpr int kFileListId = 1086;

enum Column : int {
    kColumnState = 0,      // heading: the row count; cells: the state icon
    kColumnThumbnail = 1,
    kColumnInput = 2,
    kColumnOutput = 3,
    kColumnLength = 4,
    kColumnSize = 5,
    kColumnStatus = 6,
    kColumnCount = 7,
};

// Column headings in column order ("" for the count column, which shows the row count).
extern const std::array<const char*, kColumnCount> kColumnHeadings;

enum Role : int {
    kItemRole = Qt::UserRole + 1,  // the row's ConvertItem* (as quintptr)
    kIconRole,                     // the row's StatusIcon
    kStatusRole,                   // the item's status code
};

class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FileListModel(QObject* parent = nullptr);
    ~FileListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Rows.
    int Count() const { return static_cast<int>(rows_.size()); }
    int AppendRow(std::unique_ptr<converter::ConvertItem> item);
    converter::ConvertItem* Item(int row) const;
    int RowOfItem(const converter::ConvertItem* item) const;
    void DeleteRow(int row);
    void DeleteAll();
    // Moves a row to the place before `destination` (numbered before the move);
    // returns false when that changes nothing or the row is being converted.
    bool MoveRow(int row, int destination);

    // Cells.
    QString CellText(int row, int column) const;
    void SetCellText(int row, int column, const QString& text);
    int RowIcon(int row) const;

    // What the conversion worker reports.
    void SetRowStatus(int row, int32_t status);
    void SetProgressTotal(int64_t total);
    void SetProgressDone(int64_t done);
    void SetStatusText(int row, const QString& text, int64_t done);
    void SetBusy(bool busy);
    bool Busy() const { return busy_; }

    // The row being converted, -1 when none. The worker's own index can stand in
    // for the model's, so that insertions and deletions shift the worker too.
    int CurrentRow() const { return current_->load(); }
    void SetCurrentRow(int row) { current_->store(row); }
    void UseCurrentRowOf(std::atomic<int>* index) { current_ = index ? index : &ownCurrent_; }

    // Several rows converting at once: the workers' row indexes and the last row
    // handed out, kept in step like the current row; each worker's row has
    // progress figures of its own. None (the default) when one worker runs.
    void TrackWorkerRows(std::vector<std::atomic<int>*> rows, std::atomic<int>* lastStarted);
    bool IsWorkerRow(int row) const;
    // The current row or one of the workers'.
    bool IsConvertingRow(int row) const { return (row >= 0 && row == CurrentRow()) || IsWorkerRow(row); }
    void SetRowProgressTotal(int row, int64_t total);
    void SetRowProgressDone(int row, int64_t done);
    // The figures of the bar in a row's status cell (mode kProgressNone: no bar).
    struct BarFigures {
        int mode = kProgressNone;
        int64_t total = 0;
        int64_t done = 0;
    };
    BarFigures BarOf(int row) const;

    int64_t ProgressTotal() const { return progressTotal_.load(); }
    int64_t ProgressDone() const { return progressDone_.load(); }
    int ProgressModeOfCurrent() const { return progressMode_.load(); }

signals:
    void countChanged(int count);  // after every addition and removal
    void busyChanged(bool busy);
    void statusCellChanged(int row);
    void outputNameEdited(int row, const QString& name);

private:
    struct Row {
        std::unique_ptr<converter::ConvertItem> item;
        std::array<QString, kColumnCount> cells;
        int icon = kIconNone;
        BarFigures bar;  // a worker's row, when several convert at once
    };

    bool ValidRow(int row) const { return row >= 0 && row < Count(); }
    void CellChanged(int row, int column);
    void CountChanged();
    // Every index the list keeps in step: the current row's, the workers', the last started.
    std::vector<std::atomic<int>*> TrackedIndexes() const;

    std::vector<Row> rows_;
    std::atomic<int> ownCurrent_{-1};
    std::atomic<int>* current_ = &ownCurrent_;
    std::vector<std::atomic<int>*> workerRows_;
    std::atomic<int>* lastStarted_ = nullptr;
    std::atomic<int64_t> progressTotal_{0};
    std::atomic<int64_t> progressDone_{0};
    std::atomic<int> progressMode_{kProgressNone};
    bool busy_ = false;
};

}  // namespace filelist
