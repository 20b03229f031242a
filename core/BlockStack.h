#ifndef CORE_BLOCKSTACK_H
#define CORE_BLOCKSTACK_H

#include "core/Spectrum.h"
#include "core/XafsSpectrum.h"

#include <QVector>

#include <cmath>
#include <memory>

class TiffData;

// *out = frame->windowSum(x, y, dx, dy) for every job. Across frames on the thread pool when the
// blocks are large enough to pay for it and the caller is the GUI thread (a walk that runs on the
// pool is parallel already); each value is the frame's own sum, so the split changes no number.
struct WindowSumJob {
    const TiffData* frame;
    double* out;
};
// Below minParallelSamples samples in all, the sums stay in the calling thread: waking the pool
// costs more than a cursor move's 21 x 21 over a few hundred frames.
constexpr double parallelWindowSamples = 65536.0;
void windowSumsOf(const QVector<WindowSumJob>& jobs, int x, int y, int dx, int dy, double minParallelSamples = parallelWindowSamples);
// The same for every frame of a list, in list order.
QVector<double> windowSumsOf(const QVector<TiffData*>& frames, int x, int y, int dx, int dy, double minParallelSamples = parallelWindowSamples);

// The block spectrum of the two frame stacks, for the cursor and the area analyses alike: the
// frames with their energies and, for every I1 frame, the I0 frames its I0 sum is interpolated
// between (those of i0BracketAt), found once for the view rather than once per block. The frames
// are not owned and must not change while a view is in use; every method is const and may run on
// several threads at once, each thread with its own buffers.
class BlockStack {
public:
    // What one thread keeps from block to block.
    struct Buffers {
        QVector<double> i1; // per I1 frame
        QVector<double> i0; // per I1 frame: the I0 sum at its energy
        QVector<double> i0Frame; // per I0 frame that some I1 frame reads
        QVector<WindowSumJob> jobs;
        // The block's spectrum, refilled for every block by the area analyses.
        XafsSpectrum spectrum;
        // The one-pixel sums of a run of blocks along one image row (fillRow), frame after
        // frame: pixel j of the run, centre x0 + j * step, has I1 frame k's sample at
        // [k * count + j] and, once asked for, that of the k-th I0 frame some I1 frame reads.
        struct Row {
            int y = -1;
            int x0 = 0;
            int step = 1;
            int count = 0;
            bool withI0 = false;
            QVector<double> i1;
            QVector<double> i0;
            QVector<double> i0At; // per I1 frame as i1: the block's I0 sum at its energy
        } row;
        // What an area work keeps between the blocks of one thread (an LCF fit's equations).
        struct Scratch {
            virtual ~Scratch() = default;
        };
        std::unique_ptr<Scratch> scratch;
    };

    BlockStack() = default;
    // width and height: the image the block centres must lie in; fluo: I1 / I0 instead of mu t.
    BlockStack(const QVector<TiffData*>& i1, const QVector<TiffData*>& i0, int width, int height, bool fluo);

    // mu t of the sums i0 and i1, or 1 where the logarithm has no meaning.
    static double muT(double i0, double i1) { return (i1 * i0 > 0) ? std::log(i0 / i1) : 1.0; }

    int frameCount() const { return i1Frames.size(); }
    bool contains(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
    // The window sums of the block centred at (x, y) into b.i1 and, with withI0, b.i0; both empty
    // when the centre lies outside the image. A one-pixel block the buffers' row run covers is
    // read from it.
    void sums(int x, int y, int xw, int yw, bool withI0, Buffers& b) const;
    // Reads the samples of the one-pixel blocks x0 + j * step, j < count, of image row y into
    // b.row, every frame's row once for the whole run instead of once per block; I0 only once a
    // block asks for it. Each entry is the block's own sum; a centre outside the image still
    // reads as no block.
    void fillRow(int y, int x0, int step, int count, Buffers& b) const;
    // Runs of at most this many blocks keep the two stacks' samples of a run in the core's cache.
    static constexpr int rowRun = 128;

    // mu t (I1 / I0 with fluo; 1 where the logarithm has no meaning) against the I1 energies,
    // of the sums in b.
    Spectrum xafsSpectrum(const Buffers& b) const;
    // The I1 window sums in b against the I1 energies.
    Spectrum rawSpectrum(const Buffers& b) const;
    // The same, summing first.
    Spectrum xafsSpectrum(int x, int y, int xw, int yw, Buffers& b) const;
    Spectrum rawSpectrum(int x, int y, int xw, int yw, Buffers& b) const;
    // xafsSpectrum(x, y, xw, yw, b) into b.spectrum as its points, in place.
    void fillSpectrum(int x, int y, int xw, int yw, Buffers& b) const;

private:
    void fillI0(Buffers& b) const;
    // The I0 sums at the I1 energies of count blocks, block j of I1 frame k into
    // out[k * count + j], from f[i * stride + j]: block j's sum of the i-th I0 frame some I1
    // frame reads.
    void interpolateI0(const double* f, int stride, int count, double* out) const;
    template <typename S> void xafsInto(const Buffers& b, S& s) const;

    QVector<const TiffData*> i1Frames;
    QVector<const TiffData*> i0Frames;
    QVector<double> i1Energy; // eV
    QVector<double> i0Energy; // eV
    // Per I1 frame: the two I0 frames around its energy (both the same with one I0 frame, -1
    // without any, which reads as 1.0), as indices into i0Used.
    QVector<int> lo;
    QVector<int> hi;
    QVector<double> loEnergy; // eV, of the frames lo and hi
    QVector<double> hiEnergy;
    QVector<int> i0Used; // the I0 frames some I1 frame reads, ascending
    int width = 0;
    int height = 0;
    bool fluo = false;
};

#endif
