#ifndef CORE_SPECTRUM_H
#define CORE_SPECTRUM_H

#include "core/Interpolate.h"
#include "core/XY.h"

#include <QString>
#include <QVector>

// An ordered curve of points (x ascending) with running extremes and an optional
// shift along x. A value type: copies share the point storage until one side writes.
class Spectrum {
public:
    bool use = true;
    QVector<XY> points;
    // Running extremes of x and, independently, y since the last clear; x as stored.
    XY minPoint { 1e300, 1e300 };
    XY maxPoint { -1e300, -1e300 };
    // First indices of the smallest and largest y; out-of-range markers until the first append.
    int minYIndex = -1879048193;
    int maxYIndex = 1879048193;
    // While shifted, every reader of an x (points and x extremes) sees it minus shift.
    bool shifted = false;
    double shift = 0;

    void clear();
    // Extremes follow by strict comparisons (x as stored), so of equal ones the first stays.
    void append(double x, double y)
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
    // Clears, then appends the points pointAt(0) .. pointAt(n - 1) (each an XY) with the
    // extremes that n appends give; for the curves rebuilt on every analysis. pointAt must
    // not read this curve.
    template <typename F> void refill(int n, F pointAt);
    // The same with write(p) setting all n points p[0] .. p[n - 1] at once, for a writer that
    // computes many points a step. p is storage of this curve's own.
    template <typename W> void refillAll(int n, W write);
    int size() const { return points.size(); }
    // 0 outside the list, with no shift applied.
    double x(int i) const { return i < 0 || i >= points.size() ? 0.0 : points.constData()[i].x - readShift(); }
    double y(int i) const { return i < 0 || i >= points.size() ? 0.0 : points.constData()[i].y; }
    // x extremes as readers see them.
    double minX() const { return minPoint.x - readShift(); }
    double maxX() const { return maxPoint.x - readShift(); }

    // Linear between points, linear through the two end points beyond either end.
    double valueAt(double x) const
    {
        const XY* p = points.constData();
        return valueAt(x, [p](int i) { return p[i].y; });
    }
    // The same with point i's value yAt(i) in place of its y: a curve at these points' energies.
    template <typename Y> double valueAt(double x, Y yAt) const;
    // direction: 0 upward, 1 downward, 2 either.
    int levelCrossing(double ratio, int direction) const;
    double halfLevelEnergy(double ratio, int direction) const;

    bool read9809(const QString& fname);
    bool readTwoColumn(const QString& fname);
    // What readers subtract from every x: the shift while shifted, else 0.
    double readShift() const { return shifted ? shift : 0.0; }

    // Tests of a coordinate against a bound, as written: v - sh > bound, v - sh >= bound,
    // v - sh < bound. NaN passes none.
    enum class Test { Above, AtOrAbove, Below };
    // Bit k set where the x (or, ofY, the y) of p[k] passes t, for k below count (at most 64):
    // the edge's window in every block's analysis.
    static quint64 testBits(const XY* p, int count, bool ofY, double sh, double bound, Test t);
    // The first k below n where p[k] passes t, n where none does: the fits' windows and the
    // upward crossing.
    static int firstPassing(const XY* p, int n, bool ofY, double sh, double bound, Test t);

protected:
    // What n appends of p[0] .. p[n - 1] would leave as the extremes.
    struct Extremes {
        XY minPoint, maxPoint;
        int minYIndex, maxYIndex;
    };
    static Extremes extremesOf(const XY* p, int n);
    // Becomes s as its readers saw it, unshifted and in use.
    void takeOver(const Spectrum& s);

private:
    // The extremes n appends of the points would give, after a refill.
    void takeExtremes();
    double level(double ratio) const { return minPoint.y + ratio * (maxPoint.y - minPoint.y); }
    bool crosses(int i, double level, int direction) const;
};

template <typename Y> double Spectrum::valueAt(double x, Y yAt) const
{
    const int n = points.size();
    if (n == 0)
        return 0;
    const XY* p = points.constData();
    if (n == 1)
        return yAt(0);
    const double s = readShift();
    if (x <= p[0].x - s)
        return interpolate(x, p[0].x - s, yAt(0), p[1].x - s, yAt(1));
    if (x >= p[n - 1].x - s)
        return interpolate(x, p[n - 2].x - s, yAt(n - 2), p[n - 1].x - s, yAt(n - 1));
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
    return interpolate(x, p[lo].x - s, yAt(lo), p[hi].x - s, yAt(hi));
}

template <typename W> void Spectrum::refillAll(int n, W write)
{
    // Every point is overwritten: unshared storage is only resized (nothing to do for the
    // same count), shared storage is let go.
    if (!points.isDetached())
        points = QVector<XY>();
    points.resize(n);
    write(points.data());
    takeExtremes();
}

template <typename F> void Spectrum::refill(int n, F pointAt)
{
    refillAll(n, [&](XY* p) {
        for (int i = 0; i < n; ++i)
            p[i] = pointAt(i);
    });
}

#endif
