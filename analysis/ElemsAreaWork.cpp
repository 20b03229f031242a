/*
 * Analyses one block at a time and appends its correlation with the standard ratios, reusing the
 * plan kept in the buffers.
 */
#include "analysis/ElemsAreaWork.h"

#include "analysis/ElemsFit.h"

#include <memory>

namespace {

// The analysis's plan, made once for the energies of a thread's blocks.
struct ElemsScratch : BlockStack::Buffers::Scratch {
    ElemsFit::Plan plan;
};

} // namespace

ElemsAreaWork::ElemsAreaWork(const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen, const ElemsRequest& conditions, const QVector<bool>& use,
    const QVector<double>& stdRatios)
    : AreaWork(stack, shifts, victoreen)
    , conds(conditions)
    , inUse(use)
    , standard(stdRatios)
    , rows(conditions.elems.size())
{
    // Each block brings its own spectrum, so the request's is dropped.
    conds.spectrum = XafsSpectrum();
}

void ElemsAreaWork::block(int x, int y, int xw, int yw, BlockStack::Buffers& b, double* out) const
{
    if (!b.scratch)
        b.scratch = std::make_unique<ElemsScratch>();
    // The cast is unchecked: a scratch already in b must be an ElemsScratch.
    ElemsFit::Plan& plan = static_cast<ElemsScratch&>(*b.scratch).plan;
    // The element analysis reads the block's points alone.
    ElemsFit::analyzeInto(analysedAt(x, y, xw, yw, b, XafsSpectrum::PointsOnly), conds, plan, out);
    double c = 0;
    // Ratios are kind 1, hence out + rows: with 3 rows they fill out[3] to out[5], the flag
    // out[21], the correlation out[22].
    const bool fresh = ElemsFit::correlation(out + rows, rows, inUse, standard, c);
    out[ElemsResult::kinds * rows] = fresh ? 1 : 0;
    out[ElemsResult::kinds * rows + 1] = fresh ? c : 0;
}
