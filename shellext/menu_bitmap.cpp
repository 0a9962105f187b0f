/*
 * Builds a 16 x 16 picture, three bytes per pixel, at compile time and hands it out as one shared
 * MenuBitmap that points into that constant array.
 */
#include "shellext/menu_bitmap.h"

#include <array>
#include <cstdint>

namespace shellext {

namespace {

constexpr int kSide = 16;

// A right-pointing triangle on a clear background: "start".
constexpr std::array<uint8_t, kSide * kSide * 3> DrawBitmap() {
    std::array<uint8_t, kSide * kSide * 3> px{};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // dy is the distance from the middle two rows: 1 for rows 7 and 8, 8 for rows 0 and
            // 15, so those two edge rows stay outside.
            const int dy = y < kSide / 2 ? kSide / 2 - y : y - kSide / 2 + 1;
            // Row 7 has dy 1 and x - 3 <= 14, so x runs 3 to 13; row 1 has dy 7, so only x 3 to 5
            // are inside.
            const bool inside = x >= 3 && x <= 13 && (x - 3) <= 2 * (8 - dy) && dy <= 7;
            const int at = (y * kSide + x) * 3;
            px[at] = inside ? 0x1E : 0xFF;
            px[at + 1] = inside ? 0x88 : 0xFF;
            px[at + 2] = inside ? 0xE5 : 0xFF;
        }
    }
    return px;
}

constexpr auto kPixels = DrawBitmap();

}  // namespace

const platform::MenuBitmap& MenuBitmap201() {
    static const platform::MenuBitmap bitmap{kSide, kSide, kPixels.data()};
    return bitmap;
}

}  // namespace shellext
