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
