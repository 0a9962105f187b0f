// The small pictures the file list draws: state icons, the film and note
// pictures of rows without a thumbnail, and the progress bar's image strips.
#pragma once

#include <QImage>

namespace filelist {

// 14 by 14 state icon for a StatusIcon value; a null image for kIconNone.
const QImage& StateIconImage(int icon);

// 32 by 32 pictures for a source with video or with audio only.
const QImage& FilmImage();
const QImage& NoteImage();

enum class BarStyle { Track, Preparing, Converting };

// A progress bar image strip: a 1-pixel left cap, a 4-pixel middle tile and a
// 1-pixel right cap, each 12 pixels high.
struct BarStrip {
    QImage leftCap, tile, rightCap;
};
const BarStrip& BarStripOf(BarStyle style);

}  // namespace filelist
