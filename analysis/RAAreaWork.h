#ifndef ANALYSIS_RAAREAWORK_H
#define ANALYSIS_RAAREAWORK_H

#include "analysis/AreaWork.h"

// The residual absorption of every block at one energy. Per block: the edge step post - pre of
// the fitted lines at that energy, and pre - factor x step.
class RAAreaWork : public AreaWork {
public:
    RAAreaWork(const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen, double energy, double factor);
    int outputs() const override { return 2; }
    void block(int x, int y, int xw, int yw, BlockStack::Buffers& b, double* out) const override;
    // One block's values.
    static double step(const double* v) { return v[0]; }
    static double rest(const double* v) { return v[1]; }

private:
    double energy = 0; // eV
    double factor = 1;
};

#endif
