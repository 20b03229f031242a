#ifndef ANALYSIS_LCFAREAWORK_H
#define ANALYSIS_LCFAREAWORK_H

#include "analysis/AreaWork.h"
#include "analysis/LCFFit.h"

// The LCF or MLCF fit of every block. Per block: 1 when fitted (else 0 and nothing more), then the
// amount and the fraction of every row in use, in the order of LCFFit::rowsInUse.
class LCFAreaWork : public AreaWork {
public:
    LCFAreaWork(const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen, const LCFFit& fit);
    int outputs() const override { return 1 + 2 * lcf.rowsInUse().size(); }
    void block(int x, int y, int xw, int yw, BlockStack::Buffers& b, double* out) const override;
    const LCFFit& fit() const { return lcf; }
    // One block's values; k counts the rows in use.
    static bool fitted(const double* v) { return v[0] != 0; }
    static double amount(const double* v, int k) { return v[1 + 2 * k]; }
    static double fraction(const double* v, int k) { return v[2 + 2 * k]; }

private:
    LCFFit lcf;
};

#endif
