#ifndef ANALYSIS_FOURIERAREAWORK_H
#define ANALYSIS_FOURIERAREAWORK_H

#include "analysis/AreaWork.h"

// The sums of the Fourier correlation over the blocks of one row: each block's I1 sequence is
// transformed along the stack and its magnitudes h[p] are set against the block's first-frame
// window sum g. A row gives, in this order: 1 when it is complete (0 when a transform's buffers
// could not be made), then the sum of g g, the n sums of g h[p] and the n sums of h[p] h[p], n being
// the number of I1 frames; blocks centred outside the image take no part.
class FourierAreaWork : public AreaWork {
public:
    explicit FourierAreaWork(const BlockStack& stack);
    int outputs() const override { return 2 + 2 * stack().frameCount(); }
    // Unused: a row is summed as a whole.
    void block(int, int, int, int, BlockStack::Buffers&, double*) const override { }
    QVector<double> runRow(const ScanIter& walk, int row, const std::atomic<bool>* cancel) const override;
    // Rows are added entry by entry, but for the first, of which the least is kept.
    static void addRow(QVector<double>& sums, const QVector<double>& row);
    // Of a row or the sums of rows: the components n, the sums of g g, g h[p] and h[p] h[p].
    static int components(const QVector<double>& s) { return (s.size() - 2) / 2; }
    static bool complete(const QVector<double>& s) { return s.value(0) != 0; }
    static double gg(const QVector<double>& s) { return s[1]; }
    static double gh(const QVector<double>& s, int p) { return s[2 + p]; }
    static double hh(const QVector<double>& s, int p) { return s[2 + components(s) + p]; }
};

#endif
