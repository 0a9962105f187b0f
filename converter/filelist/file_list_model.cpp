/*
 * Keeps the file list's rows as a Qt table model. Each row owns its ConvertItem, its seven cell
 * texts, a state icon and, when several workers run, bar figures of its own. The window and the
 * workers change rows through the row, cell, status and progress setters, each of which sends the
 * signals views need. Row indexes held outside the model (the current row, the workers' rows and
 * the last started row) are atomics that the model shifts whenever rows are removed or moved.
 */
#include "converter/filelist/file_list_model.h"

namespace filelist {

const std::array<const char*, kColumnCount> kColumnHeadings = {
    "", "Thumbnail", "Input", "Output", "Length", "Size", "Status"};

FileListModel::FileListModel(QObject* parent) : QAbstractTableModel(parent) {}

FileListModel::~FileListModel() = default;

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

int FileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !ValidRow(index.row())) return {};
    const Row& row = rows_[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        // The state and thumbnail columns carry no text; the delegate draws them from kIconRole
        // and kItemRole.
        if (column == kColumnState || column == kColumnThumbnail) return {};
        if (role == Qt::ToolTipRole && column == kColumnStatus && row.item) {
            // Why a file failed, or what to know about one that succeeded, beside its status.
            const std::string& detail = row.item->statusReason.empty() ? row.item->statusNote : row.item->statusReason;
            if (!detail.empty()) return row.cells[column] + QStringLiteral("\n") + QString::fromStdString(detail);
        }
        // An empty cell yields no tooltip value rather than an empty string.
        if (role == Qt::ToolTipRole && row.cells[column].isEmpty()) return {};
        return row.cells[column];
    case Qt::TextAlignmentRole:
        if (column == kColumnLength || column == kColumnSize)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignTop));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignTop));
    case kItemRole:
        // The row keeps ownership of the pointer; the delegate's ItemOf turns it back into a
        // ConvertItem.
        return QVariant::fromValue(reinterpret_cast<quintptr>(row.item.get()));
    case kIconRole:
        return row.icon;
    case kStatusRole:
        return row.item->status;
    default:
        return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
    if (role == Qt::DisplayRole) {
        // The state column's heading shows the row count and is blank for an empty list;
        // CountChanged refreshes it.
        if (section == kColumnState) return rows_.empty() ? QString() : QString::number(Count());
        return QString::fromUtf8(kColumnHeadings[section]);
    }
    if (role == Qt::TextAlignmentRole) {
        if (section == kColumnLength || section == kColumnSize)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    return {};
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Whether an edit may really begin is the view's decision (the edit cell).
    if (index.column() == kColumnOutput) flags |= Qt::ItemIsEditable;
    return flags;
}

bool FileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The new output name is only a request: the window renames the file and,
    // when that works, sets the cell itself.
    if (role != Qt::EditRole || !index.isValid() || index.column() != kColumnOutput) return false;
    if (!ValidRow(index.row())) return false;
    emit outputNameEdited(index.row(), value.toString());
    return false;
}

int FileListModel::AppendRow(std::unique_ptr<converter::ConvertItem> item) {
    // A null item adds nothing and returns -1; otherwise the result is the new row's index, which
    // equals the old count.
    if (!item) return -1;
    const int row = Count();
    beginInsertRows(QModelIndex(), row, row);
    Row added;
    added.item = std::move(item);
    rows_.push_back(std::move(added));
    endInsertRows();
    CountChanged();
    return row;
}

converter::ConvertItem* FileListModel::Item(int row) const {
    return ValidRow(row) ? rows_[row].item.get() : nullptr;
}

int FileListModel::RowOfItem(const converter::ConvertItem* item) const {
    // This is a linear search by pointer identity, giving -1 when no row holds the item.
    for (int i = 0; i < Count(); ++i) {
        if (rows_[i].item.get() == item) return i;
    }
    return -1;
}

void FileListModel::DeleteRow(int row) {
    if (!ValidRow(row)) return;
    beginRemoveRows(QModelIndex(), row, row);
    // The item is taken out first and destroyed only after endRemoveRows, so it outlives the row's
    // removal from every view.
    std::unique_ptr<converter::ConvertItem> doomed = std::move(rows_[row].item);
    rows_.erase(rows_.begin() + row);
    // Each tracked index at or after the removed row drops by one. An index equal to the removed
    // row also drops, so it then names the row before, and the index after it names the row that
    // followed. Example: removing row 2 while the current row is 5 makes it 4.
    for (std::atomic<int>* index : TrackedIndexes()) {
        const int current = index->load();
        if (current >= 0 && row <= current) index->store(current - 1);
    }
    endRemoveRows();
    doomed.reset();
    CountChanged();
}

void FileListModel::DeleteAll() {
    if (rows_.empty()) return;
    beginResetModel();
    rows_.clear();
    // Every tracked index that pointed at a row becomes -1, since no row remains.
    for (std::atomic<int>* index : TrackedIndexes())
        if (index->load() >= 0) index->store(-1);
    endResetModel();
    CountChanged();
}

bool FileListModel::MoveRow(int row, int destination) {
    if (!ValidRow(row) || destination < 0 || destination > Count()) return false;
    if (destination == row || destination == row + 1 || IsConvertingRow(row)) return false;
    // beginMoveRows can itself refuse the move, and then nothing changes.
    if (!beginMoveRows(QModelIndex(), row, row, QModelIndex(), destination)) return false;
    // The item travels with its cells and icon; it is never destroyed on the way.
    Row moving = std::move(rows_[row]);
    rows_.erase(rows_.begin() + row);
    // destination counts places before the move; when it lies after the row, taking the row out
    // shifts it down by one. Example: row 1 with destination 4 lands at 3.
    const int target = destination < row ? destination : destination - 1;
    rows_.insert(rows_.begin() + target, std::move(moving));
    for (std::atomic<int>* index : TrackedIndexes()) {
        const int current = index->load();
        if (current < 0) continue;
        // The last row handed out may itself move: rows after it then come first.
        if (row <= current && target >= current && row != target)
            index->store(current - 1);
        else if (row > current && target <= current)
            index->store(current + 1);
    }
    endMoveRows();
    return true;
}

QString FileListModel::CellText(int row, int column) const {
    if (!ValidRow(row) || column < 0 || column >= kColumnCount) return {};
    return rows_[row].cells[column];
}

void FileListModel::SetCellText(int row, int column, const QString& text) {
    if (!ValidRow(row) || column < 0 || column >= kColumnCount) return;
    // An unchanged text sends no dataChanged.
    if (rows_[row].cells[column] == text) return;
    rows_[row].cells[column] = text;
    CellChanged(row, column);
}

int FileListModel::RowIcon(int row) const {
    return ValidRow(row) ? rows_[row].icon : kIconNone;
}

void FileListModel::SetRowStatus(int row, int32_t status) {
    if (!ValidRow(row)) return;
    const StatusLook look = LookOfStatus(status);
    Row& r = rows_[row];
    r.item->status = status;
    r.cells[kColumnStatus] = QString::fromStdString(look.text);
    r.icon = look.icon;
    // A worker's row keeps its bar in the row; otherwise the model-wide mode and done figures
    // change. Either way, a new bar starts at zero done.
    if (IsWorkerRow(row)) {
        r.bar.mode = look.mode;
        if (look.mode != kProgressNone) r.bar.done = 0;
    } else {
        progressMode_.store(look.mode);
        if (look.mode != kProgressNone) progressDone_.store(0);
    }
    // The icon, the Output link and the status cell may all change.
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
    emit statusCellChanged(row);
    const int current = CurrentRow();
    // The model-wide figures are drawn in the current row's cell, so that cell is repainted too
    // when the status change was for another row.
    if (current != row && ValidRow(current)) CellChanged(current, kColumnStatus);
}

void FileListModel::SetProgressTotal(int64_t total) {
    // This sends no signal; the bar is repainted when SetProgressDone or a status change next
    // touches the cell.
    progressTotal_.store(total);
}

void FileListModel::SetProgressDone(int64_t done) {
    progressDone_.store(done);
    const int current = CurrentRow();
    if (ValidRow(current)) CellChanged(current, kColumnStatus);
}

void FileListModel::SetStatusText(int row, const QString& text, int64_t done) {
    // A done of -1 leaves the progress alone; any other value goes to the worker's row or to the
    // model-wide figure, even before the row itself is checked.
    if (done != -1) {
        if (IsWorkerRow(row))
            rows_[row].bar.done = done;
        else
            progressDone_.store(done);
    }
    if (!ValidRow(row)) return;
    rows_[row].cells[kColumnStatus] = text;
    CellChanged(row, kColumnStatus);
}

void FileListModel::TrackWorkerRows(std::vector<std::atomic<int>*> rows, std::atomic<int>* lastStarted) {
    workerRows_ = std::move(rows);
    lastStarted_ = lastStarted;
    // Every row's own bar figures are cleared whenever the tracking set is replaced.
    for (Row& r : rows_) r.bar = BarFigures{};
}

bool FileListModel::IsWorkerRow(int row) const {
    if (!ValidRow(row)) return false;
    for (const std::atomic<int>* index : workerRows_)
        if (index->load() == row) return true;
    return false;
}

std::vector<std::atomic<int>*> FileListModel::TrackedIndexes() const {
    // The current row's index comes first, then the workers' indexes, then the last started one
    // when it is set.
    std::vector<std::atomic<int>*> indexes{current_};
    indexes.insert(indexes.end(), workerRows_.begin(), workerRows_.end());
    if (lastStarted_) indexes.push_back(lastStarted_);
    return indexes;
}

void FileListModel::SetRowProgressTotal(int row, int64_t total) {
    if (!IsWorkerRow(row)) {
        SetProgressTotal(total);
        return;
    }
    rows_[row].bar.total = total;
}

void FileListModel::SetRowProgressDone(int row, int64_t done) {
    if (!IsWorkerRow(row)) {
        SetProgressDone(done);
        return;
    }
    rows_[row].bar.done = done;
    CellChanged(row, kColumnStatus);
}

FileListModel::BarFigures FileListModel::BarOf(int row) const {
    // The current row shows the model-wide figures even when it is also a worker's row; rows that
    // are neither have no bar.
    if (row >= 0 && row == CurrentRow()) return {progressMode_.load(), progressTotal_.load(), progressDone_.load()};
    if (IsWorkerRow(row)) return rows_[row].bar;
    return {};
}

void FileListModel::SetBusy(bool busy) {
    // busyChanged is sent on every call, even when the value stays the same.
    busy_ = busy;
    emit busyChanged(busy);
}

void FileListModel::CellChanged(int row, int column) {
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell);
    if (column == kColumnStatus) emit statusCellChanged(row);
}

void FileListModel::CountChanged() {
    emit headerDataChanged(Qt::Horizontal, kColumnState, kColumnState);
    emit countChanged(Count());
}

}  // namespace filelist
