#ifndef ANALYSIS_CALIBAREAWORK_H
#define ANALYSIS_CALIBAREAWORK_H

#include "analysis/AreaWork.h"

// The energy calibration of every block: its half-level energy against the standard's. Per block:
// 1 when the block has a spectrum (its centre lies in the image; else 0 and nothing more), then
// the shift in eV.
class CalibAreaWork : public AreaWork {
public:
    // standardEnergy: eV, the standard's half-level energy.
    CalibAreaWork(const BlockStack& stack, double standardEnergy);
    int outputs() const override { return 2; }
    void block(int x, int y, int xw, int yw, BlockStack::Buffers& b, double* out) const override;
    // One block's values.
    static bool hasSpectrum(const double* v) { return v[0] != 0; }
    static double shift(const double* v) { return v[1]; }

private:
    double eStd = 0;
};

#endif
