#include "analysis/ElemsAreaWork.h"

#include "analysis/ElemsFit.h"

ElemsAreaWork::ElemsAreaWork(const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen, const ElemsRequest& conditions, const QVector<bool>& use,
    const QVector<double>& stdRatios)
    : AreaWork(stack, shifts, victoreen)
    , conds(conditions)
    , inUse(use)
    , standard(stdRatios)
    , rows(conditions.elems.size())
{
    conds.spectrum = XafsSpectrum();
}

void ElemsAreaWork::block(int x, int y, int xw, int yw, BlockStack::Buffers& b, double* out) const
{
    // The element analysis reads the block's points alone.
    const ElemsResult r = ElemsFit::analyze(analysedAt(x, y, xw, yw, b, XafsSpectrum::PointsOnly), conds);
    const QVector<double>* lists[ElemsResult::kinds] = { &r.elemDmut, &r.elemRatio, &r.elemMuAbove, &r.elemMuBelow, &r.elemEdgeShift, &r.elemROI, &r.elemNROI };
    for (int k = 0; k < ElemsResult::kinds; ++k)
        for (int i = 0; i < rows; ++i)
            out[k * rows + i] = lists[k]->value(i);
    double c = 0;
    const bool fresh = ElemsFit::correlation(r.elemRatio, inUse, standard, c);
    out[ElemsResult::kinds * rows] = fresh ? 1 : 0;
    out[ElemsResult::kinds * rows + 1] = fresh ? c : 0;
}
