#ifndef ANALYSIS_ELEMSAREAWORK_H
#define ANALYSIS_ELEMSAREAWORK_H

#include "analysis/AreaWork.h"
#include "analysis/ElemsRequest.h"
#include "analysis/ElemsResult.h"

#include <QVector>

// The element analysis of every block. Per block, kind-major: the ElemsResult::kinds kinds for
// every element row (entry k * rows + i), then 1 when the block's ratios give a correlation with
// the standard pattern (else 0) and that correlation (else 0).
class ElemsAreaWork : public AreaWork {
public:
    // use and stdRatios: per element row, its Use box and its standard ratio.
    ElemsAreaWork(const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen, const ElemsRequest& conditions, const QVector<bool>& use,
        const QVector<double>& stdRatios);
    int outputs() const override { return ElemsResult::kinds * rows + 2; }
    void block(int x, int y, int xw, int yw, BlockStack::Buffers& b, double* out) const override;
    int elementRows() const { return rows; }
    // One block's values: kind k of element row i, and the correlation (0 without one).
    double value(const double* v, int k, int i) const { return v[k * rows + i]; }
    double correlation(const double* v) const { return v[ElemsResult::kinds * rows + 1]; }

private:
    ElemsRequest conds;
    QVector<bool> inUse;
    QVector<double> standard;
    int rows = 0;
};

#endif
