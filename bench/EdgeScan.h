#ifndef BENCH_EDGESCAN_H
#define BENCH_EDGESCAN_H

// The synthetic scan of the area benchmarks: 198 energies 2.5 eV apart from 6900 eV over an edge
// that steps smoothly at a chosen energy, with the references and frame samples made from it.

#include "analysis/ElemsRequest.h"
#include "analysis/LCFRequest.h"

#include <QtGlobal>

#include <cmath>

namespace edgeScan {

constexpr int energies = 198;
constexpr double firstE = 6900;
constexpr double stepE = 2.5;

inline double energy(int k) { return firstE + stepE * k; }
// From 0 well below at to 1 well above it.
inline double edge(double e, double at) { return 1 / (1 + std::exp(-(e - at) / 4)); }

// A reference in use whose double-normalised curve steps at `at` eV.
inline LCFRefInput reference(double at)
{
    Spectrum s;
    for (int k = 0; k < energies; ++k)
        s.append(energy(k), 0.1 + edge(energy(k), at));
    LCFRefInput in;
    in.inUse = true;
    in.spectrum = XafsSpectrum(s, false, 0);
    return in;
}

// The 16-bit samples at energy e of a pixel of phase p: I1 with its edge at 7100 + p eV (p < 20),
// I0 rising with p (p < 50) and the energy.
inline quint16 i1Sample(double e, int p) { return static_cast<quint16>(20000 * std::exp(-(0.3 + 0.9 * edge(e, 7100 + p) + 0.0004 * (e - firstE)))); }
inline quint16 i0Sample(double e, int p) { return static_cast<quint16>(30000 + 10 * p + (e - firstE)); }

// Fe K (7112 eV) inside the scan and Mn K (6539 eV) below it, which gives the background values;
// their edges come from the atomic table, which must be loaded.
inline ElemsRequest elements()
{
    ElemsRequest r;
    ElemInput fe;
    fe.z = 26;
    fe.prePostDE = 30;
    fe.roiStart = 7100;
    fe.roiEnd = 7200;
    ElemInput mn = fe;
    mn.z = 25;
    r.elems << fe << mn;
    return r;
}

} // namespace edgeScan

#endif
