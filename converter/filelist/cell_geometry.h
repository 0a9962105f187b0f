// Where the parts of a file list cell are drawn and hit-tested. Shared by the
// delegate that draws the rows and the view that finds the "Play" links.
#pragma once

#include <QRect>
#include <QSize>

#include <algorithm>
#include <cstdint>

namespace filelist {

constexpr int kCellMargin = 4;        // text cells are shrunk by this on every side
constexpr int kLinkBandHeight = 16;   // the "Play" link lives in the bottom band
constexpr int kProgressBarHeight = 12;
constexpr int kMinDrawnCellWidth = 9; // narrower cells stay empty
constexpr int kRowExtraHeight = 10;   // row height = thumbnail height + this
constexpr int kStateIconSize = 14;
constexpr int kStateIconOffset = 4;
constexpr int kKindIconSize = 32;     // the film and note pictures of rows without a thumbnail

inline QRect InnerRect(const QRect& cell) {
    return cell.adjusted(kCellMargin, kCellMargin, -kCellMargin, -kCellMargin);
}

// The part of a text cell above the link band.
inline QRect UpperRect(const QRect& cell) {
    QRect inner = InnerRect(cell);
    inner.setBottom(std::max(inner.top() - 1, inner.bottom() - kLinkBandHeight));
    return inner;
}

// The bottom band of a text cell (the link's line).
inline QRect LinkBand(const QRect& cell) {
    const QRect inner = InnerRect(cell);
    QRect band = inner;
    band.setTop(std::max(inner.top(), inner.bottom() - kLinkBandHeight + 1));
    return band;
}

// The clickable part of a link: the band, as wide as the word "Play".
inline QRect LinkRect(const QRect& cell, int linkWidth) {
    QRect band = LinkBand(cell);
    band.setWidth(std::min(band.width(), linkWidth));
    return band;
}

// The thumbnail's rectangle: thumbnail-sized, 2 pixels from the cell's left and
// centred vertically; squeezed to 2 pixels inside both edges in a narrow column.
inline QRect ThumbnailRect(const QRect& cell, const QSize& thumbnail) {
    const int top = cell.top() + (cell.height() - thumbnail.height()) / 2;
    int width = thumbnail.width();
    if (cell.width() < thumbnail.width() + 8) width = std::max(0, cell.width() - 4);
    return QRect(cell.left() + 2, top, width, thumbnail.height());
}

// The progress bar at the bottom of the Status cell's inner area.
inline QRect ProgressBarRect(const QRect& cell) {
    const QRect inner = InnerRect(cell);
    return QRect(inner.left(), inner.bottom() - kProgressBarHeight + 1, inner.width(), kProgressBarHeight);
}

// Width of the filled part of a bar: width × done ÷ total, within 0 and width.
inline int FilledWidth(int width, int64_t done, int64_t total) {
    if (total <= 0 || done <= 0 || width <= 0) return 0;
    const long double part = static_cast<long double>(width) * done / total;
    return part >= width ? width : static_cast<int>(part);
}

// The percentage written over a converting bar (the position may run a little
// past the total at the very end; the text stops at 100).
inline int PercentDone(int64_t done, int64_t total) {
    if (total <= 0 || done <= 0) return 0;
    const long double percent = static_cast<long double>(done) * 100 / total;
    return percent >= 100 ? 100 : static_cast<int>(percent);
}

}  // namespace filelist
