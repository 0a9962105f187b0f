// The file list control 1086: a table view over FileListModel that draws its
// rows itself (FileListDelegate), offers "Play" links, moves rows by dragging,
// removes a row dragged out of it and edits the Output cell in place.
#pragma once

#include "converter/filelist/drag_target.h"
#include "converter/filelist/file_list_model.h"

#include <QFont>
#include <QPointer>
#include <QSize>
#include <QTableView>

#include <optional>
#include <vector>

class QLabel;

namespace filelist {

class FileListDelegate;

// Commands the list sends to its window.
constexpr int kCommandStop = 1003;
constexpr int kCommandRemove = 32791;
constexpr int kCommandRemoveAll = 32801;

struct LinkHit {
    int row = -1;
    int column = -1;
    bool operator==(const LinkHit&) const = default;
};

class FileListView : public QTableView {
    Q_OBJECT
public:
    explicit FileListView(QWidget* parent = nullptr);
    ~FileListView() override;

    FileListModel* Model() const { return model_; }

    // Column widths and row height, from the thumbnail size and the client width.
    void SetupColumns(const QSize& thumbnail, int clientWidth);
    QSize ThumbnailSize() const { return thumbnail_; }

    int FirstSelectedRow() const;
    std::vector<int> SelectedRows() const;  // ascending
    void SelectAllRows();                   // command 57642
    void SelectRow(int row);                // only this row, made current

    // Stops the batch first when the row is being converted, then deletes it.
    void RemoveRow(int row);

    // The Rename command: lets the Output cell of `row` be edited and opens it.
    bool EditOutputCell(int row);
    int EditRow() const { return editRow_; }
    int EditColumn() const { return editColumn_; }

    // The link under a point of the viewport, if any.
    std::optional<LinkHit> LinkAt(const QPoint& pos) const;
    int LinkWidth() const { return linkWidth_; }
    QFont LinkFont() const;

    // Dragging state (for drawing and tests).
    int DraggedRow() const { return draggedRow_; }
    std::optional<DropTarget> CurrentDropTarget() const { return dropTarget_; }
    bool RenderingDragImage() const { return renderingDragImage_; }
    std::vector<RowBox> RowBoxes() const;

signals:
    void command(int id);                    // Delete, Ctrl+Delete, and Stop from RemoveRow
    void linkClicked(int row, int column);  // column 2 plays the source, 3 the output
    void contextMenuWanted(const QPoint& globalPos);
    void doubleClickedList();

protected:
    // The first show knows the real client width: the columns are sized then.
    void showEvent(QShowEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateHoverCursor(const QPoint& pos);
    void StartRowDrag(const QPoint& pos);
    void MoveRowDrag(const QPoint& pos);
    void EndRowDrag(const QPoint& pos);
    QPixmap RenderRow(int row);
    void MeasureLinks();
    void UpdateMarker(const std::optional<DropTarget>& target);
    QRect MarkerRect(const DropTarget& target) const;

    FileListModel* model_;
    FileListDelegate* delegate_;
    bool columnsFitted_ = false;
    QSize thumbnail_{160, 90};
    int linkWidth_ = 0;

    int editRow_ = -1;
    int editColumn_ = -1;

    QPoint pressPos_;
    bool pressed_ = false;
    bool rowSelectedAtPress_ = false;

    int draggedRow_ = -1;
    QPoint dragOffset_;
    std::optional<DropTarget> dropTarget_;
    QPointer<QLabel> dragImage_;
    bool renderingDragImage_ = false;
};

}  // namespace filelist
