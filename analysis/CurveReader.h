#ifndef ANALYSIS_CURVEREADER_H
#define ANALYSIS_CURVEREADER_H

#include "core/Spectrum.h"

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

#endif
