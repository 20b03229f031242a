#include "analysis/CalibAreaWork.h"

// The calibration reads the plain block spectrum: no shift and no background model.
CalibAreaWork::CalibAreaWork(const BlockStack& stack, double standardEnergy)
    : AreaWork(stack, EnergyShiftGrid(), false)
    , eStd(standardEnergy)
{
}

void CalibAreaWork::block(int x, int y, int xw, int yw, BlockStack::Buffers& b, double* out) const
{
    const Spectrum s = stack().xafsSpectrum(x, y, xw, yw, b);
    out[0] = s.size() > 0 ? 1 : 0;
    if (s.size() > 0)
        out[1] = s.halfLevelEnergy(0.5, 0) - eStd;
}
