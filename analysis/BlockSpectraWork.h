#ifndef ANALYSIS_BLOCKSPECTRAWORK_H
#define ANALYSIS_BLOCKSPECTRAWORK_H

#include "analysis/AreaWork.h"

// The spectrum of every block as the per-block spectra files write it. Per block: the number of
// points m (0 for a block centred outside the image), then m energy-value pairs, the rest 0.
class BlockSpectraWork : public AreaWork {
public:
    enum class Kind {
        RawI1, // the I1 window sums
        RawXafs, // mu t (or the fluorescence ratio)
        PostBasedLocal, // (mu - post) / (post - pre) of the analysed block spectrum
    };
    BlockSpectraWork(const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen, Kind kind);
    int outputs() const override { return 1 + 2 * stack().frameCount(); }
    void block(int x, int y, int xw, int yw, BlockStack::Buffers& b, double* out) const override;
    // One block's values: its points, and point i's energy and value.
    static int points(const double* v) { return static_cast<int>(v[0]); }
    static double energy(const double* v, int i) { return v[1 + 2 * i]; }
    static double value(const double* v, int i) { return v[2 + 2 * i]; }

private:
    Kind kind;
};

#endif
