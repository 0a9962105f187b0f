// The playlist view's own pictures, drawn rather than loaded so the program
// needs no image files: the kind icons of the thumbnail area, the play marks,
// the hot cell's play button, the "Open Files" button and the drag cursors.
#pragma once

#include <QCursor>
#include <QPixmap>

namespace player {

// 32 x 32: 0 audio only, 1 video only, 2 video and audio.
const QPixmap& KindIcon(int kind);
// 16 x 16: playing or paused.
const QPixmap& PlayMarkImage(bool paused);
// 16 x 16: the entry could not be played (a red disc with a white bar).
const QPixmap& FailedMarkImage();
// 20 x 20.
const QPixmap& PlayButtonImage(bool pressed);
// 96 x 96, for the empty playlist's button.
const QPixmap& OpenFilesPicture(bool hot);
// 16 x 16, the shell icon of a path whose type has none in the icon theme.
const QPixmap& GenericFileIcon();

enum class DragCursor { ReorderAcross, ReorderDown, Play, Remove };
QCursor CursorFor(DragCursor kind);

}  // namespace player
