#ifndef ANALYSIS_AREAWORK_H
#define ANALYSIS_AREAWORK_H

#include "analysis/EnergyShiftGrid.h"
#include "core/BlockStack.h"
#include "core/ScanIter.h"
#include "core/XafsSpectrum.h"

#include <QVector>

#include <atomic>

// The per-block work of one area analysis: what it reads (the stacks, the energy-shift map and the
// background model, fixed when the run starts) and the values it gives for every block. block()
// is const and runs on several threads at once; each thread brings its own buffers.
class AreaWork {
public:
    AreaWork(const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen);
    virtual ~AreaWork() = default;
    AreaWork(const AreaWork&) = delete;
    AreaWork& operator=(const AreaWork&) = delete;

    // Values per block.
    virtual int outputs() const = 0;
    // The values of the block centred at (x, y) with half widths xw, yw into out[0 .. outputs()).
    virtual void block(int x, int y, int xw, int yw, BlockStack::Buffers& b, double* out) const = 0;

    // The values of row `row` of walk (row 0 first): outputs() per block, left to right, 0 for the
    // blocks not reached before cancel was set. Blocks one by one through block(), with the
    // buffers lent to the calling thread or else buffers of its own; one-pixel blocks in runs
    // whose samples are read a frame row at a time.
    virtual QVector<double> runRow(const ScanIter& walk, int row, const std::atomic<bool>* cancel) const;

    // While one lives, runRow on its thread uses b: the engine lends each of its pool threads the
    // buffers of the running run, so their sizes and a work's scratch (an LCF fit's equations)
    // are kept from row to row of the run, and a new run starts with new ones. Leases nest.
    class BufferLease {
    public:
        explicit BufferLease(BlockStack::Buffers& b);
        ~BufferLease();
        BufferLease(const BufferLease&) = delete;
        BufferLease& operator=(const BufferLease&) = delete;

    private:
        BlockStack::Buffers* before;
    };

    const BlockStack& stack() const { return frames; }

protected:
    // The block spectrum analysed with the background model and the block centre's energy shift,
    // as XafsSpectrum's constructor analyses it but deriving only the parts in derived; in b,
    // until the next block.
    const XafsSpectrum& analysedAt(int x, int y, int xw, int yw, BlockStack::Buffers& b, unsigned derived = XafsSpectrum::Everything) const;

private:
    BlockStack frames;
    EnergyShiftGrid shiftMap;
    bool useVictoreen = true;
};

#endif
