#include "analysis/CurveReader.h"

#include "core/Interpolate.h"

#include <cmath>

CurveReader::CurveReader(const Spectrum& c, bool nonDecreasing)
    : curve(c)
    , p(c.points.constData())
    , n(c.points.size())
    , s(c.shifted ? c.shift : 0.0)
    , cursor(nonDecreasing && n > 2)
{
}

double CurveReader::valueAt(double x)
{
    // A NaN x gives the bisection's own end segment.
    if (!cursor || std::isnan(x))
        return curve.valueAt(x);
    if (x <= p[0].x - s)
        return interpolate(x, p[0].x - s, p[0].y, p[1].x - s, p[1].y);
    if (x >= p[n - 1].x - s)
        return interpolate(x, p[n - 2].x - s, p[n - 2].y, p[n - 1].x - s, p[n - 1].y);
    // The last lo below n - 1 with p[lo] <= x; then p[lo + 1] > x.
    while (lo + 1 < n - 1 && p[lo + 1].x - s <= x)
        ++lo;
    while (lo > 0 && p[lo].x - s > x)
        --lo;
    return interpolate(x, p[lo].x - s, p[lo].y, p[lo + 1].x - s, p[lo + 1].y);
}

bool CurveReader::nonDecreasing(const Spectrum& c)
{
    const double sh = c.shifted ? c.shift : 0.0;
    const XY* q = c.points.constData();
    for (int i = 0; i < c.points.size(); ++i) {
        if (std::isnan(q[i].x - sh) || (i > 0 && q[i].x - sh < q[i - 1].x - sh))
            return false;
    }
    return true;
}
