#ifndef ANALYSIS_CURVEREADER_H
#define ANALYSIS_CURVEREADER_H

#include "core/Interpolate.h"
#include "core/Spectrum.h"

#include <cmath>
#include <vector>

// Spectrum::valueAt for queries that mostly ascend, as the fit points of one spectrum do: where the
// curve's energies as read never fall, the segment that holds x is unique, so a cursor moved from
// the last query's segment finds the very segment the bisection finds, and the value is the same to
// the bit. Other curves are read through valueAt itself. Borrows the curve (and the slopes), which
// must outlive it.
class CurveReader {
public:
    // nonDecreasing: what CurveReader::nonDecreasing says of c, found once per curve; slopes: what
    // slopesOf(c) gives, for a curve read at the points of many spectra, or null.
    CurveReader(const Spectrum& c, bool nonDecreasing, const double* slopes = nullptr);

    double valueAt(double x);

    // True when the curve's energies as its readers see them never fall (NaN counts as a fall).
    static bool nonDecreasing(const Spectrum& c);
    // Per segment i (points i and i + 1), the quotient interpolate divides for it, energies as
    // read: a reader given them multiplies where it would divide, to the same bits.
    static std::vector<double> slopesOf(const Spectrum& c);

private:
    const Spectrum& curve;
    const XY* p;
    int n;
    double s; // the curve's read shift, eV
    bool cursor;
    const double* slopes;
    int lo = 0;

    // interpolate(x, ...) on segment i, its quotient taken from slopes where there are some.
    double along(int i, double x) const
    {
        const double x0 = p[i].x - s;
        const double x1 = p[i + 1].x - s;
        if (!slopes)
            return interpolate(x, x0, p[i].y, x1, p[i + 1].y);
        if (x1 == x0)
            return (p[i].y + p[i + 1].y) / 2;
        return p[i].y + slopes[i] * (x - x0);
    }
};

inline double CurveReader::valueAt(double x)
{
    // A NaN x gives the bisection's own end segment.
    if (!cursor || std::isnan(x))
        return curve.valueAt(x);
    if (x <= p[0].x - s)
        return along(0, x);
    if (x >= p[n - 1].x - s)
        return along(n - 2, x);
    // The last lo below n - 1 with p[lo] <= x; then p[lo + 1] > x.
    while (lo + 1 < n - 1 && p[lo + 1].x - s <= x)
        ++lo;
    while (lo > 0 && p[lo].x - s > x)
        --lo;
    return along(lo, x);
}

#endif
