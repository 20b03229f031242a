#ifndef CORE_BLOCKSTACK_H
#define CORE_BLOCKSTACK_H

#include "core/Spectrum.h"
#include "core/XafsSpectrum.h"

#include <QVector>

#include <cmath>
#include <memory>
#include <vector>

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
        // The one-pixel blocks x0 + j * step, j < count, of image row y (fillRow), their values
        // worked out for the whole run when a block first asks for them: block j's values of I1
        // frame k at [j * stride + k] of raw (its I1 sums) or xafs (its mu t, I1 / I0 with fluo),
        // counted from the first cache line boundary in the vector.
        struct Row {
            int y = -1;
            int x0 = 0;
            int step = 1;
            int count = 0;
            int stride = 0; // the frame count rounded up to whole cache lines
            bool withRaw = false;
            bool withXafs = false;
            // The sums of the I0 frames some I1 frame reads, frame after frame: block j's sum of
            // the i-th at [i * count + j].
            std::vector<double> i0;
            std::vector<double> raw;
            std::vector<double> xafs;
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
    // The window sums of the block centred at (x, y) into b.i1 and, with withI0, b.i0, frame by
    // frame (the row run is not read); both empty when the centre lies outside the image.
    void sums(int x, int y, int xw, int yw, bool withI0, Buffers& b) const;
    // Makes b.row the run of the one-pixel blocks x0 + j * step, j < count, of image row y: the
    // spectra below read such a block from the run, every frame's row read once for the whole
    // run instead of once per block, and I0 only once a block asks for mu t. Each value is the
    // block's own; a centre outside the image still reads as no block.
    void fillRow(int y, int x0, int step, int count, Buffers& b) const;
    // Runs of at most this many blocks keep the two stacks' samples of a run in the core's cache.
    static constexpr int rowRun = 128;
    // The values of the one-pixel block (x, y) held by b's run (raw: its I1 sums, else its mu t
    // or I1 / I0), one per I1 frame; null when the run holds no such block.
    const double* runValues(int x, int y, int xw, int yw, bool raw, Buffers& b) const;

    // mu t (I1 / I0 with fluo; 1 where the logarithm has no meaning) against the I1 energies,
    // of the sums in b.
    Spectrum xafsSpectrum(const Buffers& b) const;
    // The I1 window sums in b against the I1 energies.
    Spectrum rawSpectrum(const Buffers& b) const;
    // The same, summing first (or read from b's run).
    Spectrum xafsSpectrum(int x, int y, int xw, int yw, Buffers& b) const;
    Spectrum rawSpectrum(int x, int y, int xw, int yw, Buffers& b) const;
    // xafsSpectrum(x, y, xw, yw, b) into b.spectrum as its points, in place.
    void fillSpectrum(int x, int y, int xw, int yw, Buffers& b) const;

private:
    // Fills the raw or xafs values of b's run.
    void fillRun(Buffers& b, bool raw) const;
    // The block's I0 sum at I1 frame k's energy into out[k], from f[i]: its sum of the i-th I0
    // frame some I1 frame reads.
    void interpolateI0(const double* f, double* out) const;
    template <typename S> void xafsInto(const Buffers& b, S& s) const;
    template <typename S> bool fromRun(int x, int y, int xw, int yw, bool raw, Buffers& b, S& s) const;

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
