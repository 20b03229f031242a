/*
 * Turns each block's spectrum into a fixed-length record, a point count followed by pairs, with
 * the kind choosing which spectrum is read.
 */
#include "analysis/BlockSpectraWork.h"

#include <algorithm>

BlockSpectraWork::BlockSpectraWork(const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen, Kind kind_)
    : AreaWork(stack, shifts, victoreen)
    , kind(kind_)
{
}

void BlockSpectraWork::block(int x, int y, int xw, int yw, BlockStack::Buffers& b, double* out) const
{
    const int room = stack().frameCount();
    // Caps the count so the pairs fit outputs(): with 3 frames there are 7 values, and point 2
    // goes to out[5] and out[6]. Entries past the last pair are not written, so they keep the 0
    // that runRow() put there.
    auto put = [&](int m, auto pointAt) {
        m = std::min(m, room);
        out[0] = m;
        for (int i = 0; i < m; ++i) {
            const XY p = pointAt(i);
            out[1 + 2 * i] = p.x;
            out[2 + 2 * i] = p.y;
        }
    };
    if (kind == Kind::RawI1) {
        const Spectrum s = stack().rawSpectrum(x, y, xw, yw, b);
        put(s.size(), [&](int i) { return XY(s.x(i), s.y(i)); });
    } else if (kind == Kind::RawXafs) {
        const Spectrum s = stack().xafsSpectrum(x, y, xw, yw, b);
        put(s.size(), [&](int i) { return XY(s.x(i), s.y(i)); });
    } else {
        // Energies as measured; the block's correction is written beside them by the caller.
        const XafsSpectrum& xs = analysedAt(x, y, xw, yw, b, XafsSpectrum::PostBasedLocalCurve);
        put(xs.size(), [&](int i) { return XY(xs.x(i), xs.postBasedLocal.y(i)); });
    }
}
