/*
 * Draws the control bar's glyphs at run time with QPainter instead of loading image files.
 * BarImage accepts only the numbers Known lists, makes a transparent pixmap at the requested
 * device-pixel ratio and hands it to Draw. Draw centres a square glyph area in the box and picks a
 * shape by number from the small path helpers above it. BarBackgroundStrip is separate: it makes
 * the narrow gradient tile that the bar repeats across its width.
 */
#include "player/frame/bar_images.h"

#include <QPainter>
#include <QPainterPath>

namespace player {
namespace {

const QColor kGlyph(224, 224, 224);
const QColor kGlyphDim(128, 128, 128);

// Fills a speaker outline in the left half of r: a body from 10% to 28% of the width, 30% of the
// height tall, that widens to a cone 70% tall at the middle. This leaves the right half free for
// waves or a cross.
void Speaker(QPainter& p, const QRectF& r) {
    QPainterPath path;
    const qreal cy = r.center().y();
    path.moveTo(r.left() + r.width() * 0.10, cy - r.height() * 0.15);
    path.lineTo(r.left() + r.width() * 0.28, cy - r.height() * 0.15);
    path.lineTo(r.left() + r.width() * 0.50, cy - r.height() * 0.35);
    path.lineTo(r.left() + r.width() * 0.50, cy + r.height() * 0.35);
    path.lineTo(r.left() + r.width() * 0.28, cy + r.height() * 0.15);
    path.lineTo(r.left() + r.width() * 0.10, cy + r.height() * 0.15);
    path.closeSubpath();
    p.fillPath(path, kGlyph);
}

// Strokes `count` concentric arcs centred at 48% of the width; arc i has radius 0.16 + 0.14 * i
// widths. Angles are in sixteenths of a degree, so each arc runs from -45° through a 90° span and
// opens to the right. The pen and brush set here stay on the painter after the call.
void Waves(QPainter& p, const QRectF& r, int count) {
    p.setPen(QPen(kGlyph, r.width() * 0.07, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        const qreal radius = r.width() * (0.16 + 0.14 * i);
        const QPointF c(r.left() + r.width() * 0.48, r.center().y());
        p.drawArc(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), -45 * 16, 90 * 16);
    }
}

// Fills a triangle that spans all of r, with its base on one edge and its tip at the middle of the
// opposite edge.
void Triangle(QPainter& p, const QRectF& r, bool pointsRight) {
    QPainterPath path;
    if (pointsRight) {
        path.moveTo(r.topLeft());
        path.lineTo(r.right(), r.center().y());
        path.lineTo(r.bottomLeft());
    } else {
        path.moveTo(r.topRight());
        path.lineTo(r.left(), r.center().y());
        path.lineTo(r.bottomRight());
    }
    path.closeSubpath();
    p.fillPath(path, kGlyph);
}

// Strokes four L-shaped brackets with arms 28% of the width long. When outwards, each bracket's
// corner sits on a corner of r and its arms run inward along the edges. Otherwise each corner is
// moved inward by one arm length and its arms reach back out to the edges.
void Corners(QPainter& p, const QRectF& r, bool outwards) {
    p.setPen(QPen(kGlyph, r.width() * 0.09, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const qreal l = r.width() * 0.28;
    const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    const QPointF dirs[] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
        const QPointF c = outwards ? corners[i] : corners[i] + QPointF(dirs[i].x() * l, dirs[i].y() * l);
        const qreal sx = outwards ? dirs[i].x() : -dirs[i].x();
        const qreal sy = outwards ? dirs[i].y() : -dirs[i].y();
        p.drawPolyline(QPolygonF{c + QPointF(sx * l, 0), c, c + QPointF(0, sy * l)});
    }
}

// The glyph area r is a centred square 64% of the box's shorter side. For a 23x23 box, s = 23, so
// r is 14.72 wide and starts at 4.14. The two thumbs ignore r and use the whole box.
void Draw(QPainter& p, int bitmap, const QRectF& box) {
    const qreal s = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - s * 0.32, box.center().y() - s * 0.32, s * 0.64, s * 0.64);
    switch (bitmap) {
    case kBmpPlay:
        // Moves only the base edge 6% of s to the right, so the tip stays on r's right edge.
        Triangle(p, r.adjusted(s * 0.06, 0, 0, 0), true);
        break;
    case kBmpPause:
        // Draws two bars, each 26% of the width, starting at 12% and 62%. This leaves equal 12%
        // margins and a 24% gap between them.
        p.fillRect(QRectF(r.left() + r.width() * 0.12, r.top(), r.width() * 0.26, r.height()), kGlyph);
        p.fillRect(QRectF(r.left() + r.width() * 0.62, r.top(), r.width() * 0.26, r.height()), kGlyph);
        break;
    case kBmpStop:
        p.fillRect(r.adjusted(s * 0.06, s * 0.06, -s * 0.06, -s * 0.06), kGlyph);
        break;
    case kBmpPrevious:
    case kBmpNext: {
        // The bar is 14% of r's width and sits at the edge the triangle points to. The triangle
        // loses 1.4 bar widths on that side, leaving a gap of 0.4 bar. At r width 14.72 the bar is
        // about 2.06 wide and the gap about 0.82.
        const bool next = bitmap == kBmpNext;
        const qreal bar = r.width() * 0.14;
        const QRectF edge = next ? QRectF(r.right() - bar, r.top(), bar, r.height()) : QRectF(r.left(), r.top(), bar, r.height());
        p.fillRect(edge, kGlyph);
        const QRectF body = next ? r.adjusted(0, 0, -bar * 1.4, 0) : r.adjusted(bar * 1.4, 0, 0, 0);
        Triangle(p, body, next);
        break;
    }
    case kBmpSeekThumb:
    case kBmpVolumeThumb:
        // Fills a light disc with a dark outline over the whole box, inset by 1 pixel.
        p.setPen(QPen(QColor(48, 48, 48), 1));
        p.setBrush(kGlyph);
        p.drawEllipse(box.adjusted(1, 1, -1, -1));
        break;
    case kBmpMuted:
        Speaker(p, r);
        // Draws a cross in the right part of r, from 62% of the width to the right edge and
        // between 30% and 70% of the height.
        p.setPen(QPen(QColor(220, 80, 60), s * 0.07, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(r.left() + r.width() * 0.62, r.top() + r.height() * 0.3),
                   QPointF(r.right(), r.bottom() - r.height() * 0.3));
        p.drawLine(QPointF(r.right(), r.top() + r.height() * 0.3),
                   QPointF(r.left() + r.width() * 0.62, r.bottom() - r.height() * 0.3));
        break;
    case kBmpVolumeZero:
        Speaker(p, r);
        break;
    case kBmpVolumeLow:
        Speaker(p, r);
        Waves(p, r, 1);
        break;
    case kBmpVolumeHigh:
        Speaker(p, r);
        Waves(p, r, 2);
        break;
    case kBmpZoom:
        // Draws a magnifier: a ring 65% of r's size in the top-left corner and a handle from 56%
        // to the bottom-right corner.
        p.setPen(QPen(kGlyph, s * 0.08, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(r.left(), r.top(), r.width() * 0.65, r.height() * 0.65));
        p.drawLine(QPointF(r.left() + r.width() * 0.56, r.top() + r.height() * 0.56), r.bottomRight());
        break;
    case kBmpEnterFullScreen:
        Corners(p, r, true);
        break;
    case kBmpLeaveFullScreen:
        Corners(p, r, false);
        break;
    case kBmpToDisplay:
        p.setPen(QPen(kGlyph, s * 0.07));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, r.height() * 0.1, 0, -r.height() * 0.25));
        p.drawLine(QPointF(r.center().x() - r.width() * 0.2, r.bottom()), QPointF(r.center().x() + r.width() * 0.2, r.bottom()));
        break;
    case kBmpToPlaylist:
        // Draws three rows at 15%, 45% and 75% of the height, each 14% tall. Each row is a bullet
        // 18% wide and a line from 30% of the width to the right edge.
        for (int i = 0; i < 3; ++i) {
            const qreal y = r.top() + r.height() * (0.15 + 0.3 * i);
            p.fillRect(QRectF(r.left(), y, r.width() * 0.18, r.height() * 0.14), kGlyph);
            p.fillRect(QRectF(r.left() + r.width() * 0.3, y, r.width() * 0.7, r.height() * 0.14), kGlyph);
        }
        break;
    default:
        break;
    }
}

// Must list the same numbers Draw handles, so that an unknown number gives a null pixmap rather
// than an empty transparent one.
bool Known(int bitmap) {
    switch (bitmap) {
    case kBmpLeaveFullScreen: case kBmpPlay: case kBmpEnterFullScreen: case kBmpStop: case kBmpPrevious:
    case kBmpNext: case kBmpSeekThumb: case kBmpPause: case kBmpVolumeThumb: case kBmpToDisplay:
    case kBmpToPlaylist: case kBmpMuted: case kBmpVolumeLow: case kBmpVolumeHigh: case kBmpVolumeZero:
    case kBmpZoom:
        return true;
    default:
        return false;
    }
}

}  // namespace

// An empty size also gives a null pixmap.
QPixmap BarImage(int bitmap, const QSize& size, qreal devicePixelRatio) {
    if (!Known(bitmap) || size.isEmpty())
        return {};
    // The backing store is scaled by the ratio (23x23 at ratio 2 gives 46x46 device pixels).
    // Setting the ratio lets Draw keep using the 23x23 logical coordinates.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's contents are undefined, so it is cleared before any glyph is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    Draw(p, bitmap, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QPixmap BarBackgroundStrip(int height) {
    // Height is raised to at least 1, so a zero or negative bar height still gives a valid pixmap.
    QPixmap strip(8, std::max(1, height));
    QPainter p(&strip);
    QLinearGradient gradient(0, 0, 0, strip.height());
    gradient.setColorAt(0, QColor(58, 58, 58));
    gradient.setColorAt(0.5, QColor(40, 40, 40));
    gradient.setColorAt(1, QColor(28, 28, 28));
    // The gradient runs from lighter at the top to darker at the bottom and covers the whole
    // strip, so no transparent fill is needed.
    p.fillRect(strip.rect(), gradient);
    p.setPen(QColor(72, 72, 72));
    // A lighter one-pixel line across the top row.
    p.drawLine(0, 0, 7, 0);
    return strip;
}

}  // namespace player
