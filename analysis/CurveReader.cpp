/*
 * Prepares what CurveReader's cursor relies on: whether it may be used at all, and optional
 * slopes, with the read shift subtracted as in valueAt.
 */
#include "analysis/CurveReader.h"

#include "core/Interpolate.h"

#include <algorithm>
#include <cmath>

// With fewer than three points the cursor stays off and Spectrum::valueAt answers, so along()
// never reads a missing point.
CurveReader::CurveReader(const Spectrum& c, bool nonDecreasing, const double* slopes_)
    : curve(c)
    , p(c.points.constData())
    , n(c.points.size())
    , s(c.shifted ? c.shift : 0.0)
    , cursor(nonDecreasing && n > 2)
    , slopes(slopes_)
{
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

// Two points at one energy give an infinite or NaN slope; along() returns their mean y before
// using it.
std::vector<double> CurveReader::slopesOf(const Spectrum& c)
{
    const double sh = c.shifted ? c.shift : 0.0;
    const XY* q = c.points.constData();
    std::vector<double> v(std::max(c.points.size() - 1, 0));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = (q[i + 1].y - q[i].y) / ((q[i + 1].x - sh) - (q[i].x - sh));
    return v;
}
