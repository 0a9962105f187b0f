// Draws the file list's cells: row backgrounds, state icon, thumbnail,
// two-line name cells with "Play" links, time and size cells, and the status
// text with its progress bar. Also places the Output cell's edit field.
#pragma once

#include <QStyledItemDelegate>

namespace filelist {

class FileListView;

// Colours of the list's drawing.
inline constexpr QRgb kRowLineColour = qRgb(244, 244, 244);
inline constexpr QRgb kSelectedTopColour = qRgb(240, 248, 255);
inline constexpr QRgb kSelectedBottomColour = qRgb(224, 240, 255);
inline constexpr QRgb kOddRowColour = qRgb(250, 250, 250);
inline constexpr QRgb kTextColour = qRgb(18, 0, 0);
inline constexpr QRgb kEmptyThumbnailOddColour = qRgb(248, 248, 248);
inline constexpr QRgb kThumbnailFrameColour = qRgb(232, 232, 232);
inline constexpr QRgb kLinkColour = qRgb(0, 0, 255);
inline constexpr QRgb kDropMarkerColour = qRgb(255, 0, 0);

class FileListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit FileListDelegate(FileListView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // Draws one cell the way it looks in the list (used for the drag image too).
    void PaintCell(QPainter* painter, const QRect& cell, const QModelIndex& index, bool selected) const;

private:
    void PaintBackground(QPainter* painter, const QRect& cell, int row, bool selected) const;
    void PaintState(QPainter* painter, const QRect& cell, const QModelIndex& index) const;
    void PaintThumbnail(QPainter* painter, const QRect& cell, const QModelIndex& index) const;
    void PaintName(QPainter* painter, const QRect& cell, const QModelIndex& index) const;
    void PaintTwoLines(QPainter* painter, const QRect& cell, const QModelIndex& index) const;
    void PaintStatus(QPainter* painter, const QRect& cell, const QModelIndex& index) const;

    FileListView* view_;
};

// Draws `text` word-wrapped into `rect`, the last line that fits ending with an
// ellipsis when the text is longer.
void DrawWrappedText(QPainter* painter, const QRect& rect, const QString& text);

}  // namespace filelist
