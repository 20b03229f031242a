#include "analysis/RAAreaWork.h"

RAAreaWork::RAAreaWork(const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen, double energy_, double factor_)
    : AreaWork(stack, shifts, victoreen)
    , energy(energy_)
    , factor(factor_)
{
}

void RAAreaWork::block(int x, int y, int xw, int yw, BlockStack::Buffers& b, double* out) const
{
    const XafsSpectrum& xs = analysedAt(x, y, xw, yw, b, XafsSpectrum::LinesOnly);
    const double pre = xs.pre.valueAt(energy);
    const double post = xs.post.valueAt(energy);
    const double dmut = post - pre;
    out[0] = dmut;
    out[1] = pre - factor * dmut;
}
