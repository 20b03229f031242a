#ifndef WIDGETS_SCREENCOORD_H
#define WIDGETS_SCREENCOORD_H

// Screen coordinates handed to QPainter are truncated toward zero. Every drawing area
// converts through here so a degenerate range (NaN, infinity, a huge value) never
// reaches an int conversion: a non-finite coordinate is refused and the caller skips
// the point; a finite one is limited to a range QPainter handles.

#include <QLine>
#include <QPoint>
#include <QRectF>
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

// Both coordinates of a point; false (p untouched) when either is refused.
inline bool toScreenPixel(double x, double y, QPoint& p)
{
    int px, py;
    if (!toScreenPixel(x, px) || !toScreenPixel(y, py))
        return false;
    p = QPoint(px, py);
    return true;
}

// A segment between two points; false (l untouched) when any coordinate is refused.
inline bool toScreenPixel(double x0, double y0, double x1, double y1, QLine& l)
{
    QPoint a, b;
    if (!toScreenPixel(x0, y0, a) || !toScreenPixel(x1, y1, b))
        return false;
    l = QLine(a, b);
    return true;
}

// A range of zero width (a one-point or flat profile, a view window one line thin) would
// make the linear maps divide by zero. For drawing only, widen it about its value so the
// data lands mid-range; the stored range is left alone.
inline void drawableRange(double& lo, double& hi)
{
    if (lo != hi)
        return;
    const double half = std::fmax(0.5, std::fabs(lo) * 1e-9);
    lo -= half;
    hi += half;
}

// A widget position as a fraction of the widget's extent; a widget not laid out yet
// (extent 0) puts every position at its origin instead of dividing by zero.
inline double widgetFraction(int v, int extent) { return extent > 0 ? static_cast<double>(v) / extent : 0.0; }

// A view rectangle scaled by factor about the point at fractions (fx, fy) of it, so that the
// point keeps its place in the widget (a wheel zoom about the mouse).
inline QRectF zoomedAbout(const QRectF& view, double fx, double fy, double factor)
{
    const double w = view.width();
    const double h = view.height();
    return QRectF(view.x() + fx * w - fx * w * factor, view.y() + fy * h - fy * h * factor, w * factor, h * factor);
}

#endif
