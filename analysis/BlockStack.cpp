/*
 * Reads block sums from the two frame stacks and turns them into spectra. The constructor settles
 * once which I0 frames go with each I1 energy; sums() then adds up each of those frames once per
 * block and interpolates between the results, and the spectrum methods set the outcome against the
 * I1 energies. Per-block results live in the caller's buffers, so the view itself stays unchanged.
 */
#include "analysis/BlockStack.h"

#include "core/Interpolate.h"
#include "core/TiffData.h"

#include <algorithm>
#include <cmath>

namespace {

// mu t, or 1 where the logarithm has no meaning.
double muT(double i0, double i1) { return (i1 * i0 > 0) ? std::log(i0 / i1) : 1.0; }

// The two I0 frames (ascending energies) that interpolate the I0 sum at energy e, the end pairs
// extrapolating beyond either end.
void bracket(const QVector<double>& energies, double e, int& lo, int& hi)
{
    // Needs at least two energies in ascending order; the constructor handles fewer itself.
    const int n = energies.size();
    if (e < energies[0]) {
        lo = 0;
        hi = 1;
        return;
    }
    if (e >= energies[n - 1]) {
        lo = n - 2;
        hi = n - 1;
        return;
    }
    // Keeps energies[lo] <= e < energies[hi]. For 10, 20, 30, 40 and e = 25, mid 1 raises lo to 1,
    // mid 2 lowers hi to 2, and the pair is 1, 2.
    lo = 0;
    hi = n - 1;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (e >= energies[mid])
            lo = mid;
        else
            hi = mid;
    }
}

} // namespace

BlockStack::BlockStack(const QVector<TiffData*>& i1, const QVector<TiffData*>& i0, int width_, int height_, bool fluo_)
    : width(width_)
    , height(height_)
    , fluo(fluo_)
{
    for (const TiffData* f : i1) {
        i1Frames.append(f);
        i1Energy.append(f->energy);
    }
    for (const TiffData* f : i0) {
        i0Frames.append(f);
        i0Energy.append(f->energy);
    }
    const int n = i0Frames.size();
    // At first only marks the I0 frames already taken, so none is listed twice; after the sort it
    // holds each one's place in i0Used.
    QVector<int> slot(n, -1);
    auto use = [&](int k) {
        if (slot[k] < 0) {
            slot[k] = 0;
            i0Used.append(k);
        }
    };
    QVector<int> rawLo, rawHi;
    for (double e : i1Energy) {
        int a = -1;
        int b = -1;
        if (n == 1) {
            a = b = 0;
        } else if (n >= 2) {
            bracket(i0Energy, e, a, b);
        }
        if (a >= 0) {
            use(a);
            use(b);
        }
        rawLo.append(a);
        rawHi.append(b);
    }
    std::sort(i0Used.begin(), i0Used.end());
    // If frames 5 and 2 are used, sorting gives 2, 5, so slot[2] becomes 0 and slot[5] becomes 1.
    for (int k = 0; k < i0Used.size(); ++k)
        slot[i0Used[k]] = k;
    for (int k = 0; k < rawLo.size(); ++k) {
        lo.append(rawLo[k] < 0 ? -1 : slot[rawLo[k]]);
        hi.append(rawHi[k] < 0 ? -1 : slot[rawHi[k]]);
    }
}

void BlockStack::sums(int x, int y, int xw, int yw, bool withI0, Buffers& b) const
{
    // Emptied first, since the buffers may still hold the previous block; a centre outside the
    // image then gives a spectrum without points.
    b.i1.clear();
    b.i0.clear();
    if (!contains(x, y))
        return;
    // A one-pixel window is its sample; 0.0 + makes a -0.0 sample +0.0, as the sum does.
    const bool pixel = xw == 0 && yw == 0;
    auto sum = [&](const TiffData* f) { return pixel ? 0.0 + f->sampleAt(x, y) : f->windowSum(x, y, xw, yw); };
    const int n = i1Frames.size();
    b.i1.resize(n);
    double* i1 = b.i1.data();
    for (int k = 0; k < n; ++k)
        i1[k] = sum(i1Frames[k]);
    if (!withI0)
        return;
    // Every I0 frame that takes part is summed once per block.
    b.i0Frame.resize(i0Used.size());
    double* f = b.i0Frame.data();
    for (int k = 0; k < i0Used.size(); ++k)
        f[k] = sum(i0Frames[i0Used[k]]);
    b.i0.resize(n);
    double* i0 = b.i0.data();
    const bool single = i0Frames.size() == 1;
    for (int k = 0; k < n; ++k) {
        // lo and hi index f directly but reach an energy only through i0Used. With a single I0
        // frame both name the same one, so its sum is taken without interpolating.
        if (lo[k] < 0)
            i0[k] = 1.0;
        else if (single)
            i0[k] = f[lo[k]];
        else
            i0[k] = interpolate(i1Energy[k], i0Energy[i0Used[lo[k]]], f[lo[k]], i0Energy[i0Used[hi[k]]], f[hi[k]]);
    }
}

Spectrum BlockStack::xafsSpectrum(int x, int y, int xw, int yw, Buffers& b) const
{
    sums(x, y, xw, yw, true, b);
    Spectrum s;
    const double* i1 = b.i1.constData();
    const double* i0 = b.i0.constData();
    const double* e = i1Energy.constData();
    if (fluo)
        s.refill(b.i1.size(), [&](int k) { return XY(e[k], i1[k] / i0[k]); });
    else
        s.refill(b.i1.size(), [&](int k) { return XY(e[k], muT(i0[k], i1[k])); });
    return s;
}

Spectrum BlockStack::rawSpectrum(int x, int y, int xw, int yw, Buffers& b) const
{
    // I0 plays no part in the raw sums, so its frames are not read.
    sums(x, y, xw, yw, false, b);
    Spectrum s;
    const double* i1 = b.i1.constData();
    const double* e = i1Energy.constData();
    s.refill(b.i1.size(), [&](int k) { return XY(e[k], i1[k]); });
    return s;
}
