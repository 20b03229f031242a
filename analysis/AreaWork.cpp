#include "analysis/AreaWork.h"

AreaWork::AreaWork(const BlockStack& stack, const EnergyShiftGrid& shifts, bool victoreen)
    : frames(stack)
    , shiftMap(shifts)
    , useVictoreen(victoreen)
{
}

XafsSpectrum AreaWork::analysedAt(int x, int y, int xw, int yw, BlockStack::Buffers& b) const
{
    return XafsSpectrum(frames.xafsSpectrum(x, y, xw, yw, b), useVictoreen, shiftMap.at(x, y));
}

QVector<double> AreaWork::runRow(const ScanIter& walk, int row, const std::atomic<bool>* cancel) const
{
    const int per = outputs();
    const int n = walk.blocksPerRow();
    QVector<double> out(n * per, 0.0);
    BlockStack::Buffers b;
    const int cy = walk.cyFirst + row * walk.ystep;
    int cx = walk.cxFirst;
    for (int k = 0; k < n; ++k, cx += walk.xstep) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            break;
        block(cx, cy, walk.xw, walk.yw, b, out.data() + k * per);
    }
    return out;
}
