#ifndef ANALYSIS_QINFOAREAWORK_H
#define ANALYSIS_QINFOAREAWORK_H

#include "analysis/AreaWork.h"

// The Q-info values of every block. Per block: 1 when the block has a spectrum (else 0 and
// nothing more), then e0 (eV), the jump, the energy of the highest point (eV), its value and its
// height above the post-edge line.
class QInfoAreaWork : public AreaWork {
public:
    using AreaWork::AreaWork;
    int outputs() const override { return 6; }
    void block(int x, int y, int xw, int yw, BlockStack::Buffers& b, double* out) const override;
};

#endif
