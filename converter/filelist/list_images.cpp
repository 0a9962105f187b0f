/*
 * Draws the list's small pictures with QPainter once and hands out references to them. Each
 * drawing starts from a transparent square made by Blank. The public getters keep their results in
 * function-local statics, so each picture is painted on the first call only and the same image is
 * returned for the rest of the run. State icons come from one table indexed by StatusIcon value.
 * The progress bar images are painted whole and then cut into caps and a tile.
 */
#include "converter/filelist/list_images.h"

#include "converter/filelist/cell_geometry.h"
#include "converter/filelist/list_status.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace filelist {

namespace {

// Every picture starts fully transparent, so only the painted shapes show over the row background.
QImage Blank(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A right-pointing green triangle inside the state icon square, with its tip at (12,7) and its
// base from (3,2) to (3,12).
QImage DrawArrow() {
    QImage image = Blank(kStateIconSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(3, 2);
    path.lineTo(12, 7);
    path.lineTo(3, 12);
    path.closeSubpath();
    p.fillPath(path, QColor(38, 140, 60));
    return image;
}

QImage DrawCheck() {
    QImage image = Blank(kStateIconSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The round caps and joins keep the 2.4-pixel stroke's ends and bend soft at this small size.
    p.setPen(QPen(QColor(30, 150, 50), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(2.5, 7.5), QPointF(5.5, 10.5), QPointF(11.5, 3.5)}));
    return image;
}

// A filled disc with a single white bold character centred on it. StateIconImage uses it for both
// the red "!" and the blue "i" icons.
QImage DrawBadge(const QColor& colour, const char* mark) {
    QImage image = Blank(kStateIconSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    // The 13-pixel disc is inset by half a pixel, so its antialiased edge stays inside the image.
    p.drawEllipse(QRectF(0.5, 0.5, 13, 13));
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // The text is centred in the whole icon square, not just the disc.
    p.drawText(QRect(0, 0, kStateIconSize, kStateIconSize), Qt::AlignCenter, QString::fromLatin1(mark));
    return image;
}

// A grey film strip with a column of sprocket holes down each side and two blue frames between
// them.
QImage DrawFilm() {
    QImage image = Blank(kKindIconSize);
    QPainter p(&image);
    p.fillRect(QRect(4, 2, 24, 28), QColor(200, 200, 200));
    // Holes start at y = 4, 9, 14, 19, 24 and 29, which gives six on each side.
    for (int y = 4; y < 30; y += 5) {
        p.fillRect(QRect(6, y, 3, 3), Qt::black);
        p.fillRect(QRect(23, y, 3, 3), Qt::black);
    }
    p.fillRect(QRect(11, 5, 10, 9), QColor(90, 140, 200));
    p.fillRect(QRect(11, 18, 10, 9), QColor(90, 140, 200));
    return image;
}

// Two note heads, each with a stem, joined at the top by a slanted beam.
QImage DrawNote() {
    QImage image = Blank(kKindIconSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour(200, 200, 200);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(6, 21, 9, 7));
    p.drawEllipse(QRectF(18, 18, 9, 7));
    p.fillRect(QRectF(13, 5, 2, 19), colour);
    p.fillRect(QRectF(25, 3, 2, 18), colour);
    // The beam is a four-sided shape from the top of the left stem (13,5) to past the right stem
    // (27,2), 4 pixels thick.
    QPainterPath beam;
    beam.moveTo(13, 5);
    beam.lineTo(27, 2);
    beam.lineTo(27, 6);
    beam.lineTo(13, 9);
    beam.closeSubpath();
    p.fillPath(beam, colour);
    return image;
}

// The bar is painted 6 pixels wide: a vertical gradient from top to bottom, framed by a 1-pixel
// edge. It is then sliced so that the caps keep the side edges and the tile keeps only the top and
// bottom edges.
BarStrip MakeStrip(const QColor& top, const QColor& bottom, const QColor& edge) {
    QImage whole(6, kProgressBarHeight, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    {
        QPainter p(&whole);
        QLinearGradient gradient(0, 0, 0, kProgressBarHeight);
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        p.fillRect(QRect(0, 0, 6, kProgressBarHeight), gradient);
        p.setPen(edge);
        p.drawLine(0, 0, 5, 0);
        p.drawLine(0, kProgressBarHeight - 1, 5, kProgressBarHeight - 1);
        p.drawLine(0, 1, 0, kProgressBarHeight - 2);
        p.drawLine(5, 1, 5, kProgressBarHeight - 2);
    }
    // Columns 0, 1 to 4 and 5 become the left cap, the tile and the right cap. Repeating the tile
    // makes the bar any width without showing a side edge in the middle.
    return {whole.copy(0, 0, 1, kProgressBarHeight), whole.copy(1, 0, 4, kProgressBarHeight),
            whole.copy(5, 0, 1, kProgressBarHeight)};
}

}  // namespace

// The table order (arrow, check, red "!", blue "i") matches StatusIcon values 0 to 3.
const QImage& StateIconImage(int icon) {
    static const std::array<QImage, 4> images = {
        DrawArrow(), DrawCheck(), DrawBadge(QColor(210, 50, 40), "!"), DrawBadge(QColor(40, 110, 210), "i")};
    static const QImage none;
    // Any index outside 0 to 3, including kIconNone (-1), gets a null image, which the caller can
    // draw as nothing.
    if (icon < 0 || icon >= static_cast<int>(images.size())) return none;
    return images[icon];
}

const QImage& FilmImage() {
    static const QImage image = DrawFilm();
    return image;
}

const QImage& NoteImage() {
    static const QImage image = DrawNote();
    return image;
}

// All three strips are built together on the first call, whatever style is asked for.
const BarStrip& BarStripOf(BarStyle style) {
    static const BarStrip track = MakeStrip(QColor(236, 236, 236), QColor(250, 250, 250), QColor(200, 200, 200));
    static const BarStrip preparing = MakeStrip(QColor(255, 226, 140), QColor(240, 190, 60), QColor(210, 160, 40));
    static const BarStrip converting = MakeStrip(QColor(150, 215, 120), QColor(70, 170, 60), QColor(50, 140, 45));
    switch (style) {
    case BarStyle::Preparing: return preparing;
    case BarStyle::Converting: return converting;
    // Track and any value outside the enum fall through to the grey track strip.
    case BarStyle::Track: break;
    }
    return track;
}

}  // namespace filelist
