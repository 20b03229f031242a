// Everything one cursor move computes in the main window (the spectrum with its background fit,
// the raw spectrum, both profiles and the value read-out; painting excluded), against reading
// the block's samples of both stacks once on one core (a plain contiguous pass, as an array
// library's block sum over the same samples would make it). Run headless (QT_QPA_PLATFORM=offscreen).
//
// The "full" cases hold 300 + 300 whole 2048 x 2048 frames (4.8 GB), each read by the TIFF reader
// (from one of four files) and so held as a loaded frame is. The banded cases own their samples only in a band of rows around the
// cursor (which is all the spectrum reads) and share one row elsewhere; the 512 x 512 case owns every row.

#include "bench/RandomFrames.h"
#include "core/Globals.h"
#include "core/TiffData.h"
#include "mainwindow/Body.h"
#include "mainwindow/SelectDataFiles.h"
#include "widgets/Kurvex.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int bandHalf = 48;

// One of four 16-bit TIFF files of side x side random samples, written on first use.
QString fullFrameFile(int side, int which)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QString("frame%1-%2.tif").arg(side).arg(which));
    if (!QFile::exists(path)) {
        std::mt19937 gen(static_cast<unsigned>(which + 1));
        writeRandomFrame(path, side, gen, 1000, 60000);
    }
    return path;
}

struct Stacks {
    QVector<quint16*> shared; // released here, not by the frames

    TiffData* frame(int side, int cy, double energy, std::mt19937& gen, bool full)
    {
        std::uniform_int_distribution<int> dist(1000, 60000);
        auto* f = new TiffData;
        f->width = side;
        f->height = side;
        f->pixelType = TiffData::ImU16;
        f->min = 0;
        f->max = 65535;
        f->energy = energy;
        if (full) {
            // Read from a file, so the frame is held as the reader holds it (one block, huge pages).
            delete f;
            f = new TiffData;
            f->load(fullFrameFile(side, static_cast<int>(gen() % 4)));
            f->energy = energy;
            return f;
        }
        const bool banded = side > 1024;
        if (banded && shared.isEmpty())
            shared << new quint16[side]();
        for (int y = 0; y < side; ++y) {
            if (banded && std::abs(y - cy) > bandHalf) {
                f->rows.append(shared.first());
                continue;
            }
            auto* row = new quint16[side];
            for (int x = 0; x < side; ++x)
                row[x] = quint16(dist(gen));
            f->rows.append(row);
        }
        return f;
    }

    // The window frees the frames; the rows they share are freed here.
    void release(const QVector<TiffData*>& frames)
    {
        for (TiffData* f : frames)
            for (void*& row : f->rows)
                if (shared.contains(static_cast<quint16*>(row)))
                    row = nullptr;
    }
    ~Stacks() { qDeleteAll(shared.begin(), shared.end()); }
};

void fill(Body& body, Stacks& stacks, int side, int count, int cy, bool full)
{
    std::mt19937 gen(7);
    for (int i = 0; i < count; i++) {
        body.adoptFrame(true, stacks.frame(side, cy, 7000 + 1.5 * i, gen, full));
        body.adoptFrame(false, stacks.frame(side, cy, 7000 + 1.5 * i, gen, full));
    }
    body.SelectI1Files->Selected->addItem(QStringLiteral("frame")); // a current frame for the profiles
}

// Times move(body, x, y) over cursor positions wandering 16 x 9 pixels about the middle of a stack of
// range(1) I1 and I0 frames of range(0)^2 pixels (whole frames when range(2) is 1), with 21 x 21
// blocks (half widths 10). With range(3) 1 the cursor jumps to a new place of a whole frame at every
// move instead, so the block's samples come from memory, not from the cache.
template <typename Move> void timeMoves(benchmark::State& state, Move move)
{
    const int side = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    Body body;
    body.HWidth->setText(QStringLiteral("10"));
    body.VWidth->setText(QStringLiteral("10"));
    Stacks stacks;
    const int cy = side / 2;
    fill(body, stacks, side, count, cy, state.range(2) != 0);
    const bool jump = state.range(3) != 0;
    std::mt19937 where(11);
    std::uniform_int_distribution<int> anywhere(10, side - 11);
    int k = 0;
    for (auto _ : state) {
        int x = side / 2 + (k++ % 16) - 8;
        int y = cy + (k % 9) - 4;
        if (jump) {
            x = anywhere(where);
            y = anywhere(where);
        }
        move(body, x, y);
    }
    state.SetItemsProcessed(state.iterations() * 2 * count * 21 * 21);
    stacks.release(body.i1Stack().frames());
    stacks.release(body.i0Stack().frames());
}

// One move: as the image display drives it, without painting (no event loop runs here).
void BM_CursorMove(benchmark::State& state)
{
    timeMoves(state, [](Body& body, int x, int y) {
        body.showXafsSpectrum(x, y);
        body.dispA->setRealMousePos(x, y); // the profiles and the read-out
        benchmark::DoNotOptimize(body.spectrumWindow()->mainSpectrum.points.constData());
    });
}

// The floor: every sample of the 21 x 21 block of every I1 and I0 frame read once.
void BM_ReadBlockOnce(benchmark::State& state)
{
    timeMoves(state, [](Body& body, int x, int y) {
        double total = 0;
        for (const QVector<TiffData*>* stack : { &body.i1Stack().frames(), &body.i0Stack().frames() })
            for (const TiffData* f : *stack)
                for (int j = y - 10; j <= y + 10; j++) {
                    const quint16* row = static_cast<const quint16*>(f->rows[j]);
                    for (int i = x - 10; i <= x + 10; i++)
                        total += row[i];
                }
        benchmark::DoNotOptimize(total);
    });
}

} // namespace

// The block sums of one move as they were taken before, frame after frame on one core.
void BM_BlockSumsOneCore(benchmark::State& state)
{
    timeMoves(state, [](Body& body, int x, int y) {
        QVector<double> i1, i0;
        for (const TiffData* f : body.i1Stack().frames()) {
            i1.append(f->windowSum(x, y, 10, 10));
            i0.append(interpolateWindowSum(body.i0Stack().frames(), f->energy, x, y, 10, 10));
        }
        benchmark::DoNotOptimize(i1.constData());
        benchmark::DoNotOptimize(i0.constData());
    });
}

// The block sums of one move as the window takes them now.
void BM_BlockSums(benchmark::State& state)
{
    timeMoves(state, [](Body& body, int x, int y) {
        const Spectrum s = body.xafsSpectrumAt(x, y, 10, 10);
        benchmark::DoNotOptimize(s.points.constData());
    });
}

#define ORVANE_CURSOR_CASES                                                                                                                                    \
    ->Args({ 512, 300, 0, 0 })->Args({ 2048, 300, 0, 0 })->Args({ 2048, 300, 1, 0 })->Args({ 2048, 300, 1, 1 })->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_CursorMove) ORVANE_CURSOR_CASES;
BENCHMARK(BM_BlockSums) ORVANE_CURSOR_CASES;
BENCHMARK(BM_BlockSumsOneCore) ORVANE_CURSOR_CASES;
BENCHMARK(BM_ReadBlockOnce) ORVANE_CURSOR_CASES;
#undef ORVANE_CURSOR_CASES

int main(int argc, char** argv)
{
    initGlobals();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
