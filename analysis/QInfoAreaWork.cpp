/*
 * Fills one block's six values from its analysed spectrum; outside the image only the flag is
 * written, so readers test it first.
 */
#include "analysis/QInfoAreaWork.h"

void QInfoAreaWork::block(int x, int y, int xw, int yw, BlockStack::Buffers& b, double* out) const
{
    if (!stack().contains(x, y)) {
        out[0] = 0;
        return;
    }
    const XafsSpectrum& xs = analysedAt(x, y, xw, yw, b, XafsSpectrum::EdgeValues);
    out[0] = xs.size() > 0 ? 1 : 0;
    out[1] = xs.e0;
    out[2] = xs.jump;
    out[3] = xs.peakE;
    out[4] = xs.peakY;
    out[5] = xs.peakAbovePost;
}
