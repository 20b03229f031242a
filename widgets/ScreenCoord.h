#ifndef WIDGETS_SCREENCOORD_H
#define WIDGETS_SCREENCOORD_H

// Screen coordinates handed to QPainter are truncated toward zero. Every drawing area
// converts through here so a degenerate range (NaN, infinity, a huge value) never
// reaches an int conversion: a non-finite coordinate is refused and the caller skips
// the point; a finite one is limited to a range QPainter handles.

#include <cmath>

constexpr double screenCoordLimit = 1.0e6;

inline bool toScreenPixel(double v, int& px)
{
    if (!std::isfinite(v))
        return false;
    if (v > screenCoordLimit)
        v = screenCoordLimit;
    else if (v < -screenCoordLimit)
        v = -screenCoordLimit;
    px = static_cast<int>(v);
    return true;
}

#endif
