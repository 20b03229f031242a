#ifndef ANALYSIS_BLOCKSTACK_H
#define ANALYSIS_BLOCKSTACK_H

#include "core/Spectrum.h"

#include <QVector>

class TiffData;

// A read-only view of the two frame stacks for the area analyses: the frames with their energies
// and, for every I1 frame, the I0 frames its I0 sum is interpolated between, found once for the
// view rather than once per block. The frames are not owned and must not change while a view is
// in use; every method is const and may run on several threads at once.
class BlockStack {
public:
    // Scratch of one block, reused from block to block by one thread.
    struct Buffers {
        QVector<double> i1; // per I1 frame
        QVector<double> i0; // per I1 frame: the I0 sum at its energy
        QVector<double> i0Frame; // per I0 frame that some I1 frame reads
    };

    BlockStack() = default;
    // width and height: the image the block centres must lie in; fluo: I1 / I0 instead of mu t.
    BlockStack(const QVector<TiffData*>& i1, const QVector<TiffData*>& i0, int width, int height, bool fluo);

    int frameCount() const { return i1Frames.size(); }
    bool contains(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
    // The window sums of the block centred at (x, y) into b.i1 and, with withI0, b.i0; both empty
    // when the centre lies outside the image.
    void sums(int x, int y, int xw, int yw, bool withI0, Buffers& b) const;
    // mu t (I1 / I0 with fluo; 1 where the logarithm has no meaning) against the I1 energies.
    Spectrum xafsSpectrum(int x, int y, int xw, int yw, Buffers& b) const;
    // The I1 window sums against the I1 energies.
    Spectrum rawSpectrum(int x, int y, int xw, int yw, Buffers& b) const;

private:
    QVector<const TiffData*> i1Frames;
    QVector<const TiffData*> i0Frames;
    QVector<double> i1Energy; // eV
    QVector<double> i0Energy; // eV
    // Per I1 frame: the two I0 frames around its energy (both the same with one I0 frame, -1
    // without any, which reads as 1.0), as indices into i0Used.
    QVector<int> lo;
    QVector<int> hi;
    QVector<int> i0Used; // the I0 frames some I1 frame reads, ascending
    int width = 0;
    int height = 0;
    bool fluo = false;
};

#endif
