// How a stored video picture is turned for display, from the display matrix a
// container keeps with the stream (libavutil's layout: nine 32-bit values, the 2x2
// part in 16.16 fixed point). Header only: the tools use it without the bridge.
#pragma once

#include <cmath>
#include <numbers>
#include <cstdint>
#include <string>

namespace tools {

// The picture is first flipped left to right when mirrored, then turned clockwise
// by rotation degrees (0, 90, 180 or 270).
struct DisplayOrientation {
    int32_t rotation = 0;
    bool mirrored = false;
};

// The matrix maps a stored point (p, q) to (a p + c q, b p + d q) with a = m[0],
// b = m[1], c = m[3], d = m[4]; y grows downwards. A negative determinant is a
// mirror. Angles between quarter turns go to the nearest one; a degenerate matrix
// means upright.
inline DisplayOrientation OrientationFromDisplayMatrix(const int32_t m[9]) {
    double a = m[0] / 65536.0, b = m[1] / 65536.0;
    const double c = m[3] / 65536.0, d = m[4] / 65536.0;
    DisplayOrientation orientation;
    orientation.mirrored = a * d - b * c < 0;
    if (orientation.mirrored) {
        // Undo the flip of the stored picture: what is left is a pure turn.
        a = -a;
        b = -b;
    }
    const double scaleP = std::hypot(a, c), scaleQ = std::hypot(b, d);
    if (!(scaleP > 0) || !(scaleQ > 0))
        return {};
    const double degrees = std::atan2(b / scaleQ, a / scaleP) * 180.0 / std::numbers::pi;  // clockwise
    const long quarters = std::lround(degrees / 90.0);
    orientation.rotation = static_cast<int32_t>(((quarters % 4) + 4) % 4 * 90);
    return orientation;
}

// The libavfilter chain that makes the stored picture upright ("" when it is).
inline std::string UprightFilterChain(const DisplayOrientation& o) {
    switch (o.rotation) {
    case 90: return o.mirrored ? "hflip,transpose=clock" : "transpose=clock";
    case 180: return o.mirrored ? "vflip" : "hflip,vflip";
    case 270: return o.mirrored ? "hflip,transpose=cclock" : "transpose=cclock";
    default: return o.mirrored ? "hflip" : "";
    }
}

}  // namespace tools
