#include "analysis/LCFAreaWork.h"

LCFAreaWork::LCFAreaWork(const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen, const LCFFit& fit)
    : AreaWork(stack, shifts, victoreen)
    , lcf(fit)
{
}

void LCFAreaWork::block(int x, int y, int xw, int yw, BlockStack::Buffers& b, double* out) const
{
    // The fitted curve is the cursor's to show; a map needs only the coefficients.
    const LCFResult r = lcf.fit(analysedAt(x, y, xw, yw, b), false);
    out[0] = r.fitted ? 1 : 0;
    if (!r.fitted)
        return;
    for (int k = 0; k < r.rows.size(); ++k) {
        out[1 + 2 * k] = r.lcfAmounts[k];
        out[2 + 2 * k] = r.lcfFractions[k];
    }
}
