#include "core/Spectrum.h"

void Spectrum::clear()
{
    // Unshared storage keeps its capacity, so a refill allocates nothing; shared
    // storage is let go rather than copied only to be emptied.
    if (points.isDetached())
        points.clear();
    else
        points = QVector<XY>();
    minPoint = XY(1e300, 1e300);
    maxPoint = XY(-1e300, -1e300);
    minYIndex = -1879048193;
    maxYIndex = 1879048193;
}

void Spectrum::append(double x, double y)
{
    const int n = points.size();
    points.append(XY(x, y));
    if (x < minPoint.x)
        minPoint.x = x;
    if (y < minPoint.y) {
        minPoint.y = y;
        minYIndex = n;
    }
    if (x > maxPoint.x)
        maxPoint.x = x;
    if (y > maxPoint.y) {
        maxPoint.y = y;
        maxYIndex = n;
    }
}

double Spectrum::x(int i) const
{
    if (i < 0 || i >= points.size())
        return 0;
    return points.at(i).x - readShift();
}

double Spectrum::y(int i) const
{
    if (i < 0 || i >= points.size())
        return 0;
    return points.at(i).y;
}

double Spectrum::valueAt(double x) const
{
    const int n = points.size();
    if (n == 0)
        return 0;
    const XY* p = points.constData();
    if (n == 1)
        return p[0].y;
    const double s = readShift();
    if (x <= p[0].x - s)
        return interpolate(x, p[0].x - s, p[0].y, p[1].x - s, p[1].y);
    if (x >= p[n - 1].x - s)
        return interpolate(x, p[n - 2].x - s, p[n - 2].y, p[n - 1].x - s, p[n - 1].y);
    int lo = 0;
    int hi = n - 1;
    int mid = (n - 1) / 2;
    while (lo < hi - 1) {
        if (p[mid].x - s > x)
            hi = mid;
        else
            lo = mid;
        mid = (lo + hi) / 2;
    }
    return interpolate(x, p[lo].x - s, p[lo].y, p[hi].x - s, p[hi].y);
}

bool Spectrum::crosses(int i, double level, int direction) const
{
    const double y0 = points.at(i).y;
    const double y1 = points.at(i + 1).y;
    switch (direction) {
    case 0:
        return y0 < level && level <= y1;
    case 1:
        return y0 > level && level >= y1;
    case 2:
        return (y1 - level) * (y0 - level) <= 0;
    default:
        return false;
    }
}

int Spectrum::levelCrossing(double ratio, int direction) const
{
    const double l = level(ratio);
    for (int i = 0; i + 1 < points.size(); ++i) {
        if (crosses(i, l, direction))
            return i;
    }
    return -1;
}

double Spectrum::halfLevelEnergy(double ratio, int direction) const
{
    if (points.isEmpty())
        return 0;
    const int i = levelCrossing(ratio, direction);
    if (i < 0)
        return x(0);
    return interpolate(level(ratio), y(i), x(i), y(i + 1), x(i + 1));
}

void Spectrum::takeOver(const Spectrum& s)
{
    points = s.points;
    minPoint = s.minPoint;
    maxPoint = s.maxPoint;
    minYIndex = s.minYIndex;
    maxYIndex = s.maxYIndex;
    use = true;
    shifted = false;
    shift = 0;
    if (s.shifted && s.shift != 0) {
        // Bake the shift in, so the new curve shows what readers of s saw and its
        // points and x extremes stay in one frame.
        for (XY& p : points)
            p.x -= s.shift;
        minPoint.x -= s.shift;
        maxPoint.x -= s.shift;
    }
}
