/*
 * Draws a 16x16 antialiased icon for file type numbers 2 to 5: a rounded square in that type's
 * colour, outlined in a darker shade, with a white mark inside. Any other number gives a null
 * icon.
 */
#include "player/settings/type_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace player {

QIcon FileTypeIcon(int icon) {
    if (icon < 2 || icon > 5)
        return {};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[] = {QColor(62, 126, 204), QColor(120, 120, 120), QColor(46, 160, 90), QColor(214, 126, 40)};
    // icon - 2 maps numbers 2..5 onto the four colours; the range check above keeps the index
    // inside the array.
    const QColor colour = colours[icon - 2];
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    switch (icon) {
    case 2: {  // video: a play mark
        QPainterPath play;
        play.moveTo(6, 4.5);
        play.lineTo(11.5, 8);
        play.lineTo(6, 11.5);
        play.closeSubpath();
        p.drawPath(play);
        break;
    }
    case 4:  // audio: a note
        p.drawEllipse(QRectF(4.5, 9, 4, 3));
        p.drawRect(QRectF(7.5, 4, 1.2, 6.5));
        p.drawRect(QRectF(7.5, 4, 4, 1.5));
        break;
    case 5:  // playlist: lines
        for (int y : {5, 8, 11})
            p.drawRect(QRectF(4, y - 0.75, 8, 1.5));
        break;
    // Reached only for icon 3, since the range check and the other cases cover 2, 4 and 5.
    default:  // a plain document
        p.drawRect(QRectF(5, 4, 6, 8));
        break;
    }
    return QIcon(pixmap);
}

}  // namespace player
