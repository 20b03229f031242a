#include "analysis/FourierAreaWork.h"

#include "core/FFT.h"

#include <algorithm>

FourierAreaWork::FourierAreaWork(const BlockStack& stack)
    : AreaWork(stack, EnergyShiftGrid(), false)
{
}

QVector<double> FourierAreaWork::runRow(const ScanIter& walk, int row, const std::atomic<bool>* cancel) const
{
    const int n = stack().frameCount();
    QVector<double> out(outputs(), 0.0);
    double* sgh = out.data() + 2;
    double* shh = out.data() + 2 + n;
    FFT fft;
    fft.setSize(n);
    BlockStack::Buffers b;
    const int cy = walk.cyFirst + row * walk.ystep;
    const int blocks = walk.blocksPerRow();
    bool complete = true;
    int cx = walk.cxFirst;
    for (int k = 0; k < blocks; ++k, cx += walk.xstep) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            break;
        const Spectrum s = stack().rawSpectrum(cx, cy, walk.xw, walk.yw, b);
        // A centre outside the image has no sequence; its zero magnitudes against the first
        // frame's partial window sum would pull every cosine down.
        if (s.size() == 0)
            continue;
        const double g = s.y(0);
        fft.forward(s);
        const double* h = fft.magnitude();
        if (!h) {
            complete = false;
            break;
        }
        out[1] += g * g;
        for (int p = 0; p < n; ++p) {
            sgh[p] += g * h[p];
            shh[p] += h[p] * h[p];
        }
    }
    out[0] = complete ? 1 : 0;
    return out;
}

void FourierAreaWork::addRow(QVector<double>& sums, const QVector<double>& row)
{
    if (sums.isEmpty()) {
        sums = row;
        return;
    }
    // A row whose transform could not be made spoils the whole result.
    sums[0] = std::min(sums[0], row.value(0));
    for (int k = 1; k < sums.size() && k < row.size(); ++k)
        sums[k] += row[k];
}
