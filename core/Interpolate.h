#ifndef CORE_INTERPOLATE_H
#define CORE_INTERPOLATE_H

// Value at x of the line through (x0, y0) and (x1, y1). A segment without width
// has no slope, so its mean value stands for it. Also used with x and y exchanged.
inline double interpolate(double x, double x0, double y0, double x1, double y1)
{
    if (x1 == x0)
        return (y0 + y1) / 2;
    return y0 + (y1 - y0) / (x1 - x0) * (x - x0);
}

#endif
