/*
 * Draws the playlist view's pictures with QPainter onto transparent pixmaps. Small helpers give a
 * blank pixmap, a right-pointing triangle, a note and a film strip, and the Make functions build
 * each picture from them. The public getters keep each picture in a function-local static, so it
 * is painted on the first call and then returned by reference; OneOfTwo does this for both states
 * of a two-state picture. CursorFor is the exception: it paints a new pixmap on every call.
 */
#include "player/views/playlist_icons.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

namespace player {
namespace {

QPixmap Blank(int width, int height) {
    // A new QPixmap's pixels are undefined, so it is filled with transparency before anything is
    // drawn on it.
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPolygonF Triangle(QRectF box) {
    // Apex at the middle of the right edge: box (12,12,8,8) gives (12,12), (20,16), (12,20).
    return QPolygonF({box.topLeft(), QPointF(box.right(), box.center().y()), box.bottomLeft()});
}

void DrawNote(QPainter& p, QRectF box, const QColor& colour) {
    p.setPen(QPen(colour, box.width() / 10));
    p.setBrush(colour);
    // Everything scales with r = width/5. For width 20, r is 4 and the pen is 2: the head sits at
    // (left+4, bottom-4) with radii 4 and 3.2, the stem is at left+8, and the flag drops r from
    // the top to the right edge.
    const qreal r = box.width() / 5;
    p.drawEllipse(QPointF(box.left() + r, box.bottom() - r), r, r * 0.8);
    p.drawLine(QPointF(box.left() + 2 * r, box.bottom() - r), QPointF(box.left() + 2 * r, box.top()));
    p.drawLine(QPointF(box.left() + 2 * r, box.top()), QPointF(box.right(), box.top() + r));
}

void DrawFilm(QPainter& p, QRectF box, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(box, 2, 2);
    p.setBrush(Qt::black);
    // Height 20 gives hole 2.5: square holes every 5 px along the top and bottom, and the loop
    // stops one hole short of the right edge.
    const qreal hole = box.height() / 8;
    for (qreal x = box.left() + hole; x < box.right() - hole; x += 2 * hole) {
        p.drawRect(QRectF(x, box.top() + hole / 2, hole, hole));
        p.drawRect(QRectF(x, box.bottom() - 1.5 * hole, hole, hole));
    }
    // The black window is inset by one hole sideways and by 2.2 holes (5.5 px) vertically, which
    // clears the rows of holes.
    p.drawRect(box.adjusted(hole, 2.2 * hole, -hole, -2.2 * hole));
}

QPixmap MakeKindIcon(int kind) {
    QPixmap pixmap = Blank(32, 32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor grey(160, 160, 160);
    // Kind 0 is the note alone; any other kind gets the film and triangle, and kind 2 adds a
    // lighter note over the lower right corner.
    if (kind == 0) {
        DrawNote(p, QRectF(6, 4, 20, 24), grey);
    } else {
        DrawFilm(p, QRectF(2, 6, 28, 20), grey);
        p.setPen(Qt::NoPen);
        p.setBrush(grey);
        p.drawPolygon(Triangle(QRectF(12, 12, 8, 8)));
        if (kind == 2)
            DrawNote(p, QRectF(20, 18, 11, 13), QColor(220, 220, 220));
    }
    return pixmap;
}

QPixmap MakeCursorPixmap(DragCursor kind) {
    QPixmap pixmap = Blank(32, 32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // An arrow, then what the drop would do at its lower right.
    const QPolygonF arrow({QPointF(1, 1), QPointF(1, 17), QPointF(5, 13), QPointF(8, 20), QPointF(10, 19),
                           QPointF(7, 12), QPointF(12, 12)});
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
    const QRectF badge(14, 14, 16, 16);
    p.setPen(QPen(Qt::black, 1));
    // Red badge for Remove, green for every other kind; the white pen and brush set next draw the
    // mark inside the badge.
    p.setBrush(kind == DragCursor::Remove ? QColor(200, 40, 40) : QColor(40, 160, 40));
    p.drawEllipse(badge);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::white);
    switch (kind) {
    case DragCursor::Play:
        // The triangle is filled only, with no pen, so it keeps its size in the small badge.
        p.setPen(Qt::NoPen);
        p.drawPolygon(Triangle(badge.adjusted(5, 4, -4, -4)));
        break;
    case DragCursor::Remove:
        p.drawLine(badge.topLeft() + QPointF(5, 5), badge.bottomRight() - QPointF(5, 5));
        p.drawLine(badge.topRight() + QPointF(-5, 5), badge.bottomLeft() + QPointF(5, -5));
        break;
    case DragCursor::ReorderAcross:
        p.drawLine(QPointF(18, 22), QPointF(26, 22));
        p.drawLine(QPointF(18, 22), QPointF(21, 19));
        p.drawLine(QPointF(26, 22), QPointF(23, 25));
        break;
    case DragCursor::ReorderDown:
        p.drawLine(QPointF(22, 18), QPointF(22, 26));
        p.drawLine(QPointF(22, 18), QPointF(19, 21));
        p.drawLine(QPointF(22, 26), QPointF(25, 23));
        break;
    }
    return pixmap;
}

QPixmap MakePlayMark(bool pause) {
    QPixmap pixmap = Blank(16, 16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 0, 160), 1));
    p.setBrush(QColor(0, 220, 0));
    if (pause) {
        p.drawRect(QRectF(3, 2, 3.5, 12));
        p.drawRect(QRectF(9.5, 2, 3.5, 12));
    } else {
        p.drawPolygon(Triangle(QRectF(3, 2, 11, 12)));
    }
    return pixmap;
}

QPixmap MakePlayButton(bool down) {
    QPixmap pixmap = Blank(20, 20);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 220), 1.5));
    // The pressed state fills with opaque dark green, the released one with translucent black.
    p.setBrush(down ? QColor(0, 90, 0, 230) : QColor(0, 0, 0, 170));
    p.drawEllipse(QRectF(1, 1, 18, 18));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(Triangle(QRectF(7.5, 5.5, 7, 9)));
    return pixmap;
}

QPixmap MakeOpenFilesPicture(bool lit) {
    QPixmap pixmap = Blank(96, 96);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor folder = lit ? QColor(250, 200, 90) : QColor(220, 170, 70);
    QPainterPath tab;
    tab.addRoundedRect(QRectF(10, 18, 34, 16), 4, 4);
    // The tab is painted first and darker, so the folder's body covers its lower half.
    p.fillPath(tab, folder.darker(115));
    p.setPen(Qt::NoPen);
    p.setBrush(folder);
    p.drawRoundedRect(QRectF(10, 26, 76, 52), 6, 6);
    p.setBrush(lit ? QColor(0, 200, 0) : QColor(0, 160, 0));
    p.drawEllipse(QRectF(34, 38, 28, 28));
    p.setBrush(Qt::white);
    p.drawPolygon(Triangle(QRectF(44, 45, 11, 14)));
    return pixmap;
}

// Both pictures of a two-state image, made once. Kept for the life of the
// process: a pixmap must not outlive the application object.
template <QPixmap (*Make)(bool)>
const QPixmap& OneOfTwo(bool second) {
    // Each template instantiation has its own static, so there is one pair per Make function; it
    // is allocated and never deleted, and initialised on the first call only.
    static const auto& both = *new std::array<QPixmap, 2>{Make(false), Make(true)};
    return both[second ? 1 : 0];
}

}  // namespace

const QPixmap& KindIcon(int kind) {
    // Kept for the life of the process, as OneOfTwo's.
    static const auto& icons = *new std::array<QPixmap, 3>{MakeKindIcon(0), MakeKindIcon(1), MakeKindIcon(2)};
    // Out-of-range kinds are clamped: -1 gives the audio icon, 5 the video-and-audio one.
    return icons[std::clamp(kind, 0, 2)];
}

const QPixmap& PlayMarkImage(bool paused) { return OneOfTwo<MakePlayMark>(paused); }

const QPixmap& FailedMarkImage() {
    // The picture is built by a lambda that is called at once, inside the static's one-time
    // initialisation.
    static const QPixmap& mark = *new QPixmap([] {
        QPixmap pixmap = Blank(16, 16);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 200), 1));
        p.setBrush(QColor(220, 30, 30));
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 6.5, 9, 3));
        return pixmap;
    }());
    return mark;
}

const QPixmap& PlayButtonImage(bool pressed) { return OneOfTwo<MakePlayButton>(pressed); }

const QPixmap& OpenFilesPicture(bool hot) { return OneOfTwo<MakeOpenFilesPicture>(hot); }

const QPixmap& GenericFileIcon() {
    static const QPixmap& icon = *new QPixmap([] {
        QPixmap pixmap = Blank(16, 16);
        QPainter p(&pixmap);
        p.setPen(QColor(120, 120, 120));
        p.setBrush(QColor(240, 240, 240));
        p.drawPolygon(QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)}));
        p.setBrush(QColor(40, 120, 40));
        p.setPen(Qt::NoPen);
        p.drawPolygon(Triangle(QRectF(6, 6, 5, 6)));
        return pixmap;
    }());
    return icon;
}

// Hotspot (1,1) is the tip of the arrow drawn in MakeCursorPixmap.
QCursor CursorFor(DragCursor kind) { return QCursor(MakeCursorPixmap(kind), 1, 1); }

}  // namespace player
