#include "analysis/LCFAreaWork.h"

#include <vector>

namespace {

// The fit's plan, made once for the energy correction of a thread's blocks, and its answer.
struct FitScratch : BlockStack::Buffers::Scratch {
    LCFFit::Plan plan;
    std::vector<double> amounts;
    std::vector<double> fractions;
};

} // namespace

LCFAreaWork::LCFAreaWork(const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen, const LCFFit& fit)
    : AreaWork(stack, shifts, victoreen)
    , lcf(fit)
{
}

void LCFAreaWork::block(int x, int y, int xw, int yw, BlockStack::Buffers& b, double* out) const
{
    const int n = lcf.rowsInUse().size();
    if (!b.scratch) {
        auto s = std::make_unique<FitScratch>();
        s->amounts.resize(n);
        s->fractions.resize(n);
        b.scratch = std::move(s);
    }
    FitScratch& f = static_cast<FitScratch&>(*b.scratch);
    // LCF reads the double-normalised curve and the jump, MLCF the points alone; the fitted curve
    // is the cursor's to show.
    const unsigned derived = lcf.isMLCF() ? XafsSpectrum::PointsOnly : XafsSpectrum::EdgeValues | XafsSpectrum::DoubleNormalizedCurve;
    const bool fitted = lcf.fitInto(analysedAt(x, y, xw, yw, b, derived), f.plan, f.amounts.data(), f.fractions.data());
    out[0] = fitted ? 1 : 0;
    if (!fitted)
        return;
    for (int k = 0; k < n; ++k) {
        out[1 + 2 * k] = f.amounts[k];
        out[2 + 2 * k] = f.fractions[k];
    }
}
