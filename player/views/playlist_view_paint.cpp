// The playlist view's drawing: grid cells, list rows, the drop marker.
#include "player/playback/playback_playlist.h"
#include "player/playlist/entry_media.h"
#include "player/playlist/playlist_model.h"
#include "player/playlist/thumbnail_store.h"
#include "player/views/model_playlist.h"
#include "player/views/playlist_icons.h"
#include "player/views/playlist_view.h"

#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QTextLayout>

namespace player {
namespace {

// The white and green texts sit on this background or on the grey playing fill. The black and dark
// green pair is used on the light hot or selected fill that LookOf picks.
const QColor kBackground(32, 32, 32);
const QColor kText(255, 255, 255);
const QColor kPlayingText(0, 255, 0);
const QColor kDarkText(0, 0, 0);
const QColor kDarkPlayingText(0, 128, 0);
const QColor kThumbnailOutline(64, 64, 64);

// How one cell or row is painted. With filled false, FillCell paints nothing, so the dark
// background shows and only the text colour is used.
struct CellLook {
    QColor fill;
    QColor outline;
    QColor text;
    bool filled = false;
};

// A hot look wins over a selected one, and both over the playing one.
CellLook LookOf(const CGridListView::CellState& state, bool playing) {
    CellLook look;
    // The light text colour is set first for the plain and playing-only cases. The hot or selected
    // branch replaces it with a dark one that stays readable on its near-white fill.
    look.text = playing ? kPlayingText : kText;
    if (state.hot || state.selected) {
        look.filled = true;
        look.fill = state.hot ? QColor(255, 255, 255) : QColor(224, 224, 224);
        look.outline = state.hot ? QColor(240, 240, 240) : QColor(212, 212, 212);
        look.text = playing ? kDarkPlayingText : kDarkText;
    } else if (playing) {
        look.filled = true;
        look.fill = QColor(96, 96, 96);
        look.outline = QColor(88, 88, 88);
    }
    return look;
}

// The outline rectangle is shrunk by one at the right and bottom because a one-pixel pen outline
// reaches a pixel past width and height. The brush is cleared so the outline paints no second
// fill.
void FillCell(QPainter& painter, const QRect& rect, const CellLook& look) {
    if (!look.filled)
        return;
    painter.fillRect(rect, look.fill);
    painter.setPen(look.outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

// Word-wrapped into the rectangle, the last line that fits ended with an
// ellipsis when the text goes on.
void DrawWrapped(QPainter& painter, const QRect& rect, const QString& text) {
    const QFontMetrics metrics(painter.font());
    const int lineHeight = metrics.lineSpacing();
    // There is always at least one line, so a rectangle lower than one line still shows an elided
    // line; for example, height 40 with line spacing 15 gives 2 lines.
    const int maxLines = std::max(1, rect.height() / lineHeight);
    QTextLayout layout(text, painter.font());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // The layout only finds the line breaks; each line is drawn separately with drawText so the
    // last allowed one can be elided instead.
    layout.beginLayout();
    int y = rect.top();
    for (int line = 0; line < maxLines; ++line) {
        QTextLine textLine = layout.createLine();
        if (!textLine.isValid())
            break;
        textLine.setLineWidth(rect.width());
        const bool last = line == maxLines - 1;
        const int end = textLine.textStart() + textLine.textLength();
        // On the last allowed line with text still left over, everything from this line's start is
        // elided to one width, so the ellipsis replaces whatever would have wrapped further.
        if (last && end < text.size()) {
            const QString rest = metrics.elidedText(text.mid(textLine.textStart()), Qt::ElideRight, rect.width());
            painter.drawText(QRect(rect.left(), y, rect.width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop, rest);
            break;
        }
        // Trimmed so a space left at the wrap point does not push the centred line off centre.
        painter.drawText(QRect(rect.left(), y, rect.width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop,
                         text.mid(textLine.textStart(), textLine.textLength()).trimmed());
        y += lineHeight;
    }
    layout.endLayout();
}

}  // namespace

void CPlaylistView::DrawBackground(QPainter& painter, const QRect& rect) { painter.fillRect(rect, kBackground); }

// The base class paints the cells first. The drop marker is painted afterwards straight onto the
// viewport so no cell covers it, and an empty marker rectangle paints nothing.
void CPlaylistView::paintEvent(QPaintEvent* event) {
    CGridListView::paintEvent(event);
    const QRect marker = DropMarkerRect();
    if (!marker.isEmpty())
        QPainter(viewport()).fillRect(marker, Qt::white);
}

// The content is drawn by layout, then the dotted focus frame goes on top. The frame is inset
// within the outline FillCell draws and appears only while the view itself has keyboard focus.
void CPlaylistView::DrawCell(QPainter& painter, int index, const QRect& rect, const CellState& state) {
    if (Metrics().IsGrid())
        DrawGridCell(painter, index, rect, state);
    else
        DrawListRow(painter, index, rect, state);
    // Where the arrow keys start from, for those who use them.
    if (state.focused && hasFocus()) {
        painter.setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(1, 1, -2, -2));
    }
}

// A 20 pixel square. In list rows it sits 4 pixels from the left and is centred vertically; for
// example, a 32 high row puts it 6 below the top. In the grid it sits 2 pixels in from the
// thumbnail's left and lower edges.
QRect CPlaylistView::PlayButtonRect(int index) const {
    const QRect cell = CellRect(index);
    if (!Metrics().IsGrid())
        return {cell.left() + 4, cell.top() + (cell.height() - 20) / 2, 20, 20};
    const QRect thumb = Metrics().ThumbnailRect(cell);
    return {thumb.left() + 2, thumb.bottom() + 1 - 22, 20, 20};
}

QPixmap CPlaylistView::CellPicture(int index) {
    const playlist::PlaylistItem* item = model_.At(index);
    // An empty pixmap comes back when the index has no item, the item's picture is not flagged as
    // loaded, or the store gives no image; DrawGridCell tests isNull to choose the icon.
    if (!item || !(item->flags & playlist::kItemPictureLoaded))
        return {};
    const QImage image = thumbnails_.Picture(*item);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

void CPlaylistView::DrawGridCell(QPainter& painter, int index, const QRect& rect, const CellState& state) {
    const playlist::PlaylistItem& item = model_.Entries()[index];
    const int mark = marks_.PlayMark(index);
    const CellLook look = LookOf(state, mark != playback::kMarkNone);
    FillCell(painter, rect, look);

    const QRect thumb = Metrics().ThumbnailRect(rect);
    const QPixmap picture = CellPicture(index);
    // IconKind is told whether a picture exists. Only kIconPicture draws it, and any other
    // non-negative kind draws its type icon on the black thumbnail.
    const int kind = playlist::IconKind(item, !picture.isNull());
    if (kind == playlist::kIconPicture) {
        painter.fillRect(thumb, Qt::black);
        // Centred in the thumbnail: a 120 by 90 picture in a 160 by 90 thumbnail starts 20 pixels
        // in.
        painter.drawPixmap(thumb.topLeft() + QPoint((thumb.width() - picture.width()) / 2,
                                                    (thumb.height() - picture.height()) / 2),
                           picture);
    } else {
        painter.fillRect(thumb, Qt::black);
        if (kind >= 0)
            painter.drawPixmap(thumb.center() - QPoint(15, 15), KindIcon(kind));
    }

    const QString duration = QString::fromStdString(playlist::DurationText(item));
    if (showDuration_ && !duration.isEmpty()) {
        painter.save();
        QFont font = painter.font();
        font.setPixelSize(11);
        painter.setFont(font);
        // The width is estimated as characters times the width of the digit 5, plus 4. For
        // example, "12:34" with a 7 pixel digit gives 39, and the 16 high box sits at the
        // thumbnail's bottom right.
        const int width = duration.size() * QFontMetrics(font).horizontalAdvance(QLatin1Char('5')) + 4;
        const QRect box(thumb.right() + 1 - width, thumb.bottom() + 1 - 16, width, 16);
        painter.fillRect(box, QColor(252, 252, 252));
        painter.setPen(QColor(224, 224, 224));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(QColor(32, 32, 32));
        painter.drawText(box, Qt::AlignCenter, duration);
        painter.restore();
    }
    // The play or paused mark sits at the thumbnail's lower left and the failed mark at its upper
    // left. The hot play button is drawn after them, over the play mark.
    if (mark != playback::kMarkNone)
        painter.drawPixmap(thumb.left() + 2, thumb.bottom() + 1 - 18, PlayMarkImage(mark == playback::kMarkPaused));
    if (marks_.FailedMark(index))
        painter.drawPixmap(thumb.left() + 2, thumb.top() + 2, FailedMarkImage());
    if (state.hot)
        painter.drawPixmap(PlayButtonRect(index).topLeft(), PlayButtonImage(buttonPressed_));
    // The outline is drawn last so nothing paints over it. With top and left moved out by one, it
    // frames the thumbnail one pixel outside every edge.
    painter.setPen(kThumbnailOutline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(thumb.adjusted(-1, -1, 0, 0));

    if (ShowTitle()) {
        painter.setPen(look.text);
        const QRect title(thumb.left(), thumb.bottom() + 1 + 4, thumb.width(), rect.bottom() - thumb.bottom() - 4);
        DrawWrapped(painter, title, QString::fromStdString(playlist::DisplayTitle(item)));
    }
}

void CPlaylistView::DrawListRow(QPainter& painter, int index, const QRect& rect, const CellState& state) {
    const playlist::PlaylistItem& item = model_.Entries()[index];
    const int mark = marks_.PlayMark(index);
    const CellLook look = LookOf(state, mark != playback::kMarkNone);
    FillCell(painter, rect, look);

    // Rows keep 4 pixels clear at each side. The first 24 of the rest hold the play button when
    // hot, else the play mark, else the failed mark, never more than one.
    QRect inner = rect.adjusted(4, 0, -4, 0);
    if (state.hot)
        painter.drawPixmap(PlayButtonRect(index).topLeft(), PlayButtonImage(buttonPressed_));
    else if (mark != playback::kMarkNone)
        painter.drawPixmap(inner.left() + 2, inner.top() + (inner.height() - 16) / 2,
                           PlayMarkImage(mark == playback::kMarkPaused));
    else if (marks_.FailedMark(index))
        painter.drawPixmap(inner.left() + 2, inner.top() + (inner.height() - 16) / 2, FailedMarkImage());
    inner.setLeft(inner.left() + 24);
    // The video playing in this row keeps its place; the title starts after it.
    if (hosted_ && hosted_->isVisible() && model_.IdAt(index) == hostedEntry_)
        inner.setLeft(std::max(inner.left(), hosted_->geometry().right() + 1 + 4));
    if (showIcon_) {
        painter.drawPixmap(inner.left(), inner.top() + (inner.height() - 16) / 2, ShellIcon(QString::fromStdString(item.file)));
        inner.setLeft(inner.left() + 20);
    }
    painter.setPen(look.text);
    const QString duration = QString::fromStdString(playlist::DurationText(item));
    const QFontMetrics metrics(painter.font());
    if (!duration.isEmpty()) {
        painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, duration);
        // The title's room ends 8 pixels before the right-aligned duration, so a long title is
        // elided rather than drawn underneath it.
        inner.setRight(inner.right() - metrics.horizontalAdvance(duration) - 8);
    }
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(QString::fromStdString(playlist::DisplayTitle(item)), Qt::ElideRight, inner.width()));
}

// The MIME type is guessed from the name alone, so no file is read. Each type's result, fallback
// included, is cached in shellIcons_, so the theme is asked once per type.
QPixmap CPlaylistView::ShellIcon(const QString& path) {
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const auto cached = shellIcons_.constFind(type.name());
    if (cached != shellIcons_.constEnd())
        return *cached;
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    const QPixmap pixmap = icon.isNull() ? GenericFileIcon() : icon.pixmap(16, 16);
    shellIcons_.insert(type.name(), pixmap);
    return pixmap;
}

}  // namespace player
