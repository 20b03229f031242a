/*
 * Computes an area analysis one row at a time, each block writing into its own stretch of the
 * row's values. Scratch buffers come from a thread-local pointer that a lease sets for its
 * lifetime, so runRow() needs no parameter for them.
 */
#include "analysis/AreaWork.h"

#include <algorithm>

namespace {

// The buffers of the lease living on this thread; null without one.
thread_local BlockStack::Buffers* lent = nullptr;

} // namespace

AreaWork::BufferLease::BufferLease(BlockStack::Buffers& b)
    : before(lent)
{
    lent = &b;
}

// Puts back what the enclosing lease had lent, so nested leases must end in reverse order.
AreaWork::BufferLease::~BufferLease() { lent = before; }

AreaWork::AreaWork(const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen)
    : frames(stack)
    , shiftMap(shifts)
    , useVictoreen(victoreen)
{
}

const XafsSpectrum& AreaWork::analysedAt(int x, int y, int xw, int yw, BlockStack::Buffers& b, unsigned derived) const
{
    frames.fillSpectrum(x, y, xw, yw, b);
    b.spectrum.reanalyze(useVictoreen, shiftMap.at(x, y), derived);
    return b.spectrum;
}

QVector<double> AreaWork::runRow(const ScanIter& walk, int row, const std::atomic<bool>* cancel) const
{
    const int per = outputs();
    const int n = walk.blocksPerRow();
    QVector<double> out(n * per, 0.0);
    BlockStack::Buffers own;
    BlockStack::Buffers& b = lent ? *lent : own;
    const int cy = walk.cyFirst + row * walk.ystep;
    // A row outside the image has no block to read.
    const bool pixels = walk.xw == 0 && walk.yw == 0 && frames.contains(0, cy);
    int cx = walk.cxFirst;
    for (int k = 0; k < n; ++k, cx += walk.xstep) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            break;
        // Refilled at the first block of each run; the last run is shortened to the blocks left in
        // the row.
        if (pixels && k % BlockStack::rowRun == 0)
            frames.fillRow(cy, cx, walk.xstep, std::min(BlockStack::rowRun, n - k), b);
        // With 3 values a block, block 2 fills out[6] to out[8].
        block(cx, cy, walk.xw, walk.yw, b, out.data() + k * per);
    }
    return out;
}
