#ifndef ANALYSIS_QINFOAREAWORK_H
#define ANALYSIS_QINFOAREAWORK_H

#include "analysis/AreaWork.h"

// The Q-info values of every block. Per block: 1 when the block has a spectrum (else 0 and
// nothing more), then e0 (eV), the jump, the energy of the highest point (eV), its value and its
// height above the post-edge line.
class QInfoAreaWork : public AreaWork {
public:
    using AreaWork::AreaWork;
    static constexpr int perBlock = 6;
    int outputs() const override { return perBlock; }
    void block(int x, int y, int xw, int yw, BlockStack::Buffers& b, double* out) const override;
    // One block's values.
    static bool hasSpectrum(const double* v) { return v[0] != 0; }
    static double e0(const double* v) { return v[1]; }
    static double jump(const double* v) { return v[2]; }
    static double peakE(const double* v) { return v[3]; }
    static double peakY(const double* v) { return v[4]; }
    static double peakAbovePost(const double* v) { return v[5]; }
};

#endif
