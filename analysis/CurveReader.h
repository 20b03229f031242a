#ifndef ANALYSIS_CURVEREADER_H
#define ANALYSIS_CURVEREADER_H

#include "core/Interpolate.h"
#include "core/Spectrum.h"

#include <cmath>

// Spectrum::valueAt for queries that mostly ascend, as the fit points of one spectrum do: where the
// curve's energies as read never fall, the segment that holds x is unique, so a cursor moved from
// the last query's segment finds the very segment the bisection finds, and the value is the same to
// the bit. Other curves are read through valueAt itself. Borrows the curve, which must outlive it.
class CurveReader {
public:
    // nonDecreasing: what CurveReader::nonDecreasing says of c, found once per curve.
    CurveReader(const Spectrum& c, bool nonDecreasing);

    double valueAt(double x);

    // True when the curve's energies as its readers see them never fall (NaN counts as a fall).
    static bool nonDecreasing(const Spectrum& c);

private:
    const Spectrum& curve;
    const XY* p;
    int n;
    double s; // the curve's read shift, eV
    bool cursor;
    int lo = 0;
};

inline double CurveReader::valueAt(double x)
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

#endif
