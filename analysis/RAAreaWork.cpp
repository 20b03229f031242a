/*
 * Evaluates a block's two fitted lines at one energy and stores their difference and a scaled
 * remainder.
 */
#include "analysis/RAAreaWork.h"

RAAreaWork::RAAreaWork(const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen, double energy_, double factor_)
    : AreaWork(stack, shifts, victoreen)
    , energy(energy_)
    , factor(factor_)
{
}

void RAAreaWork::block(int x, int y, int xw, int yw, BlockStack::Buffers& b, double* out) const
{
    // The lines are read at one energy only.
    const XafsSpectrum& xs = analysedAt(x, y, xw, yw, b, XafsSpectrum::LineFitsOnly);
    const double pre = xs.pre.valueAlong(xs, energy);
    const double post = xs.post.valueAlong(xs, energy);
    const double dmut = post - pre;
    out[0] = dmut;
    // With pre 0.2, post 1.0 and factor 0.5 the step is 0.8 and this is -0.2.
    out[1] = pre - factor * dmut;
}
