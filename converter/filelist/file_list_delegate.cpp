/*
 * Paints each cell of the file list from the model's data and the view's state. PaintCell draws
 * the row line and background, then hands the cell to one painter per column. The view's
 * DraggedRow and RenderingDragImage decide whether a row is left empty or drawn selected as the
 * drag picture. The link test, the narrow-cell limit and the thumbnail size follow the same rules
 * the view uses for hit testing, column widths and row heights, so both sides must change
 * together.
 */
#include "converter/filelist/file_list_delegate.h"

#include "converter/filelist/cell_geometry.h"
#include "converter/filelist/file_list_view.h"
#include "converter/filelist/list_images.h"
#include "converter/worker/convert_item.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

namespace filelist {

namespace {

// Reads back the raw ConvertItem pointer the model stores under kItemRole; the row owns the item,
// so the pointer is only good while the row exists.
converter::ConvertItem* ItemOf(const QModelIndex& index) {
    return reinterpret_cast<converter::ConvertItem*>(index.data(kItemRole).value<quintptr>());
}

// Draws a three-part bar: the left cap at the left edge, the tile repeated up to where the right
// cap starts, then the right cap ending on the last pixel. Example: left 10, width 100, caps 3
// wide gives the left cap at 10 to 12, tiles from 13 clipped before 107, and the right cap at 107
// to 109.
void DrawStrip(QPainter* painter, const BarStrip& strip, const QRect& rect) {
    if (rect.width() <= 0) return;
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    const int y = rect.top();
    painter->drawImage(rect.left(), y, strip.leftCap);
    const int tileEnd = rect.right() - strip.rightCap.width() + 1;
    for (int x = rect.left() + strip.leftCap.width(); x < tileEnd; x += strip.tile.width()) {
        painter->save();
        // Each tile is clipped at tileEnd, so the last one cannot spill under the right cap.
        painter->setClipRect(QRect(x, y, tileEnd - x, rect.height()), Qt::IntersectClip);
        painter->drawImage(x, y, strip.tile);
        painter->restore();
    }
    // This is skipped at width 1, where the left cap alone fills the rect.
    if (rect.width() > 1) painter->drawImage(rect.right() - strip.rightCap.width() + 1, y, strip.rightCap);
    painter->restore();
}

}  // namespace

// Lines are laid out one at a time at the full rect width and drawn as plain text parts, one line
// height apart.
void DrawWrappedText(QPainter* painter, const QRect& rect, const QString& text) {
    if (rect.width() <= 0 || rect.height() <= 0 || text.isEmpty()) return;
    const QFontMetrics metrics(painter->font());
    QTextLayout layout(text, painter->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    const int lineHeight = metrics.lineSpacing();
    int y = rect.top();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(rect.width());
        // This is true when no further full line would fit below this one. Example: top 0, height
        // 40 (bottom 39), line height 15: at y 0, 30 > 40 is false and the line is drawn; at y 15,
        // 45 > 40, so the second line takes the elided rest.
        const bool lastFitting = y + 2 * lineHeight > rect.bottom() + 1;
        if (lastFitting) {
            // The last line that fits takes the rest of the text, elided.
            const QString rest = text.mid(line.textStart());
            const QString elided = metrics.elidedText(rest, Qt::ElideRight, rect.width());
            painter->drawText(QRect(rect.left(), y, rect.width(), lineHeight),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, elided);
            break;
        }
        const QString part = text.mid(line.textStart(), line.textLength());
        painter->drawText(QRect(rect.left(), y, rect.width(), lineHeight),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, part);
        y += lineHeight;
    }
    layout.endLayout();
}

FileListDelegate::FileListDelegate(FileListView* view) : QStyledItemDelegate(view), view_(view) {}

// The width matches the thumbnail column SetupColumns sets, and the height matches the view's
// default row height, so a row has room for its thumbnail.
QSize FileListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(view_->ThumbnailSize().width() + 8, view_->ThumbnailSize().height() + kRowExtraHeight);
}

void FileListDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const {
    // The edit field covers the whole Output cell and stays there.
    editor->setGeometry(option.rect);
}

void FileListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    PaintCell(painter, option.rect, index, selected);
}

void FileListDelegate::PaintCell(QPainter* painter, const QRect& cell, const QModelIndex& index,
                                 bool selected) const {
    painter->save();
    painter->setClipRect(cell, Qt::IntersectClip);
    const int row = index.row();
    // While the view renders the drag picture, the row line and the empty place are left out and
    // every cell is drawn as selected.
    const bool dragImage = view_->RenderingDragImage();
    QRect body = cell;
    if (!dragImage) {
        // The bottom pixel row of each cell is the line between rows; the background fills only
        // what lies above it.
        painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), QColor(kRowLineColour));
        body.setBottom(cell.bottom() - 1);
    }
    if (!dragImage && row == view_->DraggedRow()) {
        // The row in flight leaves an empty place behind.
        painter->fillRect(body, view_->palette().color(QPalette::Base));
        painter->restore();
        return;
    }
    PaintBackground(painter, body, row, selected || dragImage);
    // Cells narrower than kMinDrawnCellWidth keep only their background; the view's LinkAt uses
    // the same limit, so no undrawn link reacts to clicks.
    if (cell.width() < kMinDrawnCellWidth) {
        painter->restore();
        return;
    }
    painter->setFont(view_->font());
    painter->setPen(QColor(kTextColour));
    switch (index.column()) {
    case kColumnState: PaintState(painter, cell, index); break;
    case kColumnThumbnail: PaintThumbnail(painter, cell, index); break;
    case kColumnInput:
    case kColumnOutput: PaintName(painter, cell, index); break;
    case kColumnLength:
    case kColumnSize: PaintTwoLines(painter, cell, index); break;
    case kColumnStatus: PaintStatus(painter, cell, index); break;
    default: break;
    }
    painter->restore();
}

void FileListDelegate::PaintBackground(QPainter* painter, const QRect& rect, int row, bool selected) const {
    if (selected) {
        // The gradient spans the row, so that all its cells meet seamlessly.
        QLinearGradient gradient(0, rect.top(), 0, rect.bottom());
        gradient.setColorAt(0, QColor(kSelectedTopColour));
        gradient.setColorAt(1, QColor(kSelectedBottomColour));
        painter->fillRect(rect, gradient);
    } else if (row % 2 == 1) {
        painter->fillRect(rect, QColor(kOddRowColour));
    } else {
        painter->fillRect(rect, view_->palette().color(QPalette::Base));
    }
}

void FileListDelegate::PaintState(QPainter* painter, const QRect& cell, const QModelIndex& index) const {
    const QImage& icon = StateIconImage(index.data(kIconRole).toInt());
    // When StateIconImage gives a null image, the cell shows only its background.
    if (icon.isNull()) return;
    painter->drawImage(cell.left() + kStateIconOffset, cell.top() + kStateIconOffset, icon);
}

void FileListDelegate::PaintThumbnail(QPainter* painter, const QRect& cell, const QModelIndex& index) const {
    const converter::ConvertItem* item = ItemOf(index);
    if (!item) return;
    const QRect box = ThumbnailRect(cell, view_->ThumbnailSize());
    // A loaded thumbnail is scaled into the box with smoothing. Without one, video and audio-only
    // items show a centred film or note picture on black, and any other item shows a plain box in
    // the row's stripe colour.
    if (!item->thumbnail.isNull()) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(box, item->thumbnail);
    } else if (item->kind == converter::kKindVideo || item->kind == converter::kKindAudioOnly) {
        painter->fillRect(box, Qt::black);
        const QImage& picture = item->kind == converter::kKindVideo ? FilmImage() : NoteImage();
        const QPoint at(box.left() + (box.width() - picture.width()) / 2,
                        box.top() + (box.height() - picture.height()) / 2);
        painter->save();
        painter->setClipRect(box, Qt::IntersectClip);
        painter->drawImage(at, picture);
        painter->restore();
    } else {
        painter->fillRect(box, index.row() % 2 == 1 ? QColor(kEmptyThumbnailOddColour)
                                                    : view_->palette().color(QPalette::Base));
    }
    // A thin frame one pixel outside, without its corner pixels.
    painter->setPen(QColor(kThumbnailFrameColour));
    const int l = box.left(), t = box.top(), r = box.right(), b = box.bottom();
    if (box.width() > 0) {
        painter->drawLine(l, t - 1, r, t - 1);
        painter->drawLine(l, b + 1, r, b + 1);
    }
    painter->drawLine(l - 1, t, l - 1, b);
    painter->drawLine(r + 1, t, r + 1, b);
}

void FileListDelegate::PaintName(QPainter* painter, const QRect& cell, const QModelIndex& index) const {
    const QString name = index.data(Qt::DisplayRole).toString();
    DrawWrappedText(painter, UpperRect(cell), name);
    // The Play link is drawn for any non-empty Input name, but for Output only once the status is
    // kStatusSucceeded; LinkAt applies the same test, and the view measures linkWidth_ with this
    // same LinkFont.
    bool link = !name.isEmpty();
    if (index.column() == kColumnOutput) link = link && index.data(kStatusRole).toInt() == converter::kStatusSucceeded;
    if (!link) return;
    painter->save();
    painter->setFont(view_->LinkFont());
    painter->setPen(QColor(kLinkColour));
    painter->drawText(LinkBand(cell), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("Play"));
    painter->restore();
}

void FileListDelegate::PaintTwoLines(QPainter* painter, const QRect& cell, const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    // The text is split at the first newline only; any later newline stays in the second part.
    const qsizetype brk = text.indexOf(QLatin1Char('\n'));
    const QString first = brk < 0 ? text : text.left(brk);
    const QString second = brk < 0 ? QString() : text.mid(brk + 1);
    const QRect upper = UpperRect(cell);
    const QRect inner = InnerRect(cell);
    const int flags = Qt::AlignRight | Qt::TextSingleLine;
    // With two lines, the first is drawn at the top in the palette's Dark colour and the second at
    // the bottom of the inner rect in the text colour; a single line goes at the top.
    if (!second.isEmpty()) {
        painter->save();
        painter->setPen(view_->palette().color(QPalette::Active, QPalette::Dark));
        painter->drawText(upper, flags | Qt::AlignTop, first);
        painter->restore();
        painter->drawText(inner, flags | Qt::AlignBottom, second);
    } else {
        painter->drawText(upper, flags | Qt::AlignTop, first);
    }
}

void FileListDelegate::PaintStatus(QPainter* painter, const QRect& cell, const QModelIndex& index) const {
    const QRect inner = InnerRect(cell);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFontMetrics metrics(painter->font());
    painter->drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      metrics.elidedText(text, Qt::ElideRight, inner.width()));
    const FileListModel* model = view_->Model();
    // BarOf gives the model-wide figures for the current row, the row's own figures for a worker's
    // row, and no bar otherwise.
    const FileListModel::BarFigures figures = model->BarOf(index.row());
    const int mode = figures.mode;
    const int64_t total = figures.total;
    // There is no bar without a mode or with a total of zero or less, which also keeps a zero
    // total away from FilledWidth and PercentDone.
    if (mode == kProgressNone || total <= 0) return;
    const int64_t done = figures.done;
    const QRect bar = ProgressBarRect(cell);
    // The track is drawn across the whole bar first, then the filled part is drawn over it from
    // the left in the preparing or converting style.
    DrawStrip(painter, BarStripOf(BarStyle::Track), bar);
    const int filled = FilledWidth(bar.width(), done, total);
    DrawStrip(painter, BarStripOf(mode == kProgressPreparing ? BarStyle::Preparing : BarStyle::Converting),
              QRect(bar.left(), bar.top(), filled, bar.height()));
    // The percentage is written only while the item is converting.
    if (index.data(kStatusRole).toInt() == converter::kStatusConverting) {
        painter->setPen(Qt::black);
        painter->drawText(bar, Qt::AlignCenter | Qt::TextSingleLine,
                          QStringLiteral("%1 %").arg(PercentDone(done, total)));
    }
}

}  // namespace filelist
